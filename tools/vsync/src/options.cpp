/*
 * Turns the arguments and the optional rate setting into an Options value, or into a sentence
 * saying what was wrong. The rate is settled in layers: the built-in default, then the setting,
 * then --rate, each replacing the one before. Arguments are taken from left to right; the first
 * bad one ends the parse, and a repeated option keeps its last value.
 */
#include <vsync/options.h>

#include <vsync/flip_event_source.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace vsync {
namespace {

// The whole of `text` as a finite number; nothing for trailing characters,
// an empty text or an overflow.
std::optional<double> ParseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod accepts "inf" and "nan" without an error, so isfinite has to refuse them; "12x" fails
  // because `end` stops at the x, and "1e999" because errno becomes ERANGE.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// `origin` opens the error sentence, so the user can tell a bad setting from a bad option.
std::optional<double> ParseRate(const std::string& text, const char* origin, std::string* error) {
  const auto rate = ParseNumber(text);
  if (!rate || !IsValidRate(*rate)) {
    *error = std::string(origin) + " \"" + text + "\" is not a rate above 0 and at most 10000";
    return std::nullopt;
  }
  return rate;
}

// The value of "--name=value" when `argument` has that form.
std::optional<std::string> ValueOf(std::string_view argument, std::string_view name) {
  // The size test comes first so that the index of '=' exists. "--rate=60" gives "60" and
  // "--rate=" an empty string, while a bare "--rate" gives nothing and ends up as an unknown
  // argument.
  if (argument.size() <= name.size() || argument.substr(0, name.size()) != name || argument[name.size()] != '=')
    return std::nullopt;
  return std::string(argument.substr(name.size() + 1));
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments,
                                    const std::optional<std::string>& rateSetting, std::string* error) {
  std::string ignored;
  // From here on, errors can be written without a null check.
  if (error == nullptr) error = &ignored;
  Options options;
  options.rate = kDefaultEyeImagesPerSecond;
  // The setting is checked before the arguments, so a bad one fails the parse even when a valid
  // --rate or --help follows.
  if (rateSetting) {
    const auto rate = ParseRate(*rateSetting, "DUOPANEL_VSYNC_RATE", error);
    if (!rate) return std::nullopt;
    options.rate = *rate;
  }
  for (const std::string& argument : arguments) {
    if (argument == "--both") {
      options.both = true;
    } else if (argument == "--no-wait") {
      options.waitForEvents = false;
    } else if (argument == "--device") {
      options.device = true;
    } else if (auto log = ValueOf(argument, "--device-log")) {
      if (log->empty()) {
        *error = "--device-log needs a file name";
        return std::nullopt;
      }
      // Naming a log file turns the device on by itself, whether or not --device is given.
      options.device = true;
      options.deviceLog = *log;
    } else if (argument == "--help" || argument == "-h") {
      // Parsing goes on after --help, so a bad argument later in the line still fails.
      options.help = true;
    } else if (auto rate = ValueOf(argument, "--rate")) {
      const auto value = ParseRate(*rate, "--rate", error);
      if (!value) return std::nullopt;
      options.rate = *value;
    } else if (auto seconds = ValueOf(argument, "--seconds")) {
      const auto value = ParseNumber(*seconds);
      // 31536000 is 365 * 24 * 3600 seconds. ParseNumber has already refused NaN, which would slip
      // through both comparisons.
      if (!value || *value <= 0 || *value > 31536000) {
        *error = "--seconds \"" + *seconds + "\" is not a time above 0 and at most a year";
        return std::nullopt;
      }
      options.seconds = *value;
    } else {
      *error = "unknown argument \"" + argument + "\"";
      return std::nullopt;
    }
  }
  return options;
}

std::string Usage() {
  return "usage: duopanel-vsync [--rate=N] [--both] [--seconds=S] [--no-wait] [--device] [--device-log=FILE]\n"
         "Signals RIGHTFLIPEVENT and LEFTFLIPEVENT in turn, as a video synchronisation driver does.\n"
         "  --rate=N     eye images a second, both eyes counted (default DUOPANEL_VSYNC_RATE, else 120)\n"
         "  --both       leave both events signalled\n"
         "  --seconds=S  stop after S seconds (default: until interrupted)\n"
         "  --no-wait    fail when the events do not exist yet (default: wait for them)\n"
         "  --device     also answer as the video-sync device \\\\.\\SXGATE\n"
         "  --device-log=FILE  as --device, appending each call the device gets to FILE\n";
}

}  // namespace vsync
