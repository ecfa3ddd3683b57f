// BandPool: a few worker threads that share the rows of one job between
// them in bands, for the row loops of a composition pass.
//
// The pool belongs to one user and is driven from that user's thread (the
// caller). A pool of N threads keeps N - 1 workers, started by the first
// Run that needs them and ended by the destructor or SetThreads; the caller
// works on bands too, so a pool of one thread starts none and runs every
// band on the caller, in order. Bands are handed out one at a time to
// whichever thread asks next: no band is run twice, each is run whole by one
// thread, and Run returns only when all have finished, so whatever the
// bands wrote is visible to the caller afterwards. A band function must
// not throw and must write only what its own rows own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class BandPool {
 public:
  explicit BandPool(int threads);
  ~BandPool();
  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  int Threads() const { return threads_; }
  // At least 1; ends the current workers (the next Run starts new ones).
  void SetThreads(int threads);

  // Calls band(first, last) for the bands [0, bandRows), [bandRows,
  // 2 * bandRows), ... that cover [0, rows), on the caller and the workers;
  // with `share` false, on the caller alone, in order (a job too small to be
  // worth waking the workers for).
  template <typename Band>
  void Run(int rows, int bandRows, Band&& band, bool share = true) {
    if (rows <= 0) return;
    if (bandRows < 1) bandRows = 1;
    auto call = [](void* context, int first, int last) { (*static_cast<Band*>(context))(first, last); };
    RunErased(call, &band, rows, bandRows, share);
  }

 private:
  using BandFn = void (*)(void* context, int first, int last);
  void RunErased(BandFn fn, void* context, int rows, int bandRows, bool share);
  // Runs bands of the current job until none is left.
  void RunBands();
  // A worker's loop; `seen` is the last job generation it need not run.
  void Serve(std::uint64_t seen);
  void StopWorkers();

  int threads_;
  std::vector<std::thread> workers_;  // touched by the caller only

  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable finished_;
  // Guarded by mutex_: whether the workers are to end, whether the current
  // job still takes workers (until the caller has run out of bands), and
  // how many workers are inside it. A worker that wakes after the job has
  // closed stays out of it, so the caller never waits for a sleeping worker
  // to wake: on a loaded machine that took milliseconds, long after the
  // caller had run every band itself.
  bool closing_ = false;
  bool open_ = false;
  int joined_ = 0;
  // The job. Written by the caller before the generation moves on, read by
  // the workers after they see it move (release / acquire).
  BandFn fn_ = nullptr;
  void* context_ = nullptr;
  int rows_ = 0;
  int bandRows_ = 1;
  std::atomic<std::uint64_t> generation_{0};
  std::atomic<int> nextBand_{0};
};
