// The video-synchronisation stand-in: announces the eye moments on the flip
// events at a steady rate, from a thread of its own.
//
// The moments alternate right, left, right, ... starting with the right
// eye, `eyeImagesPerSecond` of them a second (both eyes counted, as the
// presenter's Frequency counts them). They are paced against absolute
// deadlines, so the rate holds on average however long one wake-up takes;
// after a stall longer than one period the pacing starts afresh rather than
// catching up with a burst.
#pragma once

#include <vsync/flip_events.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vsync {

inline constexpr double kDefaultEyeImagesPerSecond = 120.0;
inline constexpr double kMaxEyeImagesPerSecond = 10000.0;

// Whether `rate` is one the source can drive: above 0, at most the maximum.
bool IsValidRate(double rate);

class FlipEventSource {
 public:
  // Starts announcing at once. Throws std::invalid_argument for a rate that
  // is not valid or events that are not open.
  FlipEventSource(FlipEvents events, double eyeImagesPerSecond);
  // Stops without waiting for the next moment and leaves both events reset.
  ~FlipEventSource();

  FlipEventSource(const FlipEventSource&) = delete;
  FlipEventSource& operator=(const FlipEventSource&) = delete;

  double Rate() const { return rate_; }
  // Moments announced so far.
  std::uint64_t Moments() const { return moments_.load(std::memory_order_relaxed); }

 private:
  void Run();

  FlipEvents events_;
  const double rate_;
  std::atomic<std::uint64_t> moments_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;  // guarded by mutex_
  std::thread thread_;
};

// Opens the events and starts a source on them: the call tests make. Null
// with a sentence in `error` when the events cannot be opened or the rate is
// not valid.
std::unique_ptr<FlipEventSource> StartFlipEventSource(double eyeImagesPerSecond = kDefaultEyeImagesPerSecond,
                                                      std::string* error = nullptr);

}  // namespace vsync
