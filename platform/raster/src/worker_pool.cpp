#include "worker_pool.h"

#include <cassert>

namespace raster::detail {

WorkerPool::WorkerPool(int shares) : shares_(shares < 1 ? 1 : shares) {}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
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
    for (int share = 1; share < shares_; ++share) threads_.emplace_back([this, share] { Serve(share); });
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    assert(running_ == 0);
    fn_ = fn;
    context_ = context;
    running_ = shares_ - 1;
    ++generation_;
  }
  start_.notify_all();
  fn(context, 0);
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [this] { return running_ == 0; });
  fn_ = nullptr;
  context_ = nullptr;
}

void WorkerPool::Serve(int share) {
  std::uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    start_.wait(lock, [&] { return closing_ || generation_ != seen; });
    if (closing_) return;
    seen = generation_;
    const JobFn fn = fn_;
    void* const context = context_;
    lock.unlock();
    fn(context, share);
    lock.lock();
    if (--running_ == 0) finished_.notify_one();
  }
}

}  // namespace raster::detail
