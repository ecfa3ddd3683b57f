/*
 * Gathers the figures a benchmark program prints after its run: medians picked out of the
 * library's reports, and the cost of an ffmpeg filter timed in child processes. ReportRuns fills a
 * map that Milliseconds reads, so lookups find something only after the benchmarks have reported.
 * FfmpegMillisecondsPerFrame calls RunFfmpeg twice and subtracts the two costs. A figure that
 * could not be had travels as an empty optional, which Figure prints as a dash.
 */
#include "bench_report.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

extern char** environ;

namespace bench {

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
    // Adjusted times come in the run's own unit, so this factor brings them to milliseconds: 2500
    // microseconds * 1e-3 = 2.5. The last branch is nanoseconds.
    const double unit = run.time_unit == benchmark::kMillisecond   ? 1.0
                        : run.time_unit == benchmark::kMicrosecond ? 1e-3
                        : run.time_unit == benchmark::kSecond      ? 1e3
                                                                   : 1e-6;
    const bool manual = run.run_name.time_type.find("manual") != std::string::npos;
    // Manual time is reported as real time, so the chosen clock must not apply to it.
    const double value =
        manual || clock_ == Clock::kReal ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
    milliseconds_[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
        value * unit;
  }
}

std::optional<double> MedianReporter::Milliseconds(const std::string& name) const {
  const auto found = milliseconds_.find(name);
  if (found == milliseconds_.end()) return std::nullopt;
  return found->second;
}

namespace {

struct Spent {
  double processorSeconds = 0;
  double elapsedSeconds = 0;
};

// One ffmpeg run over the generated source with the filter chain
// `filters`; nothing when it did not run or failed.
std::optional<Spent> RunFfmpeg(const FfmpegConversion& c, const std::string& filters) {
  const std::string source = "color=c=0x406080:size=" + std::to_string(2 * c.width) + "x" +
                             std::to_string(c.height) + ":rate=25,format=" + c.pixelFormat;
  const std::string threads = std::to_string(c.threads);
  // The null muxer discards the frames, so no encoder or disk adds to the cost.
  std::vector<std::string> arguments{"ffmpeg", "-v", "error", "-nostdin", "-threads", threads,
                                     "-filter_threads", threads, "-f", "lavfi", "-i", source,
                                     "-frames:v", std::to_string(c.frames), "-vf", filters,
                                     "-f", "null", "-"};
  std::vector<char*> argv;
  // argv points into the strings' own buffers; `arguments` must not change or go away before the
  // spawn.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "ffmpeg", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child, so an earlier ffmpeg run does not leak into the
  // figure.
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  const auto end = std::chrono::steady_clock::now();
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return Spent{seconds(usage.ru_utime) + seconds(usage.ru_stime), std::chrono::duration<double>(end - start).count()};
}

}  // namespace

std::optional<double> FfmpegMillisecondsPerFrame(const FfmpegConversion& c) {
  const std::string plain = "format=" + c.pixelFormat;
  const std::optional<Spent> with = RunFfmpeg(c, plain + ",stereo3d=sbsl:" + c.outputFormat);
  const std::optional<Spent> without = RunFfmpeg(c, plain);
  if (!with || !without) return std::nullopt;
  // Start-up, source and pixel format conversion occur in both runs and cancel out. With 1.5 s
  // against 0.9 s over 120 frames the filter costs 0.6 * 1000 / 120 = 5 ms.
  const double seconds = c.threads == 1 ? with->processorSeconds - without->processorSeconds
                                        : with->elapsedSeconds - without->elapsedSeconds;
  // Noise can make the run with the filter the cheaper one; such a difference counts as 0.
  // `frames` must not be 0.
  return std::max(0.0, seconds) * 1e3 / c.frames;
}

std::string Figure(std::optional<double> value, int width, int decimals) {
  char text[64];
  if (value) {
    std::snprintf(text, sizeof(text), "%*.*f", width, decimals, *value);
  } else {
    std::snprintf(text, sizeof(text), "%*s", width, "-");
  }
  return text;
}

}  // namespace bench
