// TFlipThread: activation with its priorities, the cycle loop and the idle
// wait.
#include "flip_thread.h"

#include <win32/event.h>
#include <win32/kernel.h>
#include <win32/messages.h>
#include <win32/process.h>
#include <win32/ticks.h>

#include <utility>

namespace {

// How long an idle thread waits before it looks at its flags again.
constexpr DWORD kIdleWaitMs = 100;

}  // namespace

TFlipThread::TFlipThread(bool createSuspended) : TThread(true) {
  // The base is made suspended so that every field below holds its value
  // before Execute reads it; the thread then always runs, whatever
  // createSuspended says, as the presenter expects of it.
  (void)createSuspended;
  SetActive(false);
  SetFreeOnTerminate(false);
  FEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  Start();
}

TFlipThread::~TFlipThread() {
  SetActive(false);
  Terminate();
  WaitFor();
  if (FEvent != nullptr) CloseHandle(FEvent);
}

void TFlipThread::SetActive(bool on) {
  if (on) {
    FCounter = 0;
    FActive = true;
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    SetPriority(tpTimeCritical);
  } else {
    FActive = false;
    SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
    SetPriority(tpNormal);
  }
}

void TFlipThread::SetOnFlip(TFlipEvent callback) {
  std::lock_guard lock(FOnFlipMutex);
  FOnFlip = std::move(callback);
}

bool TFlipThread::RunCycle() {
  if (!FActive) return false;
  FlipSideLock lock(FOnFlipMutex);
  if (!FOnFlip) return false;
  FOnFlip(FCounter.fetch_add(1));
  return true;
}

void TFlipThread::Execute() {
  while (!Terminated()) {
    if (RunCycle()) continue;
    // Idle: nothing signals FEvent, so this is a bounded pause.
    if (FEvent != nullptr) {
      MsgWaitForMultipleObjects(1, &FEvent, FALSE, kIdleWaitMs, QS_TIMER);
    } else {
      Sleep(kIdleWaitMs);
    }
  }
}
