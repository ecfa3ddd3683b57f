/*
 * Turns scenedemo's argument vector into a SceneOptions in one pass from left to right. Options
 * that take a value consume the next argument, whatever it looks like, and bare arguments join the
 * model list. The first failure stops the pass with a sentence for the user, and fields set before
 * it keep their values.
 */
#include "scene_options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace scenedemo {

const char kSceneUsage[] =
    "usage: scenedemo [--model FILE]... [FILE]... [--camera X,Y,Z] [--size WxH] [--snapshot OUT.png]\n";

namespace {

// The --size error sentence spells these limits out, so change both together.
constexpr int kMinSide = 16, kMaxSide = 4096;

bool ParseVector(const std::string& text, D3DVECTOR* v) {
  float x = 0, y = 0, z = 0;
  char end = 0;
  // The %c catches trailing text: "1,2,3" converts three items, "1,2,3z" four and "1,2" only two.
  if (std::sscanf(text.c_str(), "%f,%f,%f%c", &x, &y, &z, &end) != 3) return false;
  // %f also reads "nan" and "inf".
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
  *v = {x, y, z};
  return true;
}

bool ParseSize(const std::string& text, int* width, int* height) {
  int w = 0, h = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &end) != 2) return false;
  if (w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide) return false;
  *width = w;
  *height = h;
  return true;
}

}  // namespace

bool ParseSceneOptions(int argc, const char* const* argv, SceneOptions* options, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takesValue = arg == "--model" || arg == "--camera" || arg == "--size" || arg == "--snapshot";
    // Checked once here, so each branch below can advance i without reaching argc.
    if (takesValue && i + 1 >= argc) {
      *error = arg + " needs a value";
      return false;
    }
    if (arg == "--model") {
      options->models.push_back(argv[++i]);
    } else if (arg == "--camera") {
      D3DVECTOR v{};
      if (!ParseVector(argv[++i], &v)) {
        *error = std::string("--camera wants X,Y,Z, not \"") + argv[i] + "\"";
        return false;
      }
      options->camera = v;
    } else if (arg == "--size") {
      if (!ParseSize(argv[++i], &options->width, &options->height)) {
        *error = std::string("--size wants WxH from 16x16 to 4096x4096, not \"") + argv[i] + "\"";
        return false;
      }
    } else if (arg == "--snapshot") {
      options->snapshot = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      *error = "unknown option " + arg;
      return false;
    } else {
      options->models.push_back(arg);
    }
  }
  return true;
}

}  // namespace scenedemo
