// The interface of objects that a wait can be satisfied by. Internal to the
// kernel module; every member runs with the wait hub locked.
#pragma once

#include <win32/kernel_object.h>

#include <cstdint>

namespace win32::kernel {

// What one waiter knew of an object when it began (or last looked): the
// pulses it has seen.
struct WaitTicket {
  std::uint32_t pulseGeneration = 0;
};

class Waitable : public KernelObject {
 public:
  virtual WaitTicket BeginWaitLocked() { return {}; }
  virtual void EndWaitLocked() {}
  // Whether a waiter holding `ticket` may return now.
  virtual bool IsSignaledLocked(const WaitTicket& ticket) const = 0;
  // Takes the signal the waiter returns with (an auto-reset event resets).
  virtual void AcquireLocked(const WaitTicket& /*ticket*/) {}
  // A pulse releases only waiters that can return at that moment; a waiter
  // that could not forgets the pulses it saw.
  virtual void ForgetPulsesLocked(WaitTicket& /*ticket*/) {}
};

}  // namespace win32::kernel
