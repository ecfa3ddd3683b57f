// A small pool of threads that runs one job on every share of it at once.
//
// The pool belongs to one Renderer and is driven from the thread that uses
// that Renderer (the caller). A pool of N shares keeps N - 1 threads, started
// by the first Run and ended by the destructor; share 0 always runs on the
// caller, so that a pool of one share starts no thread at all. Run returns
// only when every share has finished, so whatever the job wrote is visible
// to the caller afterwards, and the next Run starts from a quiet pool.
#pragma once

#include <condition_variable>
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

  // Calls job(share) for every share in 0 .. Shares() - 1, each on its own
  // thread, and returns when all have returned.
  template <typename Job>
  void Run(Job& job) {
    RunErased([](void* context, int share) { (*static_cast<Job*>(context))(share); }, &job);
  }

 private:
  using JobFn = void (*)(void* context, int share);
  void RunErased(JobFn fn, void* context);
  void Serve(int share);

  const int shares_;
  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable finished_;
  // Guarded by mutex_: the current job, its number (workers wait for a new
  // one), the shares still running it, and whether the pool is closing.
  JobFn fn_ = nullptr;
  void* context_ = nullptr;
  std::uint64_t generation_ = 0;
  int running_ = 0;
  bool closing_ = false;
  std::vector<std::thread> threads_;  // touched by the caller only
};

}  // namespace raster::detail
