// vireo-driver: the Vireo shutter-glasses driver.
//
//   vireo-driver [on|off]
//
// Keeps the glasses' configuration in the key "SOFTWARE\Lumadex\Vireo Stereo
// Driver\" of HKEY_CURRENT_USER (creating it, with defaults, on the first
// start) and serves the commands that programs send to its hidden window
// "Vireo Stereo Driver" of class "TStereoControl" until it is told to exit or
// receives SIGTERM. "on" or "off" switches the glasses at start; without either they
// keep the recorded state. Only one driver runs at a time.
#include "commands.h"
#include "configuration.h"
#include "driver_window.h"
#include "log.h"
#include "termination_signals.h"

#include <vireo/protocol.h>

#include <win32/shared_windows.h>
#include <win32/window.h>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Options {
  std::optional<bool> glassesOn;  // the state to start in, when given
};

std::optional<Options> ParseArguments(int argc, char** argv) {
  Options options;
  if (argc > 2) return std::nullopt;
  if (argc == 2) {
    if (std::strcmp(argv[1], "on") == 0) options.glassesOn = true;
    else if (std::strcmp(argv[1], "off") == 0) options.glassesOn = false;
    else return std::nullopt;
  }
  return options;
}

// Opens the configuration (writing the defaults of what is missing) and
// switches the glasses as asked.
bool PrepareConfiguration(const Options& options) {
  try {
    vireo::Configuration config;
    if (options.glassesOn) config.SetFlag("Active", *options.glassesOn);
    vireo::Log(std::string("configuration in HKEY_CURRENT_USER\\") + vireo::kConfigKey + "; glasses " +
               (config.Flag("Active") ? "on" : "off"));
    return true;
  } catch (const ERegistryException& error) {
    vireo::Log("cannot start: " + error.Message());
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread exists, so that every thread leaves them to the watcher.
  vireo::BlockTerminationSignals();

  const auto options = ParseArguments(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: %s [on|off]\n", argv[0]);
    return kExitUsage;
  }

  win32::EnableRemoteWindows();
  if (FindWindowA(vireo::kWindowClass, vireo::kWindowTitle)) {
    vireo::Log("another driver is already running; this one stops");
    return kExitFailure;
  }
  if (!PrepareConfiguration(*options)) return kExitFailure;

  vireo::DriverWindow window;
  if (!window.IsOpen()) {
    vireo::Log("cannot start: the driver window cannot be created and shared");
    return kExitFailure;
  }
  if (!vireo::CloseWindowOnTermination(window.Handle())) {
    vireo::Log("cannot start: no thread to watch for termination signals");
    return kExitFailure;
  }
  vireo::Log("ready");
  return window.Run();
}
