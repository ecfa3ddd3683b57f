// The command line of the stand-in program `duopanel-vsync`.
//
//   duopanel-vsync [--rate=N] [--both] [--seconds=S] [--no-wait] [--device] [--device-log=FILE]
//
// --rate=N     eye images a second, both eyes counted (default: the
//              setting DUOPANEL_VSYNC_RATE, else 120)
// --both       leave both events signalled instead of pacing them
// --seconds=S  stop after S seconds (default: run until interrupted)
// --no-wait    fail at once when no program has created the events yet
//              (default: wait until one has)
// --device     also answer as the video-sync device "\\.\SXGATE" (see
//              sync_device.h) for as long as the program runs
// --device-log=FILE  as --device, and append each call the device gets
//              to FILE
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vsync {

struct Options {
  double rate = 0;  // filled by ParseOptions
  bool both = false;
  std::optional<double> seconds;
  bool waitForEvents = true;
  bool device = false;
  std::string deviceLog;  // empty: no log file
  bool help = false;
};

// `arguments` without the program name; `rateSetting` the value of the rate
// setting, if set. Nothing on a bad argument, with a sentence in `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments,
                                    const std::optional<std::string>& rateSetting, std::string* error);

// What --help prints.
std::string Usage();

}  // namespace vsync
