/*
 * Turns a list of command-line arguments into one SnapshotOptions, or into a sentence that says
 * what is wrong. Two tables drive it: one maps a switch to its effect on the options, the other
 * maps a name to a reader that converts the value text. ParseSnapshotOptions walks the arguments
 * once, looks each name up in both and stops at the first problem. Rules that join several options
 * wait until the walk is over, so the order of the arguments doesn't matter to them.
 */
#include "snapshot_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string_view>

namespace pairdemo {
namespace {

// One failed value: the sentence that explains it, without the option name.
struct Problem {
  // Empty means success. ParseSnapshotOptions tests nothing else after a reader has run, so a
  // reader that fails has to fill it.
  std::string text;
};

// Reads the whole text as one integer. Empty text, leading spaces and a number too big for long
// long all give nullopt.
std::optional<long long> WholeNumber(std::string_view text, int base = 10) {
  long long value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars takes a minus sign but no plus, so the plus of a decimal "+5" is stepped over here.
  // A lone "+" leaves an empty range, which the next line refuses.
  if (base == 10 && first != last && *first == '+') ++first;
  if (first == last) return std::nullopt;
  const auto [end, problem] = std::from_chars(first, last, value, base);
  // from_chars stops at the first character it can't use and still reports success, so "12px" is
  // caught only by the end pointer.
  if (problem != std::errc{} || end != last) return std::nullopt;
  return value;
}

// Both bounds are inclusive. The 0 returned on failure is a placeholder: a reader may store it,
// but the filled problem ends the parse before the options are handed out. The range is tested on
// the long long, so the bounds passed in must fit an int for the final cast to be exact.
int IntIn(std::string_view text, long long low, long long high, Problem& problem) {
  const auto value = WholeNumber(text);
  if (!value) {
    problem.text = "'" + std::string(text) + "' is not a whole number";
    return 0;
  }
  if (*value < low || *value > high) {
    problem.text = std::string(text) + " is outside " + std::to_string(low) + ".." + std::to_string(high);
    return 0;
  }
  return static_cast<int>(*value);
}

bool Flag01(std::string_view text, Problem& problem) {
  if (text == "0") return false;
  if (text == "1") return true;
  problem.text = "'" + std::string(text) + "' must be 0 or 1";
  return false;
}

// Two positive numbers joined by 'x', such as 717x718.
std::optional<std::pair<int, int>> Pair(std::string_view text, char separator, bool positive) {
  // Cuts at the first separator. A second one stays in the right half and makes it unreadable:
  // "1x2x3" splits into "1" and "2x3", and the latter is no number.
  const auto cut = text.find(separator);
  if (cut == std::string_view::npos) return std::nullopt;
  const auto a = WholeNumber(text.substr(0, cut));
  const auto b = WholeNumber(text.substr(cut + 1));
  if (!a || !b) return std::nullopt;
  // With `positive` both numbers start at 1, so --size refuses "0x600". Without it the range is
  // symmetric around zero, which lets --cursor take negative coordinates.
  const long long low = positive ? 1 : -kMaxOffset;
  const long long high = positive ? win32::kMaxScanOutSide : kMaxOffset;
  if (*a < low || *a > high || *b < low || *b > high) return std::nullopt;
  return std::pair{static_cast<int>(*a), static_cast<int>(*b)};
}

// WIDTHxHEIGHTxBITS within what the desktop can be, such as 1280x1024x32.
// The physical size stays the desktop's setting (DUOPANEL_SCREEN_MM).
std::optional<win32::ScreenMode> ScreenOf(std::string_view text, Problem& problem) {
  const std::string quoted = "'" + std::string(text) + "'";
  std::optional<long long> parts[3];
  std::string_view rest = text;
  // Each turn takes the text up to the next x, so "1280x1024x32" gives 1280, 1024 and 32. When no
  // x is left the rest becomes empty, so "1280x1024" has nothing for its third part and fails
  // below.
  for (auto& part : parts) {
    const auto cut = rest.find_first_of("xX");
    part = WholeNumber(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    if (!part) break;
  }
  if (!parts[0] || !parts[1] || !parts[2] || !rest.empty()) {
    problem.text = quoted + " is not WIDTHxHEIGHTxBITS, such as 1280x1024x32";
    return std::nullopt;
  }
  const long long width = *parts[0], height = *parts[1], bits = *parts[2];
  if (width < 1 || height < 1 || width > win32::kMaxScreenSide || height > win32::kMaxScreenSide) {
    problem.text = quoted + " has a side outside 1.." + std::to_string(win32::kMaxScreenSide);
    return std::nullopt;
  }
  // The area has a limit of its own besides the one on each side; the product is formed in long
  // long.
  if (width * height > win32::kMaxScreenPixels) {
    problem.text = quoted + " has " + std::to_string(width * height) + " pixels; a desktop has at most " +
                   std::to_string(win32::kMaxScreenPixels);
    return std::nullopt;
  }
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    problem.text = quoted + " has " + std::to_string(bits) + " bits a pixel; a desktop has 8, 16, 24 or 32";
    return std::nullopt;
  }
  win32::ScreenMode mode;
  mode.width = static_cast<int>(width);
  mode.height = static_cast<int>(height);
  mode.bitsPerPixel = static_cast<int>(bits);
  return mode;
}

// 0xBBGGRR (or a decimal number) within the 24 colour bits.
TColor Color(std::string_view text, Problem& problem) {
  std::optional<long long> value;
  // The prefix is cut off because from_chars doesn't accept it in base 16: "0x0000FF" is read as
  // "0000FF", which is 255, full red in this byte order. A bare "FF" goes to the decimal branch
  // and fails.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    value = WholeNumber(text.substr(2), 16);
  else
    value = WholeNumber(text);
  if (!value || *value < 0 || *value > 0xFFFFFF) {
    problem.text = "'" + std::string(text) + "' is not a colour 0xBBGGRR (0x000000..0xFFFFFF)";
    return 0;
  }
  return static_cast<TColor>(*value);
}

// Goes by the text after the last dot, in either case: "out.v2.PNG" gives Png. A name with no dot
// or another ending gives nullopt.
std::optional<ImageFormat> FormatOfFileName(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string extension(name.substr(dot + 1));
  // std::tolower is undefined for negative values other than EOF, and a plain char can be negative
  // for non-ASCII letters, hence the unsigned char.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "png") return ImageFormat::Png;
  if (extension == "bmp") return ImageFormat::Bmp;
  return std::nullopt;
}

// Built from kStereoCompositions, so a composition added there appears in the --composition error
// sentence without a change here.
std::string CompositionNames() {
  std::string names;
  for (StereoComposition composition : kStereoCompositions) {
    if (!names.empty()) names += ", ";
    names += CompositionName(composition);
  }
  return names;
}

using ValueReader = std::function<void(SnapshotOptions&, std::string_view, Problem&)>;

// The options that take a value.
const std::map<std::string, ValueReader, std::less<>>& ValueOptions() {
  // Keys carry no dashes. The map is built on the first call and kept, so iterators from separate
  // calls to ValueOptions() can be compared. std::less<> allows lookup by string_view without
  // building a string.
  static const std::map<std::string, ValueReader, std::less<>> options = {
      {"snapshot",
       [](SnapshotOptions& o, std::string_view v, Problem& p) {
         // The Png fallback below doesn't reach the caller: a name with no known ending has filled
         // the problem by then.
         const auto format = FormatOfFileName(v);
         if (!format) p.text = "'" + std::string(v) + "' must end in .png or .bmp";
         o.output = v;
         o.format = format.value_or(ImageFormat::Png);
       }},
      {"left", [](SnapshotOptions& o, std::string_view v, Problem&) { o.leftFile = v; }},
      {"right", [](SnapshotOptions& o, std::string_view v, Problem&) { o.rightFile = v; }},
      {"pair", [](SnapshotOptions& o, std::string_view v, Problem&) { o.pairFile = v; }},
      {"layout",
       [](SnapshotOptions& o, std::string_view v, Problem& p) {
         o.layout = photos::LayoutByName(v);
         if (!o.layout) p.text = "'" + std::string(v) + "' is not left-right, right-left or over-under";
       }},
      {"composition",
       [](SnapshotOptions& o, std::string_view v, Problem& p) {
         o.composition = CompositionByName(v);
         if (!o.composition) p.text = "'" + std::string(v) + "' is not a composition (" + CompositionNames() + ")";
       }},
      {"size",
       [](SnapshotOptions& o, std::string_view v, Problem& p) {
         const auto size = Pair(v, 'x', true);
         if (!size) p.text = "'" + std::string(v) + "' is not a size WxH";
         else o.size = ClientSize{size->first, size->second};
       }},
      {"screen",
       [](SnapshotOptions& o, std::string_view v, Problem& p) {
         if (const auto mode = ScreenOf(v, p)) o.screen = mode;
       }},
      {"mode", [](SnapshotOptions& o, std::string_view v, Problem& p) { o.mode = IntIn(v, 0, kHighestMode, p); }},
      {"left-dx", [](SnapshotOptions& o, std::string_view v, Problem& p) { o.leftDx = IntIn(v, -kMaxOffset, kMaxOffset, p); }},
      {"left-dy", [](SnapshotOptions& o, std::string_view v, Problem& p) { o.leftDy = IntIn(v, -kMaxOffset, kMaxOffset, p); }},
      {"right-dx", [](SnapshotOptions& o, std::string_view v, Problem& p) { o.rightDx = IntIn(v, -kMaxOffset, kMaxOffset, p); }},
      {"right-dy", [](SnapshotOptions& o, std::string_view v, Problem& p) { o.rightDy = IntIn(v, -kMaxOffset, kMaxOffset, p); }},
      {"mouse-dx", [](SnapshotOptions& o, std::string_view v, Problem& p) { o.mouseDx = IntIn(v, -kMaxOffset, kMaxOffset, p); }},
      {"mouse-dy", [](SnapshotOptions& o, std::string_view v, Problem& p) { o.mouseDy = IntIn(v, -kMaxOffset, kMaxOffset, p); }},
      {"eyes-dx", [](SnapshotOptions& o, std::string_view v, Problem& p) { o.eyesDx = IntIn(v, 0, kMaxEyesDxMm, p); }},
      {"mono-page", [](SnapshotOptions& o, std::string_view v, Problem& p) { o.monoPage = Flag01(v, p) ? 1 : 0; }},
      {"save-size-x", [](SnapshotOptions& o, std::string_view v, Problem& p) { o.saveSizeX = Flag01(v, p); }},
      {"save-size-y", [](SnapshotOptions& o, std::string_view v, Problem& p) { o.saveSizeY = Flag01(v, p); }},
      {"color-left", [](SnapshotOptions& o, std::string_view v, Problem& p) { o.colorLeft = Color(v, p); }},
      {"color-right", [](SnapshotOptions& o, std::string_view v, Problem& p) { o.colorRight = Color(v, p); }},
      {"color", [](SnapshotOptions& o, std::string_view v, Problem& p) { o.color = Color(v, p); }},
      {"cursor",
       [](SnapshotOptions& o, std::string_view v, Problem& p) {
         const auto point = Pair(v, ',', false);
         if (!point) p.text = "'" + std::string(v) + "' is not a client point X,Y";
         else o.cursor = ClientPoint{point->first, point->second};
       }},
  };
  return options;
}

// The options that stand alone.
const std::map<std::string, std::function<void(SnapshotOptions&)>, std::less<>>& Switches() {
  // "inactive" changes no field. Its effect comes from its name in `given`, which keeps a chosen
  // mode or composition from switching stereo on at the end of the parse.
  static const std::map<std::string, std::function<void(SnapshotOptions&)>, std::less<>> switches = {
      {"active", [](SnapshotOptions& o) { o.active = true; }},
      {"inactive", [](SnapshotOptions&) {}},
      {"fit", [](SnapshotOptions& o) { o.fit = true; }},
      {"reversed", [](SnapshotOptions& o) { o.reversed = true; }},
  };
  return switches;
}

}  // namespace

// On failure returns nullopt and, if `error` is not null, puts the sentence there; on success
// `error` is left alone. A repeated option is accepted, and its later value replaces the earlier
// one.
std::optional<SnapshotOptions> ParseSnapshotOptions(const std::vector<std::string>& arguments,
                                                    std::string* error) {
  auto fail = [error](std::string sentence) -> std::optional<SnapshotOptions> {
    if (error) *error = std::move(sentence);
    return std::nullopt;
  };

  SnapshotOptions options;
  bool haveOutput = false;
  // Names as typed, without dashes or values. The checks after the loop use it to tell an option
  // that was given from a field that still has its default.
  std::set<std::string, std::less<>> given;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (!argument.starts_with("--")) return fail("unexpected argument '" + std::string(argument) + "'");
    std::string_view name = argument.substr(2);
    std::optional<std::string_view> value;
    // Splits at the first '=', so "--left=a=b.png" gives the value "a=b.png". Without one, the
    // value stays unset and comes from the next argument.
    if (const auto equals = name.find('='); equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }

    given.emplace(name);
    if (const auto sw = Switches().find(name); sw != Switches().end()) {
      // Without this, "--fit=0" would switch fitting on.
      if (value) return fail("--" + std::string(name) + " takes no value");
      sw->second(options);
      continue;
    }
    const auto reader = ValueOptions().find(name);
    if (reader == ValueOptions().end()) return fail("unknown option --" + std::string(name));
    if (!value) {
      if (i + 1 >= arguments.size()) return fail("--" + std::string(name) + " needs a value");
      // Taken whole even if it starts with a dash, so "--left-dx -5" works. The loop's own
      // increment then moves past it.
      value = arguments[++i];
    }
    // Covers "--left=" as well as an empty next argument. LoadPair depends on this: it takes an
    // empty pairFile to mean that --pair was not given.
    if (value->empty()) return fail("--" + std::string(name) + " needs a value");
    Problem problem;
    reader->second(options, *value, problem);
    if (!problem.text.empty()) return fail("--" + std::string(name) + ": " + problem.text);
    if (name == "snapshot") haveOutput = true;
  }
  if (!haveOutput) return fail("--snapshot needs the file to write (.png or .bmp)");
  if (given.contains("active") && given.contains("inactive")) return fail("--active and --inactive exclude each other");
  if (given.contains("pair") && (given.contains("left") || given.contains("right")))
    return fail("--pair and --left/--right exclude each other");
  if (given.contains("layout") && !given.contains("pair")) return fail("--layout needs --pair");
  // With --layout, a pair file may have any name. Without it, the name has to be one that
  // IsStereoFileName accepts.
  if (given.contains("pair") && !options.layout && !photos::IsStereoFileName(options.pairFile))
    return fail("--pair: '" + options.pairFile + "' is not an .mpo or .jps file; give its --layout");
  // A batch user who names a stereo mode or a composition wants to see it.
  const bool stereoChosen = (options.mode && *options.mode != 0) ||
                            (options.composition && *options.composition != StereoComposition::kNone);
  // "--mode 3" switches stereo on, and so does "--mode 0 --composition grey"; "--mode 0" alone
  // does not. With "--mode 3 --inactive" the flag stays as it was.
  if (stereoChosen && !given.contains("inactive")) options.active = true;
  return options;
}

// One fixed text, not derived from the tables or constants above, so a new option or a changed
// default size has to be entered here too.
std::string SnapshotUsage() {
  return "  pairdemo --snapshot OUT.png|OUT.bmp [options]\n"
         "      Composes the control's view without a display and writes it.\n"
         "      --left FILE, --right FILE   the stereo pair (left.bmp, right.bmp): BMP, PNG or JPEG\n"
         "      --pair FILE                 one stereo file: .mpo (left, then right) or .jps\n"
         "      --layout NAME               how --pair holds the eyes when it is another picture:\n"
         "                                  left-right, right-left or over-under\n"
         "      --fit                       scale the pair to the control\n"
         "      --size WxH                  the control's client size (the form's: 717x718)\n"
         "      --screen WxHxBPP            the desktop (DUOPANEL_SCREEN, else 1280x1024x32)\n"
         "      --mode N                    0 Default, 1 Interlaced, 2 Over/Under,\n"
         "                                  3 Page Flipping, 4 Blue/Red, 5 Left/Right\n"
         "      --composition NAME          what stereo output shows instead of the mode: none,\n"
         "                                  dubois-red-cyan, dubois-green-magenta, dubois-amber-blue,\n"
         "                                  half-colour, grey, columns, checkerboard,\n"
         "                                  half-left-right, half-over-under\n"
         "      --active                    switch stereo on, as the \"Stereo\" button does; a mode\n"
         "                                  other than 0 or a composition does it too\n"
         "      --inactive                  keep stereo off all the same\n"
         "      --left-dx, --left-dy, --right-dx, --right-dy PIXELS   eye offsets\n"
         "      --mouse-dx, --mouse-dy PIXELS                         stereo cursor depth\n"
         "      --eyes-dx MM                the viewer's eye distance\n"
         "      --reversed                  swap the images\n"
         "      --mono-page 0|1             the eye the mono view shows\n"
         "      --save-size-x 0|1, --save-size-y 0|1   the engine's SaveSizeX and SaveSizeY\n"
         "      --color-left, --color-right, --color 0xBBGGRR   anaglyph and control colours\n"
         "      --cursor X,Y                draw the stereo cursor at that client point\n";
}

}  // namespace pairdemo
