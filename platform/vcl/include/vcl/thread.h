// TThread: a thread of the program that runs Execute, on std::thread.
//
// Creation: a thread is created suspended or running. C++ cannot call the
// virtual Execute of an object whose constructor has not finished, so a
// class derived from TThread ends its constructor with AfterConstruction():
// that starts a thread created running (it does nothing for one created
// suspended, which Start or Resume starts later). Every field Execute reads
// is thus set before it runs.
//
// Ending: Terminate sets Terminated, which Execute is expected to poll;
// WaitFor blocks until Execute has returned and gives ReturnValue. The
// destructor of a thread that still runs terminates and waits for it. With
// FreeOnTerminate the thread deletes itself after OnTerminate.
//
// Priority is always readable back; it is applied to the running thread
// through the platform's thread priorities where the system allows it.
//
// Synchronize runs a function on the main thread: the call is queued for the
// main thread's message loop (CheckSynchronize, called by Application's loop
// and by WaitFor on the main thread) and the caller waits until it ran. On the
// main thread it runs at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "vcl/events.h"
#include "vcl/object.h"
#include "win32/types.h"

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

using TThreadMethod = std::function<void()>;

class TThread : public TObject {
 public:
  explicit TThread(bool createSuspended);
  ~TThread() override;

  // Starts a thread created suspended. EThread when it was started already.
  void Start();
  void Resume() { Start(); }
  bool Suspended() const { return !started_; }

  void Terminate() { terminated_ = true; }
  // Waits until Execute has returned; gives ReturnValue. EThread when called
  // from the thread itself or for a thread that frees itself.
  int WaitFor();
  bool Finished() const { return finished_; }

  TThreadPriority Priority() const { return priority_; }
  void SetPriority(TThreadPriority priority);

  bool FreeOnTerminate() const { return free_on_terminate_; }
  void SetFreeOnTerminate(bool value) { free_on_terminate_ = value; }

  int ReturnValue() const { return return_value_; }
  // The thread's system-wide id and a platform handle to it (signalled when
  // it ends), both known once it started; 0 and null before.
  DWORD ThreadID() const { return thread_id_; }
  HANDLE Handle() const { return thread_id_ ? handle_ : nullptr; }

  // Fires on the main thread (through Synchronize) after Execute returned.
  TNotifyEvent OnTerminate;

  // Runs `method` on the main thread and waits for it.
  static void Synchronize(TThread* thread, const TThreadMethod& method);
  // Runs the queued Synchronize calls when called on the main thread; true
  // when it ran any.
  static bool CheckSynchronize();
  // The main thread wakes its message loop through this when a call is
  // queued (Application installs it); may be empty.
  static void SetWakeMainThread(std::function<void()> wake);
  static bool IsMainThread();

 protected:
  virtual void Execute() = 0;
  // Starts the thread when it was created running; see the comment above.
  void AfterConstruction();

  bool Terminated() const { return terminated_; }
  void SetReturnValue(int value) { return_value_ = value; }
  void Synchronize(const TThreadMethod& method) { Synchronize(this, method); }

 private:
  void Run();
  void ApplyPriority();

  const bool create_suspended_;
  std::thread thread_;
  std::atomic<bool> started_{false};
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> free_on_terminate_{false};
  std::atomic<TThreadPriority> priority_{tpNormal};
  std::atomic<int> return_value_{0};
  std::atomic<DWORD> thread_id_{0};
  HANDLE handle_ = nullptr;  // written by the thread before thread_id_ is published
  std::mutex mutex_;           // guards thread_ while it is started, joined or detached
  std::mutex priority_mutex_;  // one priority change at a time
};
