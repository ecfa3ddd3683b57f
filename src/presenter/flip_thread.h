// TFlipThread: the page-flipping thread of one stereo presenter (unit
// Flipthread).
//
// While active, the thread runs its callback (the presenter's Flip) back to
// back with a growing cycle number; the callback itself waits for the flip
// events, so the thread needs no pause of its own. While inactive, or
// without a callback, it idles in waits of up to 100 ms, so a deactivation
// or a termination request takes effect within one cycle.
//
// Activation also raises the whole process to the high priority class and
// the thread to time-critical priority; deactivation returns both to normal.
//
// Threads: SetActive, SetOnFlip and the destructor run on the control's
// thread, Execute on this thread. The flags and the counter are atomics; the
// callback is guarded so that once SetOnFlip returns, the previous callback
// is not running and will not run again.
#pragma once

#include <atomic>
#include <functional>

#include <presenter/control_first_mutex.h>
#include <vcl/thread.h>
#include <win32/types.h>

// The flip callback: one flip cycle, given the cycle number (0 is the first
// cycle after an activation).
using TFlipEvent = std::function<void(int counter)>;

class TFlipThread : public TThread {
 public:
  // The thread starts at once (it idles until activated); createSuspended
  // only decides whether it is resumed here, and the presenter passes false.
  explicit TFlipThread(bool createSuspended);
  // Deactivates, asks the thread to end, waits for it and closes its event.
  ~TFlipThread() override;

  TFlipThread(const TFlipThread&) = delete;
  TFlipThread& operator=(const TFlipThread&) = delete;

  // on: cycles run from number 0, the process gets HIGH_PRIORITY_CLASS and
  // the thread tpTimeCritical. off: no more cycles after the one in
  // progress, NORMAL_PRIORITY_CLASS and tpNormal.
  void SetActive(bool on);
  bool Active() const { return FActive.load(); }

  // Installs (or, with an empty callback, removes) the flip callback. Waits
  // for a cycle in progress to finish.
  void SetOnFlip(TFlipEvent callback);

  // The number of the next cycle.
  int Counter() const { return FCounter.load(); }

 protected:
  void Execute() override;

 private:
  // Runs one cycle when active with a callback; false when it did not.
  bool RunCycle();

  std::atomic<bool> FActive{false};
  std::atomic<int> FCounter{0};
  ControlFirstMutex FOnFlipMutex;  // held while the callback runs or is replaced
  TFlipEvent FOnFlip;
  HANDLE FEvent = nullptr;  // auto-reset, unnamed, only waited on
};
