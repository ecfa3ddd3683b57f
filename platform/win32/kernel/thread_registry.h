// What the layer knows of the process's threads: their ids, their requested
// priorities and, for waitable thread handles, whether they have ended.
// Internal to the kernel module.
#pragma once

#include <win32/thread.h>

#include "waitable.h"

#include <atomic>
#include <memory>
#include <sys/types.h>

namespace win32::kernel {

struct ThreadRecord {
  pid_t tid = 0;
  std::atomic<int> priority{THREAD_PRIORITY_NORMAL};
  // Changed with the wait hub locked.
  bool finished = false;
  DWORD exitCode = STILL_ACTIVE;
  bool hasExitCode = false;  // started by CreateThread
};

// The calling thread's record, made on first use; it is marked finished when
// the thread ends.
std::shared_ptr<ThreadRecord> CurrentThreadRecord();

// The record of a running thread the layer knows, or null.
std::shared_ptr<ThreadRecord> FindThreadRecord(pid_t tid);

// The requested priority of a thread (THREAD_PRIORITY_NORMAL when none was).
int RequestedThreadPriority(pid_t tid);

// A handle's view of a thread: signalled once the thread has ended.
class ThreadObject final : public Waitable {
 public:
  explicit ThreadObject(std::shared_ptr<ThreadRecord> record) : record_(std::move(record)) {}
  bool IsSignaledLocked(const WaitTicket&) const override { return record_->finished; }
  const std::shared_ptr<ThreadRecord>& record() const { return record_; }

 private:
  std::shared_ptr<ThreadRecord> record_;
};

// Applies the process's priority class and `threadPriority` to the thread's
// nice value, as far as the user may; a refusal is not an error.
void ApplyPriority(pid_t tid, int threadPriority);

}  // namespace win32::kernel
