// Speed of the compositions chosen beside the stereo modes, on two 1920 x
// 1080 eye views (32 bits): the row work that makes one frame of each, set
// beside a memcpy of the frame measured in the same run, and beside the
// equivalent filters of ffmpeg's stereo3d (arcd, agmd, aybd, arch, arcg,
// icl, chl, sbs2l, ab2l) run single-threaded, when an ffmpeg program is on
// PATH. The ratios are printed at the end.
//
// ffmpeg's cost per frame is measured outside this process (bench_report.h):
// the same generated side-by-side input goes through ffmpeg twice, once
// with the filter and once without it, and the difference of the processor
// time the two runs took, per frame, is the filter's. Processor time (here
// and for the compositions) keeps the figures steady on a machine that is
// busy with other work.
#include <benchmark/benchmark.h>

#include <presenter/compositions.h>

#include "bench_report.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kFfmpegFrames = 120;

struct Views {
  std::vector<std::uint32_t> left, right, frame;
  Views()
      : left(static_cast<std::size_t>(kWidth) * kHeight),
        right(left.size()),
        frame(left.size()) {
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < left.size(); ++i) {
      state = state * 1664525u + 1013904223u;
      left[i] = state >> 8;
      right[i] = (state ^ 0x5A5A5Au) >> 8;
    }
  }
  static Views& Get() {
    static Views views;
    return views;
  }
};

void BM_FrameMemcpy(benchmark::State& state) {
  Views& views = Views::Get();
  const std::size_t bytes = views.frame.size() * sizeof(std::uint32_t);
  for (auto _ : state) {
    std::memcpy(views.frame.data(), views.left.data(), bytes);
    benchmark::DoNotOptimize(views.frame.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_ComposeViews(benchmark::State& state) {
  Views& views = Views::Get();
  const StereoComposition composition = kStereoCompositions[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(CompositionName(composition)));
  const PixelRows left{views.left.data(), kWidth}, right{views.right.data(), kWidth},
      frame{views.frame.data(), kWidth};
  for (auto _ : state) {
    ComposeViews(composition, left, right, frame, kWidth, kHeight, 0x808080);
    benchmark::DoNotOptimize(views.frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeViews)
    ->ArgName("composition")
    ->DenseRange(1, static_cast<int>(kStereoCompositions.size()) - 1)
    ->Unit(benchmark::kMillisecond)->Repetitions(5);

// ffmpeg's stereo3d output format for each composition, in its order.
const char* FfmpegFormatOf(StereoComposition composition) {
  switch (composition) {
    case StereoComposition::kDuboisRedCyan: return "arcd";
    case StereoComposition::kDuboisGreenMagenta: return "agmd";
    case StereoComposition::kDuboisAmberBlue: return "aybd";
    case StereoComposition::kHalfColour: return "arch";
    case StereoComposition::kGrey: return "arcg";
    case StereoComposition::kColumns: return "icl";
    case StereoComposition::kCheckerboard: return "chl";
    case StereoComposition::kHalfLeftRight: return "sbs2l";
    case StereoComposition::kHalfOverUnder: return "ab2l";
    case StereoComposition::kNone: break;
  }
  return nullptr;
}

void BM_Ffmpeg(benchmark::State& state) {
  const StereoComposition composition = kStereoCompositions[static_cast<std::size_t>(state.range(0))];
  const std::string format = FfmpegFormatOf(composition);
  state.SetLabel(std::string(CompositionName(composition)) + " = stereo3d sbsl:" + format);
  bench::FfmpegConversion conversion;
  conversion.width = kWidth;
  conversion.height = kHeight;
  // The anaglyphs take 24-bit pixels; the others are given the 32-bit
  // pixels the compositions work on.
  conversion.pixelFormat = format[0] == 'a' && format != "ab2l" ? "rgb24" : "rgb0";
  conversion.outputFormat = format;
  conversion.frames = kFfmpegFrames;
  for (auto _ : state) {
    const std::optional<double> ms = bench::FfmpegMillisecondsPerFrame(conversion);
    if (!ms) {
      state.SkipWithError("ffmpeg is not installed or refused the filter");
      break;
    }
    state.SetIterationTime(*ms / 1e3);
  }
}
BENCHMARK(BM_Ffmpeg)
    ->ArgName("composition")
    ->DenseRange(1, static_cast<int>(kStereoCompositions.size()) - 1)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::MedianReporter reporter(bench::MedianReporter::Clock::kProcessor);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const std::optional<double> copy = reporter.Milliseconds("BM_FrameMemcpy");
  if (!copy) return 0;
  std::printf("\nmemcpy of the %d x %d frame: %.3f ms (median)\n", kWidth, kHeight, *copy);
  std::printf("%-22s %10s %8s %12s %12s\n", "composition", "ours ms", "x memcpy", "ffmpeg ms", "ffmpeg/ours");
  for (std::size_t i = 1; i < kStereoCompositions.size(); ++i) {
    const std::string arg = "composition:" + std::to_string(i);
    const std::optional<double> ours = reporter.Milliseconds("BM_ComposeViews/" + arg);
    if (!ours) continue;
    const std::optional<double> theirs = reporter.Milliseconds("BM_Ffmpeg/" + arg);
    std::printf("%-22s %10.3f %8.2f %s %s\n", std::string(CompositionName(kStereoCompositions[i])).c_str(), *ours,
                *ours / *copy, bench::Figure(theirs, 12, 3).c_str(),
                bench::Figure(theirs ? std::optional<double>(*theirs / *ours) : std::nullopt, 12, 2).c_str());
  }
  return 0;
}
