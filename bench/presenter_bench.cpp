// Speed of the stereo presenter on a control that covers a 640 x 480,
// 1920 x 1080 or 3840 x 2160 screen, with 2000 x 1500 eye images (32
// bits): one composition pass (composed and on the window) per bitmap mode
// and per composition chosen beside the modes, on one thread and with the
// presenter's workers; page building and one stereo cursor draw at
// 1920 x 1080 (the flip cycle is flip_bench's). Each is set beside
// a memcpy of the frame bitmap of its size measured in the same run, and
// the passes beside ffmpeg's stereo3d filter making the same frame (one
// thread and threaded) when ffmpeg is on PATH; the ratios are printed at
// the end.
//
// The platform's run directory (where the named flip events live) is a
// fresh folder of this process, so the benchmark never meets the events of
// a program that runs at the same time.
#include <benchmark/benchmark.h>

#include <control/stereo_control.h>
#include <presenter/stereo.h>

#include "bench_report.h"
#include "screen_control.h"

#include <vcl/component_loader.h>
#include <win32/kernel.h>
#include <win32/pixel_memory.h>
#include <win32/screen.h>
#include <win32/settings.h>
#include <win32/window.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The screen (and control) sizes, by their row count.
constexpr int kSizes[] = {480, 1080, 2160};
constexpr int WidthOf(int height) { return height == 480 ? 640 : height == 1080 ? 1920 : 3840; }
constexpr int kThreads = 4;  // the worker figure, the control's thread included

// One loaded control on a screen of its size, with patterned eye images.
class Bench {
 public:
  Bench(int width, int height) : height_(height) {
    static bench::OwnRunDirectory runDirectory("presenter-bench");
    win32::ResetScreen(win32::ScreenMode{width, height, 32, 520, 290});
    screen_ = std::make_unique<bench::ScreenControl>("PresenterBenchHost", width, height);
    screen_->PatternEyes();
  }

  TStereo& stereo() { return screen_->stereo(); }

  // The bench of a `height`-row screen (one of kSizes), made anew when the
  // size changes: there is one screen per process.
  static Bench& Get(int height = 1080) {
    std::unique_ptr<Bench>& bench = Current();
    if (!bench || bench->height_ != height) {
      bench.reset();
      bench = std::make_unique<Bench>(WidthOf(height), height);
    }
    return *bench;
  }
  // Ends the current bench while the platform it stands on still lives
  // (before the program's statics go).
  static void Close() { Current().reset(); }

 private:
  static std::unique_ptr<Bench>& Current() {
    static std::unique_ptr<Bench> bench;
    return bench;
  }

  int height_;
  std::unique_ptr<bench::ScreenControl> screen_;
};

// memcpy of the frame bitmap of each size.
void BM_FrameMemcpy(benchmark::State& state) {
  TBitmap* frame = Bench::Get(static_cast<int>(state.range(0))).stereo().FrameBitmap();
  const std::size_t bytes = static_cast<std::size_t>(frame->Width()) * frame->Height() * 4;
  // The frame's memory is one block; ScanLine(height - 1) is its lowest row.
  // The copy lies in the same kind of memory.
  const void* source = frame->ScanLine(frame->Height() - 1);
  std::vector<std::uint8_t, win32::PixelAllocator<std::uint8_t>> copy(bytes);
  for (auto _ : state) {
    std::memcpy(copy.data(), source, bytes);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FrameMemcpy)
    ->ArgName("size")->Arg(480)->Arg(1080)->Arg(2160)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

// One composition pass (composed and on the window) in `mode`, stereo
// output on, on one thread or with the workers.
void BM_Compose(benchmark::State& state) {
  TStereo& stereo = Bench::Get(static_cast<int>(state.range(0))).stereo();
  stereo.SetCompositionThreads(static_cast<int>(state.range(2)));
  stereo.SetMode(static_cast<int>(state.range(1)));
  stereo.SetActive(true);
  for (auto _ : state) stereo.Update(nullptr);
  stereo.SetActive(false);
}
BENCHMARK(BM_Compose)
    ->ArgNames({"size", "mode", "threads"})
    ->ArgsProduct({{480, 1080, 2160}, {0, 1, 2, 4, 5}, {1, kThreads}})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
// Page flipping builds its pages instead of a frame.
BENCHMARK(BM_Compose)
    ->ArgNames({"size", "mode", "threads"})
    ->Args({1080, 3, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

// One composition pass with a composition chosen beside the modes (its
// number in kStereoCompositions), stereo output on.
void BM_ComposeComposition(benchmark::State& state) {
  TStereo& stereo = Bench::Get(static_cast<int>(state.range(0))).stereo();
  const StereoComposition composition = kStereoCompositions[static_cast<std::size_t>(state.range(1))];
  state.SetLabel(std::string(CompositionName(composition)));
  stereo.SetCompositionThreads(static_cast<int>(state.range(2)));
  stereo.SetComposition(composition);
  stereo.SetActive(true);
  for (auto _ : state) stereo.Update(nullptr);
  stereo.SetComposition(StereoComposition::kNone);
}
BENCHMARK(BM_ComposeComposition)
    ->ArgNames({"size", "composition", "threads"})
    ->ArgsProduct({{480, 1080, 2160}, benchmark::CreateDenseRange(1, 9, 1), {1, kThreads}})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

// The stereo cursor moved and drawn, in the mono view and the anaglyph.
void BM_DrawCursor(benchmark::State& state) {
  TStereo& stereo = Bench::Get().stereo();
  stereo.SetMode(static_cast<int>(state.range(0)));
  stereo.SetActive(true);
  int step = 0;
  for (auto _ : state) {
    ++step;
    stereo.DrawCursor(400 + (step & 63), 300 + (step & 31), false);
  }
  stereo.SetActive(false);
}
BENCHMARK(BM_DrawCursor)->ArgName("mode")->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);

// The passes ffmpeg's stereo3d filter makes the same frame for, from a
// side-by-side source of two eyes of the frame's size.
struct Peer {
  const char* pass;    // the presenter benchmark it stands beside
  const char* format;  // stereo3d's output format
  const char* pixels;  // ffmpeg's pixel format for it
};
constexpr Peer kPeers[] = {
    {"BM_Compose/size:%d/mode:0", "ml", "rgb0"},      // mono view: the left eye
    {"BM_Compose/size:%d/mode:1", "irl", "rgb0"},     // rows interleaved, left first
    {"BM_Compose/size:%d/mode:2", "ab2l", "rgb0"},    // above / below, half height each
    {"BM_Compose/size:%d/mode:4", "arcc", "rgb24"},   // colour anaglyph
    {"BM_Compose/size:%d/mode:5", "sbs2l", "rgb0"},   // side by side, half width each
    {"BM_ComposeComposition/size:%d/composition:1", "arcd", "rgb24"},  // Dubois red / cyan
};

// ffmpeg's milliseconds per frame for one peer, on one thread (processor
// time) or kThreads (elapsed time); skipped without ffmpeg.
void BM_Ffmpeg(benchmark::State& state) {
  const int height = static_cast<int>(state.range(0));
  const Peer& peer = kPeers[static_cast<std::size_t>(state.range(1))];
  state.SetLabel(std::string("stereo3d sbsl:") + peer.format);
  bench::FfmpegConversion conversion;
  conversion.width = WidthOf(height);
  conversion.height = height;
  conversion.pixelFormat = peer.pixels;
  conversion.outputFormat = peer.format;
  conversion.threads = static_cast<int>(state.range(2));
  // About the same work at every size.
  conversion.frames = std::clamp(60 * 1920 * 1080 / (conversion.width * height), 15, 240);
  for (auto _ : state) {
    const std::optional<double> ms = bench::FfmpegMillisecondsPerFrame(conversion);
    if (!ms) {
      state.SkipWithError("ffmpeg is not on PATH or refused the conversion");
      break;
    }
    state.SetIterationTime(*ms / 1e3);
  }
}
BENCHMARK(BM_Ffmpeg)
    ->ArgNames({"size", "peer", "threads"})
    ->ArgsProduct({{480, 1080, 2160}, benchmark::CreateDenseRange(0, 5, 1), {1, kThreads}})
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

std::string Format(const char* pattern, int height) {
  char name[128];
  std::snprintf(name, sizeof(name), pattern, height);
  return name;
}

std::optional<double> Ratio(std::optional<double> a, std::optional<double> b) {
  if (!a || !b || *b <= 0) return std::nullopt;
  return *a / *b;
}

// Every pass of one size beside memcpy of that size's frame and ffmpeg.
void PrintSize(const bench::MedianReporter& reporter, int height) {
  const std::optional<double> copy = reporter.Milliseconds("BM_FrameMemcpy/size:" + std::to_string(height));
  if (!copy) return;
  std::printf("\n%d x %d: memcpy of the frame %.3f ms (median)\n", WidthOf(height), height, *copy);
  std::printf("%-32s %9s %8s %9s %8s %10s %10s %10s\n", "pass", "1 thread", "x memcpy", "4 threads", "x memcpy",
              "ffmpeg 1", "ffmpeg 4", "ffmpeg4/us4");
  auto row = [&](const std::string& label, const std::string& name, const Peer* peer, int peerIndex) {
    const std::optional<double> one = reporter.Milliseconds(name + "/threads:1");
    const std::optional<double> four = reporter.Milliseconds(name + "/threads:" + std::to_string(kThreads));
    if (!one && !four) return;
    std::optional<double> ffOne, ffFour;
    if (peer != nullptr) {
      const std::string prefix =
          "BM_Ffmpeg/size:" + std::to_string(height) + "/peer:" + std::to_string(peerIndex) + "/threads:";
      ffOne = reporter.Milliseconds(prefix + "1");
      ffFour = reporter.Milliseconds(prefix + std::to_string(kThreads));
    }
    std::printf("%-32s %s %s %s %s %s %s %s\n", label.c_str(), bench::Figure(one, 9, 3).c_str(),
                bench::Figure(Ratio(one, copy), 8, 2).c_str(), bench::Figure(four, 9, 3).c_str(),
                bench::Figure(Ratio(four, copy), 8, 2).c_str(), bench::Figure(ffOne, 10, 3).c_str(),
                bench::Figure(ffFour, 10, 3).c_str(), bench::Figure(Ratio(ffFour, four), 10, 2).c_str());
  };
  auto peerOf = [&](const std::string& name, int& index) -> const Peer* {
    for (std::size_t i = 0; i < std::size(kPeers); ++i)
      if (Format(kPeers[i].pass, height) == name) {
        index = static_cast<int>(i);
        return &kPeers[i];
      }
    return nullptr;
  };
  for (int mode : {0, 1, 2, 4, 5}) {
    const std::string name = "BM_Compose/size:" + std::to_string(height) + "/mode:" + std::to_string(mode);
    int index = 0;
    const Peer* peer = peerOf(name, index);
    row("mode " + std::to_string(mode) + (peer ? std::string(" (") + peer->format + ")" : ""), name, peer, index);
  }
  for (std::size_t c = 1; c < kStereoCompositions.size(); ++c) {
    const std::string name =
        "BM_ComposeComposition/size:" + std::to_string(height) + "/composition:" + std::to_string(c);
    int index = 0;
    const Peer* peer = peerOf(name, index);
    row(std::string(CompositionName(kStereoCompositions[c])) + (peer ? std::string(" (") + peer->format + ")" : ""),
        name, peer, index);
  }
}

// Milliseconds per million pixels of each pass at each size: the cost
// should grow no faster than the pixel count.
void PrintGrowth(const bench::MedianReporter& reporter) {
  std::printf("\nms per megapixel (4 threads)    %10s %10s %10s\n", "640x480", "1920x1080", "3840x2160");
  auto line = [&](const std::string& label, const char* pattern) {
    std::printf("%-32s", label.c_str());
    for (int height : kSizes) {
      const double megapixels = WidthOf(height) * height / 1e6;
      const std::optional<double> ms = reporter.Milliseconds(Format(pattern, height));
      std::printf(" %s", bench::Figure(ms ? std::optional<double>(*ms / megapixels) : std::nullopt, 10, 3).c_str());
    }
    std::printf("\n");
  };
  line("memcpy", "BM_FrameMemcpy/size:%d");
  const std::string threads = "/threads:" + std::to_string(kThreads);
  for (int mode : {0, 1, 2, 4, 5})
    line("mode " + std::to_string(mode), ("BM_Compose/size:%d/mode:" + std::to_string(mode) + threads).c_str());
  for (std::size_t c = 1; c < kStereoCompositions.size(); ++c)
    line(std::string(CompositionName(kStereoCompositions[c])),
         ("BM_ComposeComposition/size:%d/composition:" + std::to_string(c) + threads).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::MedianReporter reporter(bench::MedianReporter::Clock::kReal);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  Bench::Close();
  for (int height : kSizes) PrintSize(reporter, height);
  PrintGrowth(reporter);
  const std::optional<double> cursor = reporter.Milliseconds("BM_DrawCursor/mode:0");
  const std::optional<double> pages = reporter.Milliseconds("BM_Compose/size:1080/mode:3/threads:1");
  std::printf("\n1920 x 1080: page building %s ms, cursor draw (mono) %s ms (the flip cycle: flip_bench)\n",
              bench::Figure(pages, 0, 3).c_str(), bench::Figure(cursor, 0, 4).c_str());
  return 0;
}
