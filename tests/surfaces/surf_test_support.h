// Shared pieces of the surface tests: fixture paths, scratch files, and
// surfaces built through SurfFile's own editing calls.
#pragma once

#include <surfaces/surf_file.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace surf_test {

std::filesystem::path FixturePath(const std::string& name);  // under tests/fixtures/srf
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A fresh folder for one test, removed with the object.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The surface of tests/fixtures/srf/example.srf, built with SaveBlock: one
// layer of 2 x 2 blocks, each with three points and the editor face 0, 1, 2.
void BuildExample(SurfFile& surface);

// A terrain: `layers` layers of cols x rows blocks, each block a grid of
// (quads + 1)^2 points of a height field, two faces per quad, with texture
// names texture<layer>.bmp and rectangles of a 256-pixel texture.
void BuildTerrain(SurfFile& surface, int cols, int rows, int quads);

}  // namespace surf_test
