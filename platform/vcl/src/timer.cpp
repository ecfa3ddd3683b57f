/*
 * Turns platform timers that belong to no window into OnTimer events. The constructor, destructor,
 * setters and Loaded all go through UpdateTimer, which drops a running timer and starts a new one
 * if the component should tick. The id map leads the static callback Fired back to its object.
 */
#include "vcl/timer.h"

#include <map>
#include <mutex>

#include "vcl/application.h"
#include "win32/window.h"

namespace {

// Timers by their platform id, so that a WM_TIMER still queued for a timer
// that is gone finds nothing.
std::mutex gTimersMutex;
std::map<UINT_PTR, TTimer*>& Timers() {
  static std::map<UINT_PTR, TTimer*> timers;
  return timers;
}

}  // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner) { UpdateTimer(); }

TTimer::~TTimer() {
  enabled_ = false;
  UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  UpdateTimer();
}

void TTimer::Loaded() {
  TComponent::Loaded();
  UpdateTimer();
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}

void TTimer::UpdateTimer() {
  if (id_) {
    KillTimer(nullptr, id_);
    std::lock_guard lock(gTimersMutex);
    Timers().erase(id_);
    id_ = 0;
  }
  const TComponentState state = ComponentState();
  // An interval of 0 means off. The destructor clears enabled_ first, so its call stops here after
  // the kill.
  if (!enabled_ || interval_ == 0 || state.Contains(csDesigning) || state.Contains(csDestroying))
    return;
  id_ = SetTimer(nullptr, 0, interval_, &TTimer::Fired);
  if (id_) {
    std::lock_guard lock(gTimersMutex);
    Timers()[id_] = this;
  }
}

void TTimer::Fired(HWND, UINT, UINT_PTR id, DWORD) {
  // The lock covers the lookup alone: a handler that changes a timer enters UpdateTimer, which
  // takes the same non-recursive mutex.
  TTimer* timer = nullptr;
  {
    std::lock_guard lock(gTimersMutex);
    const auto found = Timers().find(id);
    if (found != Timers().end()) timer = found->second;
  }
  if (!timer) return;
  try {
    timer->Timer();
  } catch (...) {
    Application->HandleException(timer);
  }
}
