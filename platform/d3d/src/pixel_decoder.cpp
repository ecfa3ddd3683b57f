/*
 * Turns pixels of a locked surface into ARGB colours in two steps: Raw fetches a pixel's bits from
 * a row, and Decode maps them to a colour. The constructor prepares either a palette or a shift,
 * maximum and mask per channel, so decoding needs no further look at the format. Callers should
 * check Supports first, since Raw reads any unlisted bit count as 32.
 */
#include "pixel_decoder.h"

#include <bit>
#include <cstring>

namespace d3d {

bool PixelDecoder::IsPalettized(const DDPIXELFORMAT& f) {
  return (f.dwFlags & (DDPF_PALETTEINDEXED1 | DDPF_PALETTEINDEXED2 | DDPF_PALETTEINDEXED4 | DDPF_PALETTEINDEXED8)) !=
         0;
}

bool PixelDecoder::Supports(const DDPIXELFORMAT& f) {
  if (IsPalettized(f)) return f.dwRGBBitCount == 1 || f.dwRGBBitCount == 4 || f.dwRGBBitCount == 8;
  if (!(f.dwFlags & DDPF_RGB)) return false;
  return f.dwRGBBitCount == 16 || f.dwRGBBitCount == 24 || f.dwRGBBitCount == 32;
}

PixelDecoder::PixelDecoder(const DDPIXELFORMAT& format, std::span<const PALETTEENTRY> palette)
    : bitCount_(static_cast<int>(format.dwRGBBitCount)), palettized_(IsPalettized(format)) {
  if (palettized_) {
    for (std::size_t i = 0; i < palette.size() && i < palette_.size(); ++i)
      palette_[i] = raster::MakeArgb(0xFF, palette[i].peRed, palette[i].peGreen, palette[i].peBlue);
    return;
  }
  red_ = ChannelOf(format.dwRBitMask);
  green_ = ChannelOf(format.dwGBitMask);
  blue_ = ChannelOf(format.dwBBitMask);
  alphaMask_ = (format.dwFlags & DDPF_ALPHAPIXELS) ? format.dwRGBAlphaBitMask : 0;
  alpha_ = ChannelOf(alphaMask_);
}

PixelDecoder::Channel PixelDecoder::ChannelOf(std::uint32_t mask) {
  // A zero mask would give a shift of 32, which is undefined for a 32-bit value.
  if (mask == 0) return {};
  // For the green mask 0x07E0 the shift is 5 and the maximum 0x3F.
  const int shift = std::countr_zero(mask);
  return {shift, mask >> shift, mask};
}

std::uint32_t PixelDecoder::Widen(const Channel& c, std::uint32_t raw) {
  if (c.max == 0) return 0;
  const std::uint32_t value = (raw & c.mask) >> c.shift;
  // Scales to 0..255 with rounding: 16 of 31 gives (4080 + 15) / 31 = 132. The product is 64-bit
  // because a wide channel would overflow 32 bits.
  return static_cast<std::uint32_t>((std::uint64_t{value} * 255 + c.max / 2) / c.max);
}

std::uint32_t PixelDecoder::Raw(const std::uint8_t* row, int x) const {
  switch (bitCount_) {
    // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu;  // the high nibble is the left pixel
    case 8: return row[x];
    case 16: {
      std::uint16_t v;
      std::memcpy(&v, row + 2 * x, 2);
      return v;
    }
    case 24: {
      const std::uint8_t* p = row + 3 * x;
      return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
    }
    default: {
      std::uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
  }
}

raster::Argb PixelDecoder::Decode(std::uint32_t raw) const {
  // The mask keeps the index within the 256 entries.
  if (palettized_) return palette_[raw & 0xFF];
  const std::uint32_t alpha = alpha_.max == 0 ? 0xFF : Widen(alpha_, raw);
  return raster::MakeArgb(alpha, Widen(red_, raw), Widen(green_, raw), Widen(blue_, raw));
}

}  // namespace d3d
