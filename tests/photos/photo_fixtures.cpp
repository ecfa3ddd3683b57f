/*
 * Renders, stores, joins and measures pictures for the photo tests. RenderedPair turns the
 * generator's two eye images into pictures and keeps them in a static map, so later calls for a
 * size share one rendering. SideBySide and Compare work on pictures in memory, while WriteFile and
 * ReadFile move raw bytes to and from disk.
 */
#include "photo_fixtures.h"

#include <pairgen/renderer.h>
#include <pairgen/scene.h>
#include <pairgen/stereo_camera.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <utility>

namespace photos_test {
namespace {

photos::Picture PictureOf(const pairgen::EyeImage& image) {
  photos::Picture picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.pixels = image.pixels;
  return picture;
}

}  // namespace

const photos::StereoPhoto& RenderedPair(int width, int height) {
  static std::map<std::pair<int, int>, photos::StereoPhoto> rendered;
  // try_emplace adds an empty photo only for a new size, and fresh tells whether to render. Map
  // nodes never move, so references handed out earlier stay valid as sizes are added.
  auto [at, fresh] = rendered.try_emplace({width, height});
  if (fresh) {
    const pairgen::Scene scene = pairgen::Scene::Standard();
    const pairgen::StereoRig rig;
    at->second.left = PictureOf(pairgen::RenderEye(scene, rig, pairgen::Eye::Left, width, height));
    at->second.right = PictureOf(pairgen::RenderEye(scene, rig, pairgen::Eye::Right, width, height));
  }
  return at->second;
}

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

photos::Picture SideBySide(const photos::Picture& left, const photos::Picture& right) {
  photos::Picture both = photos::Picture::OfSize(left.width + right.width, left.height);
  // The height comes from left alone, so right needs at least as many rows.
  for (int y = 0; y < left.height; ++y) {
    for (int x = 0; x < left.width; ++x) both.At(x, y) = left.At(x, y);
    for (int x = 0; x < right.width; ++x) both.At(left.width + x, y) = right.At(x, y);
  }
  return both;
}

Difference Compare(const photos::Picture& a, const photos::Picture& b) {
  Difference difference;
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  // Unequal sizes get the worst score, and the loop below never indexes past b.
  if (a.width != b.width || a.height != b.height) return Difference{255, 255};
  long long sum = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    // The top byte is left out. Pixels 0x102030 and 0x102233 differ by 3, 2 and 0, a mean of 5 /
    // 3.
    for (int shift : {0, 8, 16}) {
      const int d = std::abs(static_cast<int>(a.pixels[i] >> shift & 0xFF) - static_cast<int>(b.pixels[i] >> shift & 0xFF));
      sum += d;
      difference.largest = std::max(difference.largest, d);
    }
  }
  difference.mean = static_cast<double>(sum) / (3.0 * static_cast<double>(a.pixels.size()));
  return difference;
}

}  // namespace photos_test
