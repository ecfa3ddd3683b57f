// A small pool of threads that join the caller in working through a job.
//
// The pool belongs to one Renderer and is driven from the thread that uses
// that Renderer (the caller). A pool of N shares keeps N - 1 threads, started
// by the first Run and ended by the destructor; a pool of one share starts
// no thread at all. Run calls the job on the caller as share 0 and on every
// thread that wakes up in time to join it as shares 1, 2, ..., in the order
// they join, and returns when all these calls have returned. A thread joins
// only while the caller's own call runs: one that the system is slow to wake
// (a busy machine) or that is still finishing the last job never holds the
// caller up. A job therefore hands out its work through counters that every
// call takes parts from until none are left, never by share; whatever the
// calls wrote is visible to the caller when Run returns.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace raster::detail {

class WorkerPool {
 public:
  explicit WorkerPool(int shares);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int Shares() const { return shares_; }

  // Calls job(share) on the caller and on the threads that join, as above.
  template <typename Job>
  void Run(Job& job) {
    RunErased([](void* context, int share) { (*static_cast<Job*>(context))(share); }, &job);
  }

 private:
  using JobFn = void (*)(void* context, int share);
  void RunErased(JobFn fn, void* context);
  void Serve();

  const int shares_;
  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable finished_;
  // Guarded by mutex_: the current job and its number (workers wait for a
  // new one), whether it still takes new shares and the share the next
  // joiner gets, the joined shares still running, and whether the pool is
  // closing.
  JobFn fn_ = nullptr;
  void* context_ = nullptr;
  std::uint64_t generation_ = 0;
  bool open_ = false;
  int nextShare_ = 1;
  int running_ = 0;
  bool closing_ = false;
  std::vector<std::thread> threads_;  // touched by the caller only
};

// Parts 0 .. count - 1 of a job, taken one at a time by its calls.
class WorkCounter {
 public:
  explicit WorkCounter(int count) : count_(count) {}
  // The next part nobody has taken, or -1 when all are taken.
  int Take() {
    const int part = next_.fetch_add(1, std::memory_order_relaxed);
    return part < count_ ? part : -1;
  }

 private:
  const int count_;
  std::atomic<int> next_{0};
};

}  // namespace raster::detail
