#include "vcl/thread.h"

#include <chrono>
#include <deque>
#include <memory>

#include "vcl/exceptions.h"
#include "win32/thread.h"

namespace {

// Static initialisation runs on the program's first thread: the main thread.
const std::thread::id gMainThread = std::this_thread::get_id();

// One queued Synchronize call; the caller waits until `done`.
struct SyncRequest {
  TThreadMethod method;
  bool done = false;
  std::exception_ptr error;
};

struct SyncQueue {
  std::mutex mutex;
  std::condition_variable changed;  // a request was queued or one was done
  std::deque<std::shared_ptr<SyncRequest>> pending;
  std::function<void()> wake;
};

SyncQueue& Queue() {
  static SyncQueue queue;
  return queue;
}

int PlatformPriority(TThreadPriority priority) {
  static constexpr int kPriorities[] = {
      THREAD_PRIORITY_IDLE,   THREAD_PRIORITY_LOWEST,  THREAD_PRIORITY_BELOW_NORMAL,
      THREAD_PRIORITY_NORMAL, THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
      THREAD_PRIORITY_TIME_CRITICAL};
  return kPriorities[priority];
}

}  // namespace

TThread::TThread(bool createSuspended) : create_suspended_(createSuspended) {}

TThread::~TThread() {
  std::unique_lock lock(mutex_);
  const bool joinable = thread_.joinable();
  lock.unlock();
  if (joinable) {
    if (thread_.get_id() == std::this_thread::get_id()) {
      // A FreeOnTerminate thread deleting itself: nothing left to wait for.
      thread_.detach();
    } else {
      Terminate();
      free_on_terminate_ = false;  // it is being deleted here, not by itself
      WaitFor();
    }
  }
  if (handle_) CloseHandle(handle_);
}

void TThread::AfterConstruction() {
  if (!create_suspended_ && !started_) Start();
}

void TThread::Start() {
  {
    std::lock_guard lock(mutex_);
    if (started_) throw EThread("Cannot call Start on a running or suspended thread");
    started_ = true;
    thread_ = std::thread([this] { Run(); });
  }
  // ThreadID is known once Start returns.
  thread_id_.wait(0);
}

void TThread::Run() {
  {
    // Start holds the lock until `thread_` is assigned; a thread that frees
    // itself must not look at `thread_` before that.
    std::lock_guard lock(mutex_);
  }
  {
    std::lock_guard lock(priority_mutex_);
    handle_ = OpenThread(THREAD_ALL_ACCESS, FALSE, GetCurrentThreadId());
  }
  thread_id_ = GetCurrentThreadId();
  thread_id_.notify_all();
  ApplyPriority();
  try {
    Execute();
  } catch (...) {
    // An exception leaving Execute ends the thread; it must not end the
    // program. The thread's result says it failed.
    return_value_ = -1;
  }
  if (OnTerminate) {
    try {
      Synchronize(this, [this] { OnTerminate(this); });
    } catch (...) {
    }
  }
  const bool freeSelf = free_on_terminate_;
  {
    std::lock_guard lock(Queue().mutex);
    finished_ = true;
  }
  Queue().changed.notify_all();
  if (freeSelf) delete this;
}

int TThread::WaitFor() {
  if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id())
    throw EThread("Thread cannot wait for itself");
  if (free_on_terminate_) throw EThread("Cannot wait for a thread that frees itself");
  if (!started_) return return_value_;
  if (IsMainThread()) {
    // Keep serving the waited thread's Synchronize calls, or it could never
    // finish.
    SyncQueue& queue = Queue();
    for (;;) {
      CheckSynchronize();
      std::unique_lock lock(queue.mutex);
      if (finished_) break;
      queue.changed.wait(lock, [&] { return finished_ || !queue.pending.empty(); });
      if (finished_) break;
    }
  }
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) thread_.join();
  return return_value_;
}

void TThread::SetPriority(TThreadPriority priority) {
  priority_ = priority;
  ApplyPriority();
}

void TThread::ApplyPriority() {
  // Before the thread runs there is nothing to apply to; Run applies the
  // priority first thing.
  std::lock_guard lock(priority_mutex_);
  if (handle_ && !finished_) SetThreadPriority(handle_, PlatformPriority(priority_));
}

void TThread::Synchronize(TThread* thread, const TThreadMethod& method) {
  (void)thread;
  if (!method) return;
  if (IsMainThread()) {
    method();
    return;
  }
  auto request = std::make_shared<SyncRequest>();
  request->method = method;
  SyncQueue& queue = Queue();
  std::function<void()> wake;
  {
    std::lock_guard lock(queue.mutex);
    queue.pending.push_back(request);
    wake = queue.wake;
  }
  queue.changed.notify_all();
  if (wake) wake();
  std::unique_lock lock(queue.mutex);
  queue.changed.wait(lock, [&] { return request->done; });
  if (request->error) std::rethrow_exception(request->error);
}

bool TThread::CheckSynchronize() {
  if (!IsMainThread()) return false;
  SyncQueue& queue = Queue();
  bool ran = false;
  for (;;) {
    std::shared_ptr<SyncRequest> request;
    {
      std::lock_guard lock(queue.mutex);
      if (queue.pending.empty()) break;
      request = queue.pending.front();
      queue.pending.pop_front();
    }
    try {
      request->method();
    } catch (...) {
      request->error = std::current_exception();
    }
    {
      std::lock_guard lock(queue.mutex);
      request->done = true;
    }
    queue.changed.notify_all();
    ran = true;
  }
  return ran;
}

void TThread::SetWakeMainThread(std::function<void()> wake) {
  std::lock_guard lock(Queue().mutex);
  Queue().wake = std::move(wake);
}

bool TThread::IsMainThread() { return std::this_thread::get_id() == gMainThread; }
