// Event objects, unnamed (in this process's memory) and named (in a file of
// the run directory shared with other processes). Internal to the kernel
// module.
#pragma once

#include "waitable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace win32::kernel {

// The state of one event. Every field is an independent word, changed only
// with the wait hub locked, so any contents are valid (another process can
// leave nothing half-made that crashes us).
struct EventState {
  std::uint32_t manualReset;
  std::uint32_t signaled;
  std::uint32_t pulseGeneration;
  std::uint32_t pulseClaimable;  // an auto-reset pulse not yet taken
  std::uint32_t waiters;
};

class Event : public Waitable {
 public:
  WaitTicket BeginWaitLocked() override;
  void EndWaitLocked() override;
  bool IsSignaledLocked(const WaitTicket& ticket) const override;
  void AcquireLocked(const WaitTicket& ticket) override;
  void ForgetPulsesLocked(WaitTicket& ticket) override;

  void SetLocked();
  void ResetLocked();
  void PulseLocked();

 protected:
  explicit Event(EventState* state) : state_(state) {}
  EventState* state_;
};

class LocalEvent final : public Event {
 public:
  LocalEvent(bool manualReset, bool initialState);

 private:
  EventState storage_{};
};

// Opens or creates the named event (the name already sanitized); sets
// `existed`. Null with the error code in `error` on failure.
std::shared_ptr<Event> OpenNamedEvent(const std::string& fileName, bool create, bool manualReset,
                                      bool initialState, bool* existed, std::uint32_t* error);

}  // namespace win32::kernel
