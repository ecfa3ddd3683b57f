/*
 * Supplies the surface tests with stored example files, whole-file reads and writes, scratch
 * folders, and surfaces filled through SurfFile's own calls. The builders expect a surface already
 * constructed with its sizes: BuildTerrain asks it for the number of layers, but cols and rows
 * must match what the constructor was given. A fatal assertion in a builder ends only the builder,
 * and the calling test goes on.
 */
#include "surf_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace surf_test {

std::filesystem::path FixturePath(const std::string& name) {
  return std::filesystem::path(DUOPANEL_FIXTURES) / "srf" / name;
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

ScratchDir::ScratchDir() {
  // The process id keeps test programs running side by side apart, the counter the objects within
  // one program.
  static std::atomic<int> counter{0};
  const char* root = std::getenv("DUOPANEL_TEST_TMP");
  const std::filesystem::path base = root != nullptr ? root : std::filesystem::temp_directory_path();
  // Short, so that texture paths inside fit a layer's 128-byte name field.
  path_ = base / ("srf-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void BuildExample(SurfFile& surface) {
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) {
      Surface points;
      const float x = static_cast<float>(c);
      const float y = static_cast<float>(r);
      points.Points = {{x, y, 0.0f, 0}, {x + 1, y, 0.5f, 0}, {x, y + 1, 1.0f + x, 0}};
      std::list<Face> faces{{0, 1, 2}};
      RECT rect{128 * c, 128 * r, 128 * c + 128, 128 * r + 128};
      ASSERT_TRUE(surface.SaveBlock(0, c, r, points, faces, rect, false));
    }
  }
  ASSERT_NE(surface.SetLayerTexture(0, "ground.bmp"), nullptr);
  surface.SetLayerEps(0, 0.25f);
}

void BuildTerrain(SurfFile& surface, int cols, int rows, int quads) {
  const int side = quads + 1;
  for (int layer = 0; layer < surface.GetNumLayers(); ++layer) {
    ASSERT_NE(surface.SetLayerTexture(layer, ("texture" + std::to_string(layer) + ".bmp").c_str()), nullptr);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        Surface points;
        for (int j = 0; j < side; ++j) {
          for (int i = 0; i < side; ++i) {
            // Neighbouring blocks repeat their shared edge: with 4 quads, i = 4 in column 0 and i
            // = 0 in column 1 both give x = 4.
            const float x = static_cast<float>(c * quads + i);
            const float y = static_cast<float>(r * quads + j);
            const float height = 3.0f * std::sin(0.3f * x) * std::cos(0.2f * y) + static_cast<float>(layer);
            points.Points.push_back({x, y, height, 0});
          }
        }
        std::list<Face> faces;
        for (int j = 0; j < quads; ++j) {
          for (int i = 0; i < quads; ++i) {
            const int p = j * side + i;
            // With 4 quads side is 5, so the first quad gives the faces 0, 1, 6 and 0, 6, 5.
            faces.push_back({p, p + 1, p + side + 1});
            faces.push_back({p, p + side + 1, p + side});
          }
        }
        // Whole pixels only: 3 columns get 85 each, so the last rectangle ends at 255.
        const int w = 256 / cols;
        const int h = 256 / rows;
        RECT rect{c * w, r * h, c * w + w, r * h + h};
        ASSERT_TRUE(surface.SaveBlock(layer, c, r, points, faces, rect, true));
      }
    }
  }
}

}  // namespace surf_test
