// Speed of the compositions chosen beside the stereo modes, on two 1920 x
// 1080 eye views (32 bits): the row work that makes one frame of each, set
// beside a memcpy of the frame measured in the same run, and beside the
// equivalent filters of ffmpeg's stereo3d (arcd, agmd, aybd, arch, arcg,
// icl, chl, sbs2l, ab2l) run single-threaded, when an ffmpeg program is on
// PATH. The ratios are printed at the end.
//
// ffmpeg's cost per frame is measured outside this process: the same
// generated side-by-side input goes through ffmpeg twice, once with the
// filter and once without it, and the difference of the processor time the
// two runs took, per frame, is the filter's. Processor time (here and for
// the compositions) keeps the figures steady on a machine that is busy with
// other work.
#include <benchmark/benchmark.h>

#include <presenter/compositions.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern char** environ;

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

// Runs ffmpeg over kFfmpegFrames generated side-by-side frames with the
// filter chain `filters` (argv, no shell); the processor seconds it took,
// or a negative number when it did not run.
double RunFfmpeg(const std::string& filters) {
  const std::string source = "testsrc2=size=" + std::to_string(2 * kWidth) + "x" + std::to_string(kHeight) +
                             ":rate=25,format=rgb24";
  std::vector<std::string> arguments{"ffmpeg", "-v", "error", "-nostdin", "-threads", "1",
                                     "-filter_threads", "1", "-f", "lavfi", "-i", source,
                                     "-frames:v", std::to_string(kFfmpegFrames), "-vf", filters,
                                     "-f", "null", "-"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_Ffmpeg(benchmark::State& state) {
  const StereoComposition composition = kStereoCompositions[static_cast<std::size_t>(state.range(0))];
  const std::string format = FfmpegFormatOf(composition);
  state.SetLabel(std::string(CompositionName(composition)) + " = stereo3d sbsl:" + format);
  for (auto _ : state) {
    const double with = RunFfmpeg("format=rgb24,stereo3d=sbsl:" + format);
    const double without = RunFfmpeg("format=rgb24");
    if (with < 0 || without < 0) {
      state.SkipWithError("ffmpeg is not installed or refused the filter");
      break;
    }
    state.SetIterationTime(std::max(0.0, with - without) / kFfmpegFrames);
  }
}
BENCHMARK(BM_Ffmpeg)
    ->ArgName("composition")
    ->DenseRange(1, static_cast<int>(kStereoCompositions.size()) - 1)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

// Prints as usual and keeps each benchmark's median milliseconds: processor
// time, or for ffmpeg the time it reported by hand.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      const double unit = run.time_unit == benchmark::kMillisecond ? 1.0
                          : run.time_unit == benchmark::kMicrosecond ? 1e-3
                                                                     : 1e-6;
      const bool manual = run.run_name.time_type.find("manual") != std::string::npos;
      milliseconds[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
          (manual ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime()) * unit;
    }
  }
  std::map<std::string, double> milliseconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto copy = reporter.milliseconds.find("BM_FrameMemcpy");
  if (copy == reporter.milliseconds.end()) return 0;
  std::printf("\nmemcpy of the %d x %d frame: %.3f ms (median)\n", kWidth, kHeight, copy->second);
  std::printf("%-22s %10s %8s %12s %10s\n", "composition", "ours ms", "x memcpy", "ffmpeg ms", "ffmpeg/ours");
  for (std::size_t i = 1; i < kStereoCompositions.size(); ++i) {
    const std::string arg = "composition:" + std::to_string(i);
    const auto ours = reporter.milliseconds.find("BM_ComposeViews/" + arg);
    if (ours == reporter.milliseconds.end()) continue;
    const auto theirs = reporter.milliseconds.find("BM_Ffmpeg/" + arg);
    std::printf("%-22s %10.3f %8.2f", std::string(CompositionName(kStereoCompositions[i])).c_str(), ours->second,
                ours->second / copy->second);
    if (theirs != reporter.milliseconds.end())
      std::printf(" %12.3f %10.2f\n", theirs->second, theirs->second / ours->second);
    else
      std::printf(" %12s\n", "-");
  }
  return 0;
}
