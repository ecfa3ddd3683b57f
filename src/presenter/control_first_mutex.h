// ControlFirstMutex: the lock between the control's thread and the flip
// thread, in which the control's thread goes first.
//
// The flip thread takes its locks in a tight loop (with both flip events
// signalled a cycle is two short blits), and a plain mutex would let it
// take the lock again at once after each release, so that the control's
// thread could wait for a long time. Here the flip thread steps back while
// the control's thread waits.
//
// lock and unlock (BasicLockable, for std::lock_guard and friends) are the
// control thread's; the flip thread uses FlipSideLock.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

class ControlFirstMutex {
 public:
  void lock() {
    waiting_.fetch_add(1);
    mutex_.lock();
    waiting_.fetch_sub(1);
  }
  void unlock() { mutex_.unlock(); }

  // Takes the lock once no control-thread caller waits for it.
  void lockAfterControl() {
    for (;;) {
      while (waiting_.load() > 0) std::this_thread::yield();
      mutex_.lock();
      if (waiting_.load() == 0) return;
      mutex_.unlock();
    }
  }

 private:
  std::mutex mutex_;
  std::atomic<int> waiting_{0};
};

// The flip thread's hold on a ControlFirstMutex, for the scope it lives in.
class FlipSideLock {
 public:
  explicit FlipSideLock(ControlFirstMutex& mutex) : mutex_(mutex) { mutex_.lockAfterControl(); }
  ~FlipSideLock() { mutex_.unlock(); }
  FlipSideLock(const FlipSideLock&) = delete;
  FlipSideLock& operator=(const FlipSideLock&) = delete;

 private:
  ControlFirstMutex& mutex_;
};
