// The command line of `duopanel-pairgen`.
//
//   duopanel-pairgen OUTDIR [WIDTHxHEIGHT]
//
// Renders the stereo pair into OUTDIR/left.bmp and OUTDIR/right.bmp (24-bit),
// creating OUTDIR when missing. The size defaults to 800x600; each side may
// be from 16 to 4096 pixels. --help (or -h) asks for the usage; any other
// word that starts with '-' is refused rather than taken for a folder (name
// such a folder ./-x).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pairgen {

constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
constexpr int kMinSide = 16;
constexpr int kMaxSide = 4096;

struct Options {
  std::filesystem::path folder;
  int width = kDefaultWidth;
  int height = kDefaultHeight;
  bool help = false;  // print the usage and do nothing else
};

// `arguments` without the program name. Nothing, with a sentence in
// `error`, when they are not a folder and an optional size.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string* error);

std::string Usage();

}  // namespace pairgen
