/*
 * Turns the window's command line into a WindowOptions value, or into one sentence about the first
 * problem met. Arguments are read left to right into flags, plain file names and a layout; rules
 * about combinations are checked after the loop, so options and files may come in any order. The
 * snapshot test reads the same raw arguments on its own and has to be asked first, because the
 * parser refuses --snapshot as an unknown argument.
 */
#include "window_options.h"

#include <host/settings.h>
#include <vsync/flip_event_source.h>

#include <charconv>
#include <string_view>

namespace pairdemo {
namespace {

// The whole text must be the number: "59.94" passes, while "60Hz" stops at the H, short of the
// end, and gives nothing. Empty text, a leading blank or a plus sign fails in from_chars.
std::optional<double> RateOf(std::string_view text) {
  double rate = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), rate);
  if (problem != std::errc{} || end != text.data() + text.size() || !vsync::IsValidRate(rate))
    return std::nullopt;
  return rate;
}

}  // namespace

std::optional<WindowOptions> ParseWindowOptions(const std::vector<std::string>& arguments, std::string* error) {
  // Lets each check report and leave in one return statement; a null `error` only drops the
  // sentence.
  auto fail = [error](std::string sentence) -> std::optional<WindowOptions> {
    if (error) *error = std::move(sentence);
    return std::nullopt;
  };
  WindowOptions options;
  // One eye image for each frame the window shows: at any other rate the
  // window's frames would catch the eyes unevenly, and at twice its rate
  // (the stand-in's own default) possibly always the same eye.
  options.vsyncRate = host::FrameRate();
  // Needed because vsyncRate already holds a default, so its value cannot tell whether the user
  // gave a rate.
  bool rateGiven = false;
  std::vector<std::string> files;
  std::optional<photos::PairLayout> layout;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // A lone "-" counts as a file name. Any other name that begins with a dash needs a path in
    // front, such as ./-a.bmp.
    if (!argument.starts_with("-") || argument == "-") {
      files.emplace_back(argument);
    } else if (argument == "--layout" || argument.starts_with("--layout=")) {
      std::string_view value;
      if (argument == "--layout") {
        if (i + 1 >= arguments.size()) return fail("--layout needs a value");
        // Takes the next argument whatever it looks like, and moves `i` on so that the loop does
        // not read the value again as a file.
        value = arguments[++i];
      } else {
        value = argument.substr(std::string_view("--layout=").size());
      }
      layout = photos::LayoutByName(value);
      if (!layout) return fail("--layout: '" + std::string(value) + "' is not left-right, right-left or over-under");
    } else if (argument == "--help" || argument == "-h") {
      // Parsing goes on, so a bad argument after --help still fails.
      options.help = true;
    } else if (argument == "--no-vsync") {
      options.runVsync = false;
    } else if (argument == "--vsync-rate" || argument.starts_with("--vsync-rate=")) {
      std::string_view value;
      if (argument == "--vsync-rate") {
        if (i + 1 >= arguments.size()) return fail("--vsync-rate needs a value");
        value = arguments[++i];
      } else {
        value = argument.substr(std::string_view("--vsync-rate=").size());
      }
      const auto rate = RateOf(value);
      if (!rate)
        return fail("--vsync-rate: '" + std::string(value) + "' is not a rate above 0 and at most " +
                    std::to_string(static_cast<int>(vsync::kMaxEyeImagesPerSecond)));
      options.vsyncRate = *rate;
      rateGiven = true;
    } else {
      return fail("unknown argument '" + std::string(argument) + "'");
    }
  }
  if (rateGiven && !options.runVsync) return fail("--vsync-rate and --no-vsync exclude each other");
  if (files.size() > 2) return fail("give one stereo file or two picture files, not " + std::to_string(files.size()));
  if (layout && files.size() != 1) return fail("--layout goes with one picture file");
  // Either the two eye files or the single file is filled, never both; with no files `photo` stays
  // empty.
  if (files.size() == 2) options.photo = PhotoSource{files[0], files[1], {}, {}};
  if (files.size() == 1) {
    if (!layout && !photos::IsStereoFileName(files[0]))
      return fail("'" + files[0] + "' is not an .mpo or .jps file; give its --layout, or a LEFT and a RIGHT file");
    options.photo = PhotoSource{{}, {}, files[0], layout};
  }
  return options;
}

bool WantsSnapshot(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments)
    if (argument == "--snapshot" || argument.starts_with("--snapshot=")) return true;
  return false;
}

std::string WindowUsage() {
  return "  pairdemo [--vsync-rate N | --no-vsync] [LEFT RIGHT | FILE.mpo | FILE.jps]\n"
         "      Shows the demo form with the stereo pair: two pictures (BMP, PNG or JPEG),\n"
         "      one stereo file, or left.bmp and right.bmp from the current folder.\n"
         "      --layout left-right|right-left|over-under FILE   one picture holding both eyes\n"
         "      --vsync-rate N   eye images a second the built-in video synchronisation\n"
         "                       announces (both eyes counted; default: the window's\n"
         "                       frame rate, DUOPANEL_HOST_RATE or 60)\n"
         "      --no-vsync       leave the flip events to another program\n";
}

}  // namespace pairdemo
