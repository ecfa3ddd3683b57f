// Speed of the stereo presenter on a 1920 x 1080 control with 2000 x 1500
// eye images (32 bits): one composition pass per stereo mode and per
// composition chosen beside the modes, one stereo
// cursor draw, and one flip cycle with both flip events signalled, each set
// beside a memcpy of the frame bitmap measured in the same run (the ratios
// are printed at the end).
//
// The platform's run directory (where the named flip events live) is a
// fresh folder of this process, so the benchmark never meets the events of
// a program that runs at the same time.
#include <benchmark/benchmark.h>

#include <control/stereo_control.h>
#include <presenter/stereo.h>

#include <vcl/component_loader.h>
#include <win32/event.h>
#include <win32/kernel.h>
#include <win32/screen.h>
#include <win32/settings.h>
#include <win32/window.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// One loaded control on a screen of its size, with patterned eye images.
class Bench {
 public:
  Bench() {
    std::string folder = (std::filesystem::temp_directory_path() / "presenter-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) != nullptr) {
      run_ = folder;
      setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
      win32::settings::Reload();
    }
    win32::ResetScreen(win32::ScreenMode{kWidth, kHeight, 32, 520, 290});
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "PresenterBenchHost";
    RegisterClassA(&windowClass);
    host_ = CreateWindowExA(0, "PresenterBenchHost", "bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                            nullptr, nullptr, nullptr, nullptr);
    control_ = std::make_unique<TStereoControl>(nullptr);
    control_->SetParentWindow(host_);
    control_->SetBounds(0, 0, kWidth, kHeight);
    TComponentLoader::Load(control_.get(), [] {});
    Fill(stereo().LeftBitmap, 0x00000000);
    Fill(stereo().RightBitmap, 0x00800000);
  }
  ~Bench() {
    control_.reset();
    DestroyWindow(host_);
    std::error_code ignored;
    if (!run_.empty()) std::filesystem::remove_all(run_, ignored);
  }

  TStereo& stereo() { return *control_->Stereo; }

  static Bench& Get() {
    static Bench bench;
    return bench;
  }

 private:
  static void Fill(TBitmap* image, std::uint32_t eye) {
    for (int y = 0; y < image->Height(); ++y) {
      auto* row = static_cast<std::uint32_t*>(image->ScanLine(y));
      for (int x = 0; x < image->Width(); ++x)
        row[x] = eye | static_cast<std::uint32_t>((x * 7 + y * 3) & 0xFF) << 8 | static_cast<std::uint32_t>(x ^ y);
    }
  }

  std::filesystem::path run_;
  HWND host_ = nullptr;
  std::unique_ptr<TStereoControl> control_;
};

void BM_FrameMemcpy(benchmark::State& state) {
  TBitmap* frame = Bench::Get().stereo().FrameBitmap();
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
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// One composition pass (and its presentation) in `mode`, stereo output on.
void BM_Compose(benchmark::State& state) {
  TStereo& stereo = Bench::Get().stereo();
  stereo.SetCompositionThreads(static_cast<int>(state.range(1)));
  stereo.SetMode(static_cast<int>(state.range(0)));
  stereo.SetActive(true);
  for (auto _ : state) stereo.Update(nullptr);
  stereo.SetActive(false);
}
BENCHMARK(BM_Compose)
    ->ArgNames({"mode", "threads"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 4}})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// One composition pass with a composition chosen beside the modes (its
// number in kStereoCompositions), stereo output on.
void BM_ComposeComposition(benchmark::State& state) {
  TStereo& stereo = Bench::Get().stereo();
  const StereoComposition composition = kStereoCompositions[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(CompositionName(composition)));
  stereo.SetComposition(composition);
  stereo.SetActive(true);
  for (auto _ : state) stereo.Update(nullptr);
  stereo.SetComposition(StereoComposition::kNone);
}
BENCHMARK(BM_ComposeComposition)
    ->ArgName("composition")
    ->DenseRange(1, static_cast<int>(kStereoCompositions.size()) - 1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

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

// One flip cycle (both eyes shown) with both events signalled, run on this
// thread while the flip thread idles.
void BM_FlipCycle(benchmark::State& state) {
  TStereo& stereo = Bench::Get().stereo();
  stereo.SetMode(3);
  stereo.SetActive(true);
  stereo.SetActive(false);  // keeps the surfaces and show rectangles
  HANDLE left = OpenEventA(EVENT_MODIFY_STATE, FALSE, kLeftFlipEventName);
  HANDLE right = OpenEventA(EVENT_MODIFY_STATE, FALSE, kRightFlipEventName);
  SetEvent(left);
  SetEvent(right);
  for (auto _ : state) stereo.Flip(1);
  ResetEvent(left);
  ResetEvent(right);
  CloseHandle(left);
  CloseHandle(right);
}
BENCHMARK(BM_FlipCycle)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// Prints as usual and keeps each benchmark's median milliseconds.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        const double unit = run.time_unit == benchmark::kMillisecond ? 1.0
                            : run.time_unit == benchmark::kMicrosecond ? 1e-3
                                                                       : 1e-6;
        milliseconds[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
            run.GetAdjustedRealTime() * unit;
      }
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
  for (const auto& [name, ms] : reporter.milliseconds) {
    if (name == copy->first) continue;
    std::printf("%-24s %8.3f ms  %6.2f x memcpy\n", name.c_str(), ms, ms / copy->second);
  }
  return 0;
}
