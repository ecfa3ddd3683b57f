// Colour conversions shared by every drawing routine.
//
// The intermediate of every conversion is Rgb, 0x00RRGGBB (the value a 24-
// or 32-bit pixel holds). Direct formats decode each channel by its mask and
// widen it to 8 bits by repeating its bits (5-bit 0x1F becomes 0xFF, so white
// stays white); encoding keeps the top bits of each 8-bit channel. Indexed
// formats decode through their colour table and encode to the nearest entry.
#pragma once

#include <win32/pixel_buffer.h>
#include <win32/types.h>

#include <cstdint>
#include <vector>

namespace win32 {

using Rgb = std::uint32_t;

inline Rgb RgbFromColorRef(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF ColorRefFromRgb(Rgb v) {
  return ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}
inline Rgb RgbFromQuad(const RGBQUAD& q) {
  return (Rgb{q.rgbRed} << 16) | (Rgb{q.rgbGreen} << 8) | q.rgbBlue;
}
inline RGBQUAD QuadFromRgb(Rgb v) {
  return RGBQUAD{static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), 0};
}

// A direct format's masks with the degenerate cases filled in: 24 bits is
// always blue-green-red, and zero masks mean the BI_RGB layouts (5-5-5 for 16
// bits, 8-8-8 for 32).
PixelFormat NormalizedFormat(const PixelFormat& format);

// Decodes and encodes the pixels of one direct (16, 24, 32-bit) format.
class DirectCodec {
 public:
  explicit DirectCodec(const PixelFormat& format);

  Rgb Decode(std::uint32_t pixel) const {
    return (Rgb{red_.Widen(pixel)} << 16) | (Rgb{green_.Widen(pixel)} << 8) | blue_.Widen(pixel);
  }
  std::uint32_t Encode(Rgb rgb) const {
    return red_.Narrow(rgb >> 16) | green_.Narrow(rgb >> 8) | blue_.Narrow(rgb);
  }
  // The bits that hold colour; the rest (alpha, the top bit of 5-5-5) stay 0
  // when a raster op computes a pixel.
  std::uint32_t ColourBits() const { return red_.mask | green_.mask | blue_.mask; }

 private:
  struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;     // lowest bit of the mask
    int bits = 0;      // width of the mask
    int dropBits = 0;  // bits beyond 8 that decoding ignores

    void Init(std::uint32_t channelMask);
    std::uint8_t Widen(std::uint32_t pixel) const {
      if (bits == 0) return 0;
      const std::uint32_t v = ((pixel & mask) >> shift) >> dropBits;
      const int kept = bits - dropBits;
      // Repeat the value's bits until 8 are filled.
      std::uint32_t wide = 0;
      int filled = 0;
      while (filled < 8) {
        wide = (wide << kept) | v;
        filled += kept;
      }
      return static_cast<std::uint8_t>(wide >> (filled - 8));
    }
    std::uint32_t Narrow(std::uint32_t value8) const;
  };
  Channel red_, green_, blue_;
};

// Index of the table entry nearest to `rgb` (squared distance per channel;
// the lowest index wins a tie). 0 for an empty table.
int NearestIndex(const std::vector<RGBQUAD>& table, Rgb rgb);

// Encodes colours into one buffer's format, caching nearest-entry searches
// for indexed formats. Made once per operation, used per pixel.
class PixelEncoder {
 public:
  explicit PixelEncoder(const PixelBuffer& buffer);
  std::uint32_t Encode(Rgb rgb);

 private:
  bool indexed_;
  DirectCodec direct_;
  const std::vector<RGBQUAD>* table_;
  std::vector<std::uint32_t> cacheKeys_;
  std::vector<std::uint8_t> cacheValues_;
};

// Decodes one buffer's packed pixels to Rgb.
class PixelDecoder {
 public:
  explicit PixelDecoder(const PixelBuffer& buffer);
  Rgb Decode(std::uint32_t pixel) const {
    if (!indexed_) return direct_.Decode(pixel);
    return pixel < table_->size() ? RgbFromQuad((*table_)[pixel]) : 0;
  }

 private:
  bool indexed_;
  DirectCodec direct_;
  const std::vector<RGBQUAD>* table_;
};

// The bits a computed pixel may set in this buffer's format.
std::uint32_t PixelValueMask(const PixelBuffer& buffer);

}  // namespace win32
