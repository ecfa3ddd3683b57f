// Nearest-colour lookup for 8-bit palettized targets.
//
// Shading produces true colours; an 8-bit target stores palette indices. The
// table maps every 5-5-5 colour to the index of the palette entry nearest to
// it (Euclidean distance in RGB), so that writing a pixel costs one lookup.
// Building it is a few million operations: make one per palette, not per
// frame, and keep it alive while a target refers to it.
#pragma once

#include <raster/color.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace raster {

class NearestColorTable {
 public:
  // `palette` holds up to 256 colours as 0x00RRGGBB (alpha ignored); missing
  // entries count as black.
  explicit NearestColorTable(std::span<const Argb> palette);

  // The palette index for a colour of 5 bits per channel.
  std::uint8_t IndexFor555(std::uint32_t rgb555) const { return indices_[rgb555 & 0x7FFF]; }
  // The palette index nearest to an 8-bit-per-channel colour.
  std::uint8_t IndexFor(std::uint32_t r, std::uint32_t g, std::uint32_t b) const {
    return indices_[((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)];
  }
  // The colour of a palette entry, as 0xFFRRGGBB.
  Argb ColorOf(std::uint8_t index) const { return palette_[index]; }

 private:
  std::array<Argb, 256> palette_{};
  std::vector<std::uint8_t> indices_;
};

}  // namespace raster
