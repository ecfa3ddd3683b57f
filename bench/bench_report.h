// What the benchmark programs share: a reporter that keeps each
// benchmark's median, and a run of ffmpeg's stereo3d filter measured from
// outside, so that a program can print its figures beside memcpy and
// beside ffmpeg at the end of the run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Prints as usual and keeps the median milliseconds of every benchmark
// that ran with repetitions, under its name without the repetition and
// time suffixes ("BM_Compose/size:1080/mode:1/threads:4"). Manual time is
// kept as reported; otherwise real time or processor time as chosen.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  enum class Clock { kReal, kProcessor };
  explicit MedianReporter(Clock clock) : clock_(clock) {}

  void ReportRuns(const std::vector<Run>& runs) override;
  std::optional<double> Milliseconds(const std::string& name) const;

 private:
  Clock clock_;
  std::map<std::string, double> milliseconds_;
};

// One ffmpeg conversion from a generated side-by-side source of two
// `width` x `height` eyes in `pixelFormat` through stereo3d to
// `outputFormat` (its name in stereo3d: irl, ab2l, arcc, ...).
struct FfmpegConversion {
  int width = 0;
  int height = 0;
  std::string pixelFormat = "rgb0";
  std::string outputFormat;
  int threads = 1;  // filter and codec threads; 0 lets ffmpeg choose
  int frames = 60;
};

// The filter's milliseconds per frame: the same source run with and
// without the filter, the difference per frame. With one thread the
// processor time the runs took is compared (steady on a busy machine),
// with more the elapsed time. Nothing when ffmpeg is not on PATH or
// refuses the conversion. The program is started with an argument vector.
std::optional<double> FfmpegMillisecondsPerFrame(const FfmpegConversion& conversion);

// "  12.345" or "       -" for a missing figure, `width` wide.
std::string Figure(std::optional<double> value, int width, int decimals);

}  // namespace bench
