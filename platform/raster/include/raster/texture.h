// Textures: a chain of 32-bit ARGB images, each level half the size of the
// one before, with an optional colour key.
//
// Texels are 0xAARRGGBB; the caller converts from whatever a surface holds.
// Texture coordinates run from 0 to 1 across a level: texel (i, j) covers
// u in [i / width, (i + 1) / width), and its centre is at (i + 0.5) / width.
// Texels whose colour (alpha ignored) equals the colour key are dropped:
// fragments that sample them are not drawn.
#pragma once

#include <raster/color.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace raster {

struct TextureLevel {
  int width = 0;
  int height = 0;
  std::vector<Argb> texels;  // row-major, width * height

  Argb At(int x, int y) const { return texels[static_cast<std::size_t>(y) * width + x]; }
};

class Texture {
 public:
  Texture() = default;
  // A texture of one level; `texels` holds width * height values, row-major.
  Texture(int width, int height, std::span<const Argb> texels);

  // Appends a level (the caller's own mip image); false when its size is not
  // max(1, previous / 2) in both directions.
  bool AddLevel(TextureLevel level);
  // Replaces the levels below the first by box-filtered reductions down to
  // 1 x 1. Keyed texels are left out of each average, and a reduced texel
  // whose sources are mostly keyed becomes the key colour itself.
  void GenerateMipmaps();

  void SetColorKey(std::optional<Argb> key) { colorKey_ = key; }
  std::optional<Argb> ColorKey() const { return colorKey_; }

  int LevelCount() const { return static_cast<int>(levels_.size()); }
  const TextureLevel& Level(int index) const { return levels_[index]; }
  // The texels of a level, to be rewritten in place (new pixel content of
  // the same size); empty when there is no such level.
  std::span<Argb> Texels(int index) {
    if (index < 0 || index >= LevelCount()) return {};
    return levels_[index].texels;
  }
  bool Empty() const { return levels_.empty(); }

 private:
  std::vector<TextureLevel> levels_;
  std::optional<Argb> colorKey_;
};

}  // namespace raster
