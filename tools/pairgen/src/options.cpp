/*
 * Turns the argument list into Options in two passes: the first looks for help and unknown
 * options, the second reads the folder and size by position. A refusal returns nothing and, if the
 * caller passed a string, leaves the reason there.
 */
#include "pairgen/options.h"

#include <charconv>

namespace pairgen {
namespace {

std::optional<int> ParseSide(std::string_view text) {
  int value = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text, so "600px" is refused, as are empty text and values too
  // large for an int.
  if (problem != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < kMinSide || value > kMaxSide) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string* error) {
  auto fail = [&](std::string message) -> std::optional<Options> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  // Runs before the count is checked, so --help works among too many arguments. The first match
  // decides: "-q --help" is refused.
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      Options help;
      help.help = true;
      return help;
    }
    if (argument.starts_with('-')) return fail("Unknown option \"" + argument + "\".");
  }
  if (arguments.empty() || arguments.size() > 2)
    return fail("Expected an output folder and an optional size.");
  if (arguments[0].empty()) return fail("The output folder is empty.");
  Options options;
  options.folder = arguments[0];
  if (arguments.size() == 2) {
    const std::string& size = arguments[1];
    // Splits at the first x: "800x600" gives 800 and 600, while "800x600x2" leaves "600x2", which
    // ParseSide refuses.
    const std::size_t x = size.find('x');
    const auto width = x == std::string::npos ? std::nullopt : ParseSide(std::string_view(size).substr(0, x));
    const auto height =
        x == std::string::npos ? std::nullopt : ParseSide(std::string_view(size).substr(x + 1));
    if (!width || !height)
      return fail("\"" + size + "\" is no size WIDTHxHEIGHT with sides from " + std::to_string(kMinSide) +
                  " to " + std::to_string(kMaxSide) + ".");
    options.width = *width;
    options.height = *height;
  }
  return options;
}

std::string Usage() {
  return "usage: duopanel-pairgen OUTDIR [WIDTHxHEIGHT]\n"
         "Renders a stereo pair of a scene with depth into OUTDIR/left.bmp and OUTDIR/right.bmp\n"
         "(24-bit; default size 800x600).\n";
}

}  // namespace pairgen
