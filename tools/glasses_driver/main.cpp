// vireo-driver: the Vireo shutter-glasses driver, or the Duoview driver.
//
//   vireo-driver [--duoview] [--verbose] [on|off]
//
// Keeps the glasses' configuration in the key "SOFTWARE\Lumadex\Vireo Stereo
// Driver\" of HKEY_CURRENT_USER (creating it, with defaults, on the first
// start) and serves the commands that programs send to its hidden window
// "Vireo Stereo Driver" of class "TStereoControl" until it is told to exit or
// receives SIGTERM. "on" or "off" switches the glasses at start; without either they
// keep the recorded state. Only one driver of each kind runs at a time: the
// first holds a lock on its key for as long as it runs, and a second one
// says so and stops. --verbose says on stderr what the driver does (so does
// DUOPANEL_DEBUG=1); otherwise it says only why it could not start.
//
// --duoview makes it the Duoview driver instead: the window is titled
// "Duoview Desk" (same class) and the configuration is in the key
// "SOFTWARE\Nura\Duoview Desk\", with the same values and commands. The
// helper shutctl.exe never starts this one.
#include "commands.h"
#include "configuration.h"
#include "driver_window.h"
#include "identity.h"
#include "instance_lock.h"
#include "log.h"
#include "termination_signals.h"

#include <vireo/protocol.h>

#include <win32/shared_windows.h>
#include <win32/window.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Options {
  const vireo::Identity* identity = &vireo::kVireoDriver;
  std::optional<bool> glassesOn;  // the state to start in, when given
  bool verbose = false;
};

// Each argument at most once, in either order.
std::optional<Options> ParseArguments(int argc, char** argv) {
  Options options;
  bool identityGiven = false;
  for (int i = 1; i < argc; ++i) {
    const bool isState = std::strcmp(argv[i], "on") == 0 || std::strcmp(argv[i], "off") == 0;
    if (std::strcmp(argv[i], "--duoview") == 0 && !identityGiven) {
      options.identity = &vireo::kDuoviewDriver;
      identityGiven = true;
    } else if (std::strcmp(argv[i], "--verbose") == 0 && !options.verbose) {
      options.verbose = true;
    } else if (isState && !options.glassesOn) {
      options.glassesOn = std::strcmp(argv[i], "on") == 0;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// Opens the configuration, writing the defaults of what is missing.
bool PrepareConfiguration(const Options& options) {
  try {
    const vireo::Configuration checked(*options.identity);  // opening it is all
    return true;
  } catch (const ERegistryException& error) {
    vireo::LogFailure("cannot start: " + error.Message());
    return false;
  }
}

// Switches the glasses as asked at start.
bool ApplyStartState(const Options& options) {
  try {
    vireo::Configuration config(*options.identity);
    if (options.glassesOn) config.SetFlag("Active", *options.glassesOn);
    vireo::Log(std::string("configuration in HKEY_CURRENT_USER\\") + options.identity->configKey + "; glasses " +
               (config.Flag("Active") ? "on" : "off"));
    return true;
  } catch (const ERegistryException& error) {
    vireo::LogFailure("cannot start: " + error.Message());
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread exists, so that every thread leaves them to the watcher.
  vireo::BlockTerminationSignals();

  const auto options = ParseArguments(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: %s [--duoview] [--verbose] [on|off]\n"
                 "  --duoview  run as the Duoview driver (window \"%s\", key HKEY_CURRENT_USER\\%s)\n"
                 "  --verbose  say on stderr what the driver does (also with DUOPANEL_DEBUG=1)\n"
                 "  on, off    switch the glasses at start (default: as recorded)\n",
                 argv[0], vireo::kDuoviewDriver.windowTitle, vireo::kDuoviewDriver.configKey);
    return kExitUsage;
  }
  vireo::SetLogName(options->identity->logName);
  if (options->verbose) vireo::SetVerbose();

  // Before the registry is touched: a start held up there still ends on a
  // signal.
  vireo::TerminationWatch watch;
  if (!watch.Running()) {
    vireo::LogFailure("cannot start: no thread to watch for termination signals");
    return kExitFailure;
  }
  std::string problem;
  const auto lock = vireo::InstanceLock::Take(*options->identity, problem);
  if (!lock) {
    vireo::LogFailure("cannot start: " + problem + "; this one stops");
    return kExitFailure;
  }
  win32::EnableRemoteWindows();
  if (FindWindowA(vireo::kWindowClass, options->identity->windowTitle)) {
    vireo::LogFailure("another driver is already running; this one stops");
    return kExitFailure;
  }
  if (!PrepareConfiguration(*options)) return kExitFailure;
  // From here on the driver changes what it serves: a signal lets it finish
  // starting and then shut down as it always does.
  watch.DeferToWindow();
  if (!ApplyStartState(*options)) return kExitFailure;

  vireo::DriverWindow window(*options->identity);
  if (!window.IsOpen()) {
    vireo::LogFailure("cannot start: the driver window cannot be created and shared");
    return kExitFailure;
  }
  watch.Attach(window.Handle());
  vireo::Log("ready");
  const int status = window.Run();
  watch.Stop();  // before the window goes
  return status;
}
