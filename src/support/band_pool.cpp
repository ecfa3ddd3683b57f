// BandPool: workers that wake for each job, take bands from one counter and
// report back when the counter has run out.
#include "band_pool.h"

#include <cassert>

namespace {

// How often a worker looks for the next job before it sleeps: passes come
// in quick succession while something moves, and waking a sleeping thread
// costs more than the shorter passes take.
constexpr int kSpinsBeforeSleep = 2000;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

BandPool::BandPool(int threads) : threads_(threads < 1 ? 1 : threads) {}

BandPool::~BandPool() { StopWorkers(); }

void BandPool::SetThreads(int threads) {
  if (threads < 1) threads = 1;
  if (threads == threads_) return;
  StopWorkers();
  threads_ = threads;
}

void BandPool::StopWorkers() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  start_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  std::lock_guard lock(mutex_);
  closing_ = false;
}

void BandPool::RunBands() {
  const int bands = (rows_ + bandRows_ - 1) / bandRows_;
  for (int band = nextBand_.fetch_add(1, std::memory_order_relaxed); band < bands;
       band = nextBand_.fetch_add(1, std::memory_order_relaxed)) {
    const int first = band * bandRows_;
    fn_(context_, first, first + bandRows_ < rows_ ? first + bandRows_ : rows_);
  }
}

void BandPool::RunErased(BandFn fn, void* context, int rows, int bandRows, bool share) {
  const int bands = (rows + bandRows - 1) / bandRows;
  if (!share || threads_ == 1 || bands == 1) {
    for (int first = 0; first < rows; first += bandRows)
      fn(context, first, first + bandRows < rows ? first + bandRows : rows);
    return;
  }
  if (workers_.empty()) {
    workers_.reserve(static_cast<std::size_t>(threads_ - 1));
    // They start from the generation before this job, however late they
    // first run.
    const std::uint64_t before = generation_.load(std::memory_order_relaxed);
    for (int i = 1; i < threads_; ++i) workers_.emplace_back([this, before] { Serve(before); });
  }
  {
    std::lock_guard lock(mutex_);
    assert(!open_ && joined_ == 0);
    fn_ = fn;
    context_ = context;
    rows_ = rows;
    bandRows_ = bandRows;
    nextBand_.store(0, std::memory_order_relaxed);
    open_ = true;
    generation_.fetch_add(1, std::memory_order_release);
  }
  start_.notify_all();
  RunBands();
  // Every band is taken: no worker joins from now on, and those inside
  // finish the bands they took.
  std::unique_lock lock(mutex_);
  open_ = false;
  finished_.wait(lock, [this] { return joined_ == 0; });
}

void BandPool::Serve(std::uint64_t seen) {
  for (;;) {
    // A new job is usually close behind the last one: look for it a while
    // before sleeping.
    for (int spin = 0; spin < kSpinsBeforeSleep && generation_.load(std::memory_order_acquire) == seen; ++spin)
      Pause();
    {
      std::unique_lock lock(mutex_);
      start_.wait(lock, [&] { return closing_ || generation_.load(std::memory_order_relaxed) != seen; });
      if (closing_) return;
      seen = generation_.load(std::memory_order_relaxed);
      // Too late for that job: its caller has run out of bands.
      if (!open_) continue;
      ++joined_;
    }
    RunBands();
    std::lock_guard lock(mutex_);
    if (--joined_ == 0 && !open_) finished_.notify_one();
  }
}
