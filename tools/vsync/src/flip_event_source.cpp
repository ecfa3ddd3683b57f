/*
 * Paces the two flip events from a thread of its own. The constructor checks its input, clears
 * both events and starts Run, which announces right and left in turn until the destructor sets the
 * stop flag, joins the thread and clears the events again. StartFlipEventSource makes the same
 * checks first and gives null where the constructor would throw.
 */
#include <vsync/flip_event_source.h>

#include <chrono>
#include <stdexcept>

namespace vsync {

// A NaN fails both comparisons and so is refused.
bool IsValidRate(double rate) { return rate > 0.0 && rate <= kMaxEyeImagesPerSecond; }

FlipEventSource::FlipEventSource(FlipEvents events, double eyeImagesPerSecond)
    : events_(std::move(events)), rate_(eyeImagesPerSecond) {
  if (!IsValidRate(rate_)) throw std::invalid_argument("the eye image rate must lie above 0 and at most 10000");
  if (!events_.Valid()) throw std::invalid_argument("the flip events are not open");
  events_.ResetBoth();
  thread_ = std::thread([this] { Run(); });
}

FlipEventSource::~FlipEventSource() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
  events_.ResetBoth();
}

void FlipEventSource::Run() {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate_));
  Eye eye = Eye::kRight;
  auto due = Clock::now();
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (wake_.wait_until(lock, due, [this] { return stop_; })) break;
    events_.Announce(eye);
    moments_.fetch_add(1, std::memory_order_relaxed);
    eye = eye == Eye::kRight ? Eye::kLeft : Eye::kRight;
    // Counting on from `due`, not from the present time, keeps late wake-ups from adding up: at
    // 500 a second the moments stay on a 2 ms grid.
    due += period;
    // A stall (the machine suspended, the process stopped) would otherwise
    // be made up for by a burst of moments with no pause between them.
    const auto now = Clock::now();
    if (now > due + period) due = now;
  }
}

std::unique_ptr<FlipEventSource> StartFlipEventSource(double eyeImagesPerSecond, std::string* error) {
  if (!IsValidRate(eyeImagesPerSecond)) {
    if (error) *error = "the eye image rate must lie above 0 and at most 10000";
    return nullptr;
  }
  FlipEvents events = FlipEvents::Open(error);
  if (!events.Valid()) return nullptr;
  return std::make_unique<FlipEventSource>(std::move(events), eyeImagesPerSecond);
}

}  // namespace vsync
