// duopanel-vsync: the video-synchronisation stand-in as a program of its own.
//
// It opens the flip events that a running stereo presenter created (waiting
// for them unless told not to) and signals them until it is interrupted
// (SIGINT, SIGTERM, SIGHUP) or its time is up. See vsync/options.h for the
// command line.
#include <vsync/flip_event_source.h>
#include <vsync/options.h>
#include <vsync/sync_device.h>

#include <win32/error.h>
#include <win32/settings.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kRetryInterval = std::chrono::milliseconds(100);

// The stop signals are blocked and taken with sigtimedwait, so a signal
// can never arrive in the middle of an announcement.
sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

// Sleeps up to `span`, at most until `deadline`; true when a stop signal
// came or the deadline has passed.
bool SleepOrStop(const sigset_t& signals, Clock::duration span, std::optional<Clock::time_point> deadline) {
  if (deadline) {
    const auto left = *deadline - Clock::now();
    if (left <= Clock::duration::zero()) return true;
    if (left < span) span = left;
  }
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(span).count();
  const timespec timeout{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  if (sigtimedwait(&signals, nullptr, &timeout) > 0) return true;
  return deadline && Clock::now() >= *deadline;
}

void WaitForStop(const sigset_t& signals, std::optional<Clock::time_point> deadline) {
  while (!SleepOrStop(signals, std::chrono::seconds(1), deadline)) {
  }
}

// The events, once some program has created them. Nothing when stopped
// first, or, with `failed` set, when they cannot be opened.
std::optional<vsync::FlipEvents> OpenEvents(const vsync::Options& options, const sigset_t& signals,
                                            std::optional<Clock::time_point> deadline, bool* failed) {
  *failed = false;
  bool told = false;
  for (;;) {
    std::string error;
    DWORD code = 0;
    vsync::FlipEvents events = vsync::FlipEvents::Open(&error, &code);
    if (events.Valid()) return events;
    if (code != ERROR_FILE_NOT_FOUND || !options.waitForEvents) {
      std::fprintf(stderr, "duopanel-vsync: %s\n", error.c_str());
      *failed = true;
      return std::nullopt;
    }
    if (!told) {
      std::fprintf(stderr, "duopanel-vsync: waiting for a program to create the flip events\n");
      told = true;
    }
    if (SleepOrStop(signals, kRetryInterval, deadline)) return std::nullopt;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  const auto options = vsync::ParseOptions(arguments, win32::settings::String("DUOPANEL_VSYNC_RATE"), &error);
  if (!options) {
    std::fprintf(stderr, "duopanel-vsync: %s\n%s", error.c_str(), vsync::Usage().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(vsync::Usage().c_str(), stdout);
    return 0;
  }

  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before any thread starts, so all inherit it
  std::optional<Clock::time_point> deadline;
  if (options->seconds)
    deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*options->seconds));

  // The device answers from its own thread for as long as main runs.
  std::optional<vsync::SyncDeviceServer> device;
  if (options->device) {
    device.emplace(options->deviceLog);
    if (!device->Serving()) {
      std::fprintf(stderr, "duopanel-vsync: cannot answer as the device %s\n", vsync::kSyncDeviceName);
      return 1;
    }
    std::fprintf(stderr, "duopanel-vsync: answering as the device \\\\.\\%s\n", vsync::kSyncDeviceName);
  }

  bool failed = false;
  auto events = OpenEvents(*options, signals, deadline, &failed);
  if (!events) return failed ? 1 : 0;

  if (options->both) {
    events->SignalBoth();
    std::fprintf(stderr, "duopanel-vsync: both flip events signalled\n");
    WaitForStop(signals, deadline);
    return 0;  // the events stay signalled for whoever still holds them
  }

  std::uint64_t moments = 0;
  {
    vsync::FlipEventSource source(std::move(*events), options->rate);
    std::fprintf(stderr, "duopanel-vsync: signalling %g eye images a second\n", options->rate);
    WaitForStop(signals, deadline);
    moments = source.Moments();
  }
  std::fprintf(stderr, "duopanel-vsync: %llu moments announced\n", static_cast<unsigned long long>(moments));
  return 0;
}
