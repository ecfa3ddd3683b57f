// Reading the pixels of a locked surface as ARGB colours, whatever its
// format: palettized (1, 4, 8 bits) or RGB with masks (16, 24, 32 bits,
// with or without alpha).
#pragma once

#include <ddraw/ddraw_records.h>
#include <raster/color.h>

#include <array>
#include <cstdint>
#include <span>

namespace d3d {

class PixelDecoder {
 public:
  // `palette` is used by palettized formats (missing entries are black).
  PixelDecoder(const DDPIXELFORMAT& format, std::span<const PALETTEENTRY> palette);

  static bool Supports(const DDPIXELFORMAT& format);
  static bool IsPalettized(const DDPIXELFORMAT& format);

  int BitCount() const { return bitCount_; }
  // The raw value of pixel x of a row.
  std::uint32_t Raw(const std::uint8_t* row, int x) const;
  // The colour of a raw value; 0xFF alpha for formats without alpha.
  raster::Argb Decode(std::uint32_t raw) const;
  // The raw value without its alpha bits (what colour keys compare).
  std::uint32_t ColorBits(std::uint32_t raw) const { return raw & ~alphaMask_; }

 private:
  struct Channel {
    int shift = 0;
    std::uint32_t max = 0;  // the largest value of the channel's bits; 0 without the channel
    std::uint32_t mask = 0;
  };
  static Channel ChannelOf(std::uint32_t mask);
  static std::uint32_t Widen(const Channel& c, std::uint32_t raw);

  int bitCount_ = 0;
  bool palettized_ = false;
  std::array<raster::Argb, 256> palette_{};
  Channel red_, green_, blue_, alpha_;
  std::uint32_t alphaMask_ = 0;
};

}  // namespace d3d
