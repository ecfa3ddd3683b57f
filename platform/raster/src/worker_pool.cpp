/*
 * Passes one job at a time to a set of threads through state under a single mutex. RunErased
 * publishes the job and raises generation_, Serve compares that number with the last it saw and
 * claims a share, and running_ reaching zero lets the caller return.
 */
#include "worker_pool.h"

#include <cassert>

namespace raster::detail {

WorkerPool::WorkerPool(int shares) : shares_(shares < 1 ? 1 : shares) {}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock so that a worker between testing its condition and sleeping cannot miss
    // the wake-up.
    closing_ = true;
  }
  start_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::RunErased(JobFn fn, void* context) {
  if (shares_ == 1) {
    fn(context, 0);
    return;
  }
  if (threads_.empty()) {
    threads_.reserve(static_cast<std::size_t>(shares_ - 1));
    for (int i = 1; i < shares_; ++i) threads_.emplace_back([this] { Serve(); });
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    assert(running_ == 0 && !open_);
    fn_ = fn;
    context_ = context;
    open_ = true;
    nextShare_ = 1;
    ++generation_;
  }
  start_.notify_all();
  fn(context, 0);
  // Every part is taken now; wait only for the shares that took some.
  std::unique_lock<std::mutex> lock(mutex_);
  // From here running_ can only fall, so zero means no thread still uses context.
  open_ = false;
  finished_.wait(lock, [this] { return running_ == 0; });
  fn_ = nullptr;
  context_ = nullptr;
}

void WorkerPool::Serve() {
  std::uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    start_.wait(lock, [&] { return closing_ || generation_ != seen; });
    if (closing_) return;
    seen = generation_;
    if (!open_) continue;  // woke too late for this job
    // A thread joins a generation at most once: with 4 shares, three threads take 1 to 3.
    assert(nextShare_ < shares_);
    const int share = nextShare_++;
    ++running_;
    const JobFn fn = fn_;
    void* const context = context_;
    lock.unlock();
    fn(context, share);
    lock.lock();
    // While open_ holds, the caller is not waiting yet and will test running_ itself.
    if (--running_ == 0 && !open_) finished_.notify_one();
  }
}

}  // namespace raster::detail
