// WaitForSingleObject and WaitForMultipleObjects.
#include <win32/error.h>
#include <win32/kernel.h>

#include "pseudo_handles.h"
#include "wait_hub.h"
#include "waitable.h"

#include <algorithm>
#include <vector>

namespace win32::kernel {
namespace {

// The current process and thread cannot end while they wait for themselves.
class NeverSignaled final : public Waitable {
 public:
  bool IsSignaledLocked(const WaitTicket&) const override { return false; }
};

std::shared_ptr<Waitable> Resolve(HANDLE handle) {
  if (handle == CurrentProcessPseudoHandle() || handle == CurrentThreadPseudoHandle()) {
    static const auto never = std::make_shared<NeverSignaled>();
    return never;
  }
  return LookupHandleWithRights<Waitable>(handle, SYNCHRONIZE);
}

// The shared pointer keeps the object alive for the whole wait, even if another thread closes its
// handle meanwhile.
struct Waiter {
  std::shared_ptr<Waitable> object;
  WaitTicket ticket;
};

// Index of the object the wait returns with, or -1 while it must go on.
int Examine(std::vector<Waiter>& waiters, bool waitAll) {
  if (!waitAll) {
    // The lowest signalled index wins and only its signal is taken: with objects 1 and 2 both
    // ready, the call returns 1 and leaves 2 signalled.
    for (std::size_t i = 0; i < waiters.size(); ++i) {
      if (waiters[i].object->IsSignaledLocked(waiters[i].ticket)) {
        waiters[i].object->AcquireLocked(waiters[i].ticket);
        return static_cast<int>(i);
      }
    }
    return -1;
  }
  // Nothing is acquired until every object is ready, so a partly satisfied wait consumes no
  // signal. The hub's lock covers both the check and the acquiring.
  const bool all = std::all_of(waiters.begin(), waiters.end(),
                               [](const Waiter& w) { return w.object->IsSignaledLocked(w.ticket); });
  if (all) {
    for (Waiter& w : waiters) w.object->AcquireLocked(w.ticket);
    return 0;
  }
  for (Waiter& w : waiters) w.object->ForgetPulsesLocked(w.ticket);
  return -1;
}

DWORD Wait(std::vector<Waiter> waiters, bool waitAll, DWORD milliseconds) {
  // Fixed once, so that wake-ups for unrelated objects do not lengthen the wait. A timeout of 0
  // makes the deadline now: the objects are examined once, then IsPast ends the loop.
  const timespec deadline = MonotonicAfter(milliseconds == INFINITE ? 0 : milliseconds);
  WaitHub& hub = WaitHub::Instance();
  DWORD result = WAIT_TIMEOUT;
  {
    WaitHub::Lock lock(hub);
    for (Waiter& w : waiters) w.ticket = w.object->BeginWaitLocked();
    for (;;) {
      const int index = Examine(waiters, waitAll);
      if (index >= 0) {
        result = WAIT_OBJECT_0 + static_cast<DWORD>(index);
        break;
      }
      if (milliseconds != INFINITE && IsPast(deadline)) break;
      // The lock is dropped during the sleep, so every state must be examined again afterwards. An
      // infinite wait sleeps at most a second before it looks again.
      hub.SleepLocked(milliseconds == INFINITE ? MonotonicAfter(1000) : deadline);
    }
    // Reached after a timeout as well as a success, so each BeginWaitLocked gets its matching
    // call.
    for (Waiter& w : waiters) w.object->EndWaitLocked();
  }
  // The objects are released here, after the hub's lock: dropping the last
  // reference to a named event takes that lock itself.
  return result;
}

}  // namespace
}  // namespace win32::kernel

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds) {
  using namespace win32::kernel;
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || objects == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<Waiter> waiters;
  for (DWORD i = 0; i < count; ++i) {
    auto object = Resolve(objects[i]);
    if (!object) return WAIT_FAILED;
    // Compares objects rather than handle values, so two handles to one object are refused too. A
    // wait for any one object accepts duplicates.
    if (waitAll && std::any_of(waiters.begin(), waiters.end(), [&](const Waiter& w) { return w.object == object; })) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return WAIT_FAILED;
    }
    waiters.push_back(Waiter{std::move(object), {}});
  }
  return Wait(std::move(waiters), waitAll != FALSE, milliseconds);
}
