// The two flip events of the stereo presenter, opened by name.
//
// The presenter creates "LEFTFLIPEVENT" and "RIGHTFLIPEVENT" (manual reset)
// and only waits on them; whoever drives the shutter glasses opens them by
// name and announces each eye's moment. An announcement resets the other
// eye's event before it sets its own, so a waiter never sees both at once
// and each eye is seen at most once per moment.
#pragma once

#include <win32/types.h>

#include <string>

namespace vsync {

inline constexpr char kLeftFlipEventName[] = "LEFTFLIPEVENT";
inline constexpr char kRightFlipEventName[] = "RIGHTFLIPEVENT";

enum class Eye { kRight, kLeft };

class FlipEvents {
 public:
  // Opens both events with the rights to set, reset and wait on them. On
  // failure gives an empty object (Valid() false) and, where the pointers
  // are not null, a sentence saying which event could not be opened and why
  // and the system's error code (ERROR_FILE_NOT_FOUND: not created yet).
  static FlipEvents Open(std::string* error = nullptr, DWORD* errorCode = nullptr);

  FlipEvents() = default;
  FlipEvents(FlipEvents&& other) noexcept;
  FlipEvents& operator=(FlipEvents&& other) noexcept;
  FlipEvents(const FlipEvents&) = delete;
  FlipEvents& operator=(const FlipEvents&) = delete;
  ~FlipEvents();

  bool Valid() const { return left_ != nullptr && right_ != nullptr; }

  // The moment of one eye: the other eye's event is reset, this one's set.
  void Announce(Eye eye);
  // Both events signalled: a waiter finds every moment due at once.
  void SignalBoth();
  // Both events reset.
  void ResetBoth();

 private:
  void Close();

  HANDLE left_ = nullptr;
  HANDLE right_ = nullptr;
};

}  // namespace vsync
