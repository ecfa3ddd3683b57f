#include "blit_engines.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace ddraw::blit {
namespace {

// Beyond four threads (three engines and the caller) a copy is held by the
// memory, not by the threads.
constexpr int kMaxEngines = 3;

// One copy in progress: the bands not yet taken and those not yet done.
struct Job {
  const std::function<void(int)>* band = nullptr;
  int count = 0;
  int next = 0;
  int unfinished = 0;
};

class Engines {
 public:
  static Engines& Instance() {
    // Never destroyed: a blit during the process's exit still finds them.
    static Engines* engines = new Engines;
    return *engines;
  }

  int Threads() const { return static_cast<int>(threads_.size()); }

  void Run(int count, const std::function<void(int)>& band) {
    // One copy at a time goes to the engines; a caller that finds them busy
    // (another thread's copy, or a band of theirs) moves its rows itself.
    std::unique_lock owner(busy_, std::try_to_lock);
    if (!owner.owns_lock() || threads_.empty()) {
      for (int i = 0; i < count; ++i) band(i);
      return;
    }
    {
      std::lock_guard lock(mutex_);
      job_ = Job{&band, count, 0, count};
    }
    work_.notify_all();
    // The caller takes bands like an engine, then waits for the rest.
    std::unique_lock lock(mutex_);
    TakeBands(lock);
    done_.wait(lock, [&] { return job_.unfinished == 0; });
    job_ = Job{};
  }

 private:
  Engines() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const int engines = std::clamp(cores - 1, 0, kMaxEngines);
    for (int i = 0; i < engines; ++i) threads_.emplace_back([this] { Serve(); }).detach();
  }

  // Runs bands of the current job while there are any to take; `lock` on
  // mutex_ is held between bands, not during one.
  void TakeBands(std::unique_lock<std::mutex>& lock) {
    while (job_.band != nullptr && job_.next < job_.count) {
      const int index = job_.next++;
      const std::function<void(int)>& band = *job_.band;
      lock.unlock();
      band(index);
      lock.lock();
      if (--job_.unfinished == 0) done_.notify_all();
    }
  }

  void Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return job_.band != nullptr && job_.next < job_.count; });
      TakeBands(lock);
    }
  }

  std::mutex busy_;  // held by the thread whose copy the engines serve
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  Job job_;
  std::vector<std::thread> threads_;
};

}  // namespace

int BandsAtOnce() { return Engines::Instance().Threads() + 1; }

void RunBands(int count, const std::function<void(int)>& band) {
  if (count <= 0) return;
  if (count == 1) {
    band(0);
    return;
  }
  Engines::Instance().Run(count, band);
}

}  // namespace ddraw::blit
