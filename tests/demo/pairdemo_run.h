// Running the real pairdemo program, and the pictures it reads and writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace demo_test {

struct RunResult {
  int exitCode = -1;  // -1: killed or not started
  std::string errors;  // what it wrote on stderr
};

// Runs pairdemo with `arguments` in `folder`, in an environment of its own:
// a private run directory and registry below `folder`, no helper programs on
// PATH unless `extraEnvironment` puts them there, and every other variable
// as this process has it, overridden by `extraEnvironment`.
RunResult RunPairdemo(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                      const std::map<std::string, std::string>& extraEnvironment = {});

// Pixels 0x00RRGGBB, rows top-down.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

std::optional<Image> ReadPng(const std::filesystem::path& path);
std::optional<Image> ReadBmp(const std::filesystem::path& path);

// Writes a 24-bit bitmap file whose pixel (x, y) is `color(x, y)` (0x00RRGGBB).
void WriteBmp(const std::filesystem::path& path, int width, int height,
              const std::function<std::uint32_t(int x, int y)>& color);

}  // namespace demo_test
