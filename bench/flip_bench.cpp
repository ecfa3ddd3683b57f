// Speed of page flipping at three screen sizes (640 x 480, 1920 x 1080 and
// 3840 x 2160, a control covering the screen, 32 bits), each beside a
// memcpy of the frame bitmap measured in the same run:
//
// - page building: one composition pass in page flipping, which builds both
//   pages and their shown surfaces;
// - the flip cycle: a signaller thread announces the eye moments on the two
//   flip events at 120 a second, as the video-synchronisation source does,
//   and a watcher thread looks at the primary surface's pixels until the
//   new eye image is whole there. The time from the announcement to the
//   whole image is the latency; a moment whose image is not whole before
//   the next moment comes is a missed event. Run once with the control
//   thread idle and once with it composing a pass every 10 ms, as it does
//   while a user drags an eye offset; and once at 1920 x 1080 with an
//   overlay, where a flip switches the buffer the display shows (watched in
//   the scan-out, since the primary then holds only the overlay's key).
//
// The eye images have the screen's proportions to 2000 x 1500 at
// 1920 x 1080 (the images a presenter starts with), so that the work grows
// with the pixel count; the two differ in every pixel. Video memory is set
// large enough for the pages at every size.
//
// The platform's run directory (where the named flip events live) is a
// fresh folder of this process, so the benchmark never meets the events of
// a program that runs at the same time.
#include <benchmark/benchmark.h>

#include <control/stereo_control.h>
#include <ddraw/display_adapter.h>
#include <presenter/stereo.h>
#include <vsync/flip_events.h>

#include "screen_control.h"

#include <vcl/component_loader.h>
#include <win32/scanout.h>
#include <win32/screen.h>
#include <win32/settings.h>
#include <win32/window.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{640, 480}, {1920, 1080}, {3840, 2160}};

constexpr double kEyeImagesPerSecond = 120.0;
// Eye moments watched per run: ten seconds of them.
constexpr int kMoments = 1200;
// How often the control thread composes while a user drags an eye offset.
constexpr auto kComposeEvery = std::chrono::milliseconds(10);

std::string Name(const Size& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// One loaded control covering a screen of `size`, with patterned eye
// images; page flipping selected but not active.
class Bench {
 public:
  // With `overlay` the adapter offers overlays, and the presenter shows the
  // eyes by flipping its overlay chain.
  Bench(Size size, bool overlay) : size_(size), overlay_(overlay) {
    ddraw::OverrideAdapterCapabilities({1ull << 30, overlay});
    win32::ResetScreen(win32::ScreenMode{size.width, size.height, 32, size.width * 27 / 100, size.height * 27 / 100});
    screen_ = std::make_unique<bench::ScreenControl>("FlipBenchHost", size.width, size.height);
    const int imageWidth = size.width * 2000 / 1920, imageHeight = size.height * 1500 / 1080;
    for (TBitmap* image : {stereo().LeftBitmap, stereo().RightBitmap}) image->SetSize(imageWidth, imageHeight);
    screen_->PatternEyes();
    stereo().SetMode(3);
  }
  ~Bench() {
    screen_.reset();
    ddraw::UseAdapterCapabilitiesFromSettings();
  }

  TStereo& stereo() { return screen_->stereo(); }
  Size size() const { return size_; }

  // The bench of `size`, made on first use; the one of another kind goes.
  static Bench& Of(Size size, bool overlay = false) {
    std::unique_ptr<Bench>& current = Current();
    if (!current || current->size_.width != size.width || current->size_.height != size.height ||
        current->overlay_ != overlay) {
      current.reset();
      current = std::make_unique<Bench>(size, overlay);
    }
    return *current;
  }
  // Ends the last bench while the platform is still whole.
  static void End() { Current().reset(); }

 private:
  static std::unique_ptr<Bench>& Current() {
    static std::unique_ptr<Bench> current;
    return current;
  }

  Size size_;
  bool overlay_;
  std::unique_ptr<bench::ScreenControl> screen_;
};

void FrameMemcpy(benchmark::State& state, Size size) {
  TBitmap* frame = Bench::Of(size).stereo().FrameBitmap();
  const std::size_t bytes = static_cast<std::size_t>(frame->Width()) * frame->Height() * 4;
  // The frame's memory is one block; ScanLine(height - 1) is its lowest row.
  const void* source = frame->ScanLine(frame->Height() - 1);
  std::vector<std::uint8_t> copy(bytes);
  for (auto _ : state) {
    std::memcpy(copy.data(), source, bytes);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// One pass in active page flipping: both pages and their shown surfaces.
// The flip thread waits for events that never come.
void PageBuilding(benchmark::State& state, Size size) {
  TStereo& stereo = Bench::Of(size).stereo();
  stereo.SetActive(true);
  for (auto _ : state) stereo.Update(nullptr);
  stereo.SetActive(false);
}

// Announces the eye moments, right first, at a steady rate against absolute
// deadlines, and publishes each one's number, its time and the eye images
// the presenter had shown by then, just before its event is set.
class Signaller {
 public:
  explicit Signaller(const TStereo& stereo) : stereo_(stereo), events_(vsync::FlipEvents::Open()) {
    events_.ResetBoth();
    thread_ = std::thread([this] { Run(); });
  }
  ~Signaller() {
    stop_ = true;
    thread_.join();
    events_.ResetBoth();
  }
  bool Valid() const { return events_.Valid(); }

  // Moments announced so far; the time of the last one.
  std::uint64_t Moments() const { return moments_.load(std::memory_order_acquire); }
  Clock::time_point LastMoment() const { return Clock::time_point(Clock::duration(last_.load())); }
  int ShownAtLastMoment() const { return shown_.load(); }

 private:
  void Run() {
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kEyeImagesPerSecond));
    auto due = Clock::now() + period;
    vsync::Eye eye = vsync::Eye::kRight;
    while (!stop_) {
      std::this_thread::sleep_until(due);
      shown_ = stereo_.FlipCount();
      last_ = Clock::now().time_since_epoch().count();
      moments_.fetch_add(1, std::memory_order_release);
      events_.Announce(eye);
      eye = eye == vsync::Eye::kRight ? vsync::Eye::kLeft : vsync::Eye::kRight;
      due += period;
    }
  }

  const TStereo& stereo_;
  vsync::FlipEvents events_;
  std::atomic<bool> stop_{false};
  std::atomic<int> shown_{0};
  std::atomic<std::uint64_t> moments_{0};
  std::atomic<Clock::rep> last_{0};
  std::thread thread_;
};

// Looks for an eye image at the screen's top-left corner: on the primary's
// pixels, under the lock every drawing operation on them holds; or, where
// the eyes are shown on an overlay, in the scan-out (what the display shows
// of primary and overlay).
class ScreenWatcher {
 public:
  ScreenWatcher(TBitmap* left, TBitmap* right, int width, int height, bool overlay)
      : screen_(win32::GetScreenBuffer()), images_{left, right}, width_(width), height_(height), overlay_(overlay) {}

  // Whether the image of `eye` (0 left, 1 right) is whole on the screen.
  // Rows found whole since `Reset` are not looked at again: nothing but the
  // next flip changes them.
  bool Whole(int eye) { return overlay_ ? WholeInScanOut(eye) : WholeOnPrimary(eye); }
  void Reset() { wholeRows_ = 0; }

 private:
  // The primary's lock is held for one band of rows at a time. Held for the
  // whole image, a look at 3840 x 2160 took 2.5 to 4 ms, and the next flip,
  // which blits under that lock, waited for it: the benchmark then counted
  // its own look as the flip's lateness, and now and then as a missed
  // moment. A flip blits all rows under the lock at once, so between two
  // bands the rows are either all of one flip or all of the next.
  static constexpr int kRowsPerLook = 32;

  bool WholeOnPrimary(int eye) {
    const std::size_t bytes = static_cast<std::size_t>(width_) * 4;
    while (wholeRows_ < height_) {
      std::lock_guard lock(screen_->mutex);
      const int end = std::min(height_, wholeRows_ + kRowsPerLook);
      for (; wholeRows_ < end; ++wholeRows_)
        if (std::memcmp(screen_->Row(wholeRows_), images_[eye]->ScanLine(wholeRows_), bytes) != 0) return false;
    }
    return true;
  }

  // A flip of the overlay chain changes the whole image at once, so the
  // first, the middle and the last row stand for all of them.
  bool WholeInScanOut(int eye) const {
    for (const int y : {0, height_ / 2, height_ - 1}) {
      const win32::ScanOutImage row = win32::ScanOut(RECT{0, y, width_, y + 1});
      const auto* expected = static_cast<const std::uint32_t*>(images_[eye]->ScanLine(y));
      for (int x = 0; x < width_; ++x)
        if (row.At(x, 0) != (expected[x] & 0xFFFFFF)) return false;
    }
    return true;
  }

  win32::PixelBufferPtr screen_;
  TBitmap* images_[2];
  int width_, height_;
  bool overlay_;
  int wholeRows_ = 0;
};

struct LatencyResult {
  std::vector<double> microseconds;  // of each moment whose image came whole
  int missed = 0;
  int shown = 0;  // eye images the presenter counted
};

// A pause of about a microsecond between two looks, easy on a core that
// shares its execution units with the watcher's.
void Pause() {
  for (int i = 0; i < 32; ++i) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
  }
}

// Watches kMoments moments on the thread it runs on. A moment's image counts
// as come once it is whole on the screen and the presenter counted an image
// shown since the moment (the screen may still hold that eye from a missed
// moment before).
LatencyResult WatchMoments(const Signaller& signaller, ScreenWatcher& watcher, TStereo& stereo) {
  LatencyResult result;
  // Let a moment or two pass so that the cycle runs in step.
  std::uint64_t seen = signaller.Moments();
  while (signaller.Moments() < seen + 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  seen = signaller.Moments();
  const int shownBefore = stereo.FlipCount();
  for (int watched = 0; watched < kMoments;) {
    const std::uint64_t moment = signaller.Moments();
    if (moment == seen) {
      Pause();
      continue;
    }
    seen = moment;
    const Clock::time_point announced = signaller.LastMoment();
    const int shownEarlier = signaller.ShownAtLastMoment();
    // Moments count from 1, the first one the right eye's.
    const int eye = moment % 2 == 1 ? 1 : 0;
    watcher.Reset();
    for (;;) {
      const Clock::time_point looked = Clock::now();
      if (stereo.FlipCount() > shownEarlier && watcher.Whole(eye)) {
        result.microseconds.push_back(std::chrono::duration<double, std::micro>(looked - announced).count());
        break;
      }
      if (signaller.Moments() != moment) {
        ++result.missed;
        break;
      }
      Pause();
    }
    ++watched;
  }
  result.shown = stereo.FlipCount() - shownBefore;
  return result;
}

// Waits until the flip thread has run its first cycle since an activation,
// that is shown an image more than the `shownBefore` it had shown before;
// false when that takes more than a second.
//
// That cycle shows the left image at once, but an idle flip thread looks
// at its activation only every 100 ms, so it may come several moments after
// the activation. Watched from the activation on, those moments counted as
// missed (four in the overlay run) although no cycle had started yet.
bool WaitForFirstCycle(const TStereo& stereo, int shownBefore) {
  const auto deadline = Clock::now() + std::chrono::seconds(1);
  while (stereo.FlipCount() == shownBefore) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

struct LatencyFigures {
  double median, p99, max;
  int missed;
};
std::map<std::string, LatencyFigures>& LatencyTable() {
  static std::map<std::string, LatencyFigures> table;
  return table;
}

// The flip cycle on the flip events, watched on the primary's pixels (or,
// with `overlay`, in the scan-out); with `composing`, the control thread
// runs passes all the while.
void FlipLatency(benchmark::State& state, Size size, bool composing, bool overlay) {
  Bench& bench = Bench::Of(size, overlay);
  TStereo& stereo = bench.stereo();
  const int shownBeforeActivation = stereo.FlipCount();
  stereo.SetActive(true);
  Signaller signaller(stereo);
  if (!signaller.Valid()) {
    state.SkipWithError("cannot open the flip events");
    stereo.SetActive(false);
    return;
  }
  if (overlay && !stereo.Overlay()) {
    state.SkipWithError("no overlay");
    stereo.SetActive(false);
    return;
  }
  if (!WaitForFirstCycle(stereo, shownBeforeActivation)) {
    state.SkipWithError("the flip thread shows nothing");
    stereo.SetActive(false);
    return;
  }
  ScreenWatcher watcher(stereo.LeftBitmap, stereo.RightBitmap, size.width, size.height, overlay);
  LatencyResult result;
  for (auto _ : state) {
    std::atomic<bool> done{false};
    std::thread watching([&] {
      result = WatchMoments(signaller, watcher, stereo);
      done = true;
    });
    auto due = Clock::now();
    while (!done) {
      due += kComposeEvery;
      if (composing) stereo.Update(nullptr);
      std::this_thread::sleep_until(due);
    }
    watching.join();
  }
  stereo.SetActive(false);

  const LatencyFigures figures{Percentile(result.microseconds, 0.5), Percentile(result.microseconds, 0.99),
                               Percentile(result.microseconds, 1.0), result.missed};
  state.counters["median_us"] = figures.median;
  state.counters["p99_us"] = figures.p99;
  state.counters["max_us"] = figures.max;
  state.counters["missed"] = figures.missed;
  state.counters["shown"] = result.shown;
  LatencyTable()[Name(size) + (composing ? " composing" : " idle") + (overlay ? ", overlay" : "")] = figures;
}

// Prints as usual and keeps each benchmark's median milliseconds.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool single = run.repetitions <= 1 && run.run_type == Run::RT_Iteration;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!single && !median) continue;
      const double unit = run.time_unit == benchmark::kMillisecond   ? 1.0
                          : run.time_unit == benchmark::kMicrosecond ? 1e-3
                                                                     : 1e-6;
      milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime() * unit;
    }
  }
  std::map<std::string, double> milliseconds;
};

}  // namespace

int main(int argc, char** argv) {
  bench::OwnRunDirectory run("flip-bench");
  for (const Size& size : kSizes) {
    const std::string name = Name(size);
    benchmark::RegisterBenchmark(("FrameMemcpy/" + name).c_str(), FrameMemcpy, size)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
    benchmark::RegisterBenchmark(("PageBuilding/" + name).c_str(), PageBuilding, size)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
    for (const bool composing : {false, true})
      benchmark::RegisterBenchmark(("FlipLatency/" + name + (composing ? "/composing" : "/idle")).c_str(),
                                   FlipLatency, size, composing, false)
          ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  }
  // Where the adapter offers an overlay, a flip switches which buffer the
  // display shows instead of copying the image.
  benchmark::RegisterBenchmark("FlipLatency/1920x1080/idle/overlay", FlipLatency, Size{1920, 1080}, false, true)
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  Bench::End();

  std::printf("\n%-12s %12s %14s %10s\n", "screen", "memcpy ms", "pages ms", "x memcpy");
  for (const Size& size : kSizes) {
    const std::string name = Name(size);
    const auto copy = reporter.milliseconds.find("FrameMemcpy/" + name);
    const auto pages = reporter.milliseconds.find("PageBuilding/" + name);
    if (copy == reporter.milliseconds.end() || pages == reporter.milliseconds.end()) continue;
    std::printf("%-12s %12.3f %14.3f %10.2f\n", name.c_str(), copy->second, pages->second,
                pages->second / copy->second);
  }
  std::printf("\nflip: event to whole eye image on the primary, %d moments at %.0f a second\n", kMoments,
              kEyeImagesPerSecond);
  std::printf("%-22s %10s %10s %10s %7s\n", "screen", "median us", "p99 us", "max us", "missed");
  for (const auto& [name, figures] : LatencyTable())
    std::printf("%-22s %10.1f %10.1f %10.1f %7d\n", name.c_str(), figures.median, figures.p99, figures.max,
                figures.missed);
  return 0;
}
