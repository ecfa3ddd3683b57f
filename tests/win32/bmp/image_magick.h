// Driving ImageMagick's `convert` from tests, to check the codec against an
// independent reader and writer.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bmp_test {

// The `convert` program on PATH, if there is one.
std::optional<std::filesystem::path> FindConvert();

// Runs `program arguments...` directly (no shell) with its output in `log`;
// true when it exits with 0.
bool Run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
         const std::filesystem::path& log);

// The pixels of ImageMagick's "txt:" dump, written with -depth 8.
struct TextDump {
  int width = 0;
  int height = 0;
  bool alpha = false;
  struct Pixel {
    int r = 0, g = 0, b = 0, a = 255;
  };
  std::vector<Pixel> pixels;  // row by row from the top

  const Pixel& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Empty on a file that is not such a dump, or that lacks pixels.
std::optional<TextDump> ReadTextDump(const std::filesystem::path& path);

}  // namespace bmp_test
