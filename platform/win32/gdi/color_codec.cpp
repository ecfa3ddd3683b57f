/*
 * Converts colours to raw pixel values and back. Direct formats go through DirectCodec, whose
 * channels take their shift and width from the format's masks, while indexed formats use the
 * colour table: nearest entry one way, plain lookup the other. PixelEncoder and PixelDecoder point
 * at the buffer's table instead of copying it, so the buffer must outlive them. The encoder also
 * remembers matches, which spares long runs of pixels repeated table searches.
 */
#include "color_codec.h"

#include <win32/gdi_device.h>

#include <bit>
#include <limits>

#include "pixel_access.h"

namespace win32 {

PixelFormat NormalizedFormat(const PixelFormat& format) {
  if (format.bitCount == 24) return PixelFormat::Rgb24();
  // Only when all three masks are zero does the usual layout for the depth step in; a partly
  // filled set is kept as given.
  if (format.redMask == 0 && format.greenMask == 0 && format.blueMask == 0) {
    if (format.bitCount == 16) return PixelFormat::Rgb555();
    if (format.bitCount == 32) return PixelFormat::Rgb32();
  }
  return format;
}

void DirectCodec::Channel::Init(std::uint32_t channelMask) {
  mask = channelMask;
  // A zero mask has no lowest set bit to shift to, so the channel is left as it was.
  if (mask == 0) return;
  shift = std::countr_zero(mask);
  bits = std::popcount(mask);
  // The mask 0x7C00 gives shift 10, 5 bits and nothing to drop; a 10-bit channel has 2 bits more
  // than a byte holds.
  dropBits = bits > 8 ? bits - 8 : 0;
}

std::uint32_t DirectCodec::Channel::Narrow(std::uint32_t value8) const {
  if (bits == 0) return 0;
  value8 &= 0xFFu;
  std::uint32_t v;
  if (bits <= 8) {
    v = value8 >> (8 - bits);
  } else {
    // Wider than 8 bits: repeat the byte downwards.
    v = 0;
    int filled = 0;
    // For 10 bits, 0xAB becomes 0xABAB after two rounds, and dropping the 6 spare bits leaves
    // 0x2AE. Repeating the byte makes 0xFF reach the full 0x3FF, which a plain shift would miss.
    while (filled < bits) {
      v = (v << 8) | value8;
      filled += 8;
    }
    v >>= (filled - bits);
  }
  return (v << shift) & mask;
}

DirectCodec::DirectCodec(const PixelFormat& format) {
  const PixelFormat f = NormalizedFormat(format);
  // An indexed format has no channels to set up, and PixelEncoder never asks this codec to encode
  // for one.
  if (f.IsIndexed()) return;
  red_.Init(f.redMask);
  green_.Init(f.greenMask);
  blue_.Init(f.blueMask);
}

// Searches by squared RGB distance, at most 3 * 255 * 255 = 195075, well within an int. The
// comparison is strict, so the lowest index wins a tie or a duplicate entry, and an empty table
// gives 0.
int NearestIndex(const std::vector<RGBQUAD>& table, Rgb rgb) {
  const int r = static_cast<int>((rgb >> 16) & 0xFF);
  const int g = static_cast<int>((rgb >> 8) & 0xFF);
  const int b = static_cast<int>(rgb & 0xFF);
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const int dr = r - table[i].rgbRed;
    const int dg = g - table[i].rgbGreen;
    const int db = b - table[i].rgbBlue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
      if (distance == 0) break;
    }
  }
  return best;
}

namespace {
constexpr std::size_t kCacheSize = 4096;
// The shift keeps the top 12 bits of the 32-bit product, which is one of 4096 slots.
std::size_t CacheSlot(Rgb rgb) { return ((rgb * 2654435761u) >> 20) & (kCacheSize - 1); }
}  // namespace

PixelEncoder::PixelEncoder(const PixelBuffer& buffer)
    : indexed_(buffer.format.IsIndexed()), direct_(buffer.format), table_(&buffer.colorTable) {}

std::uint32_t PixelEncoder::Encode(Rgb rgb) {
  if (!indexed_) return direct_.Encode(rgb);
  // Clearing the high byte also ensures that no colour equals 0xFFFFFFFF, the mark of an unused
  // slot.
  rgb &= 0xFFFFFFu;
  if (cacheKeys_.empty()) {
    cacheKeys_.assign(kCacheSize, 0xFFFFFFFFu);
    cacheValues_.assign(kCacheSize, 0);
  }
  const std::size_t slot = CacheSlot(rgb);
  // Each slot holds one colour, and a different colour hashing there replaces it. Entries are not
  // refreshed, so the colour table must not change while an encoder is in use.
  if (cacheKeys_[slot] != rgb) {
    cacheKeys_[slot] = rgb;
    cacheValues_[slot] = static_cast<std::uint8_t>(NearestIndex(*table_, rgb));
  }
  return cacheValues_[slot];
}

PixelDecoder::PixelDecoder(const PixelBuffer& buffer)
    : indexed_(buffer.format.IsIndexed()), direct_(buffer.format), table_(&buffer.colorTable) {}

std::uint32_t PixelValueMask(const PixelBuffer& buffer) {
  const int bits = buffer.format.bitCount;
  if (buffer.format.IsIndexed()) return (1u << bits) - 1u;
  return DirectCodec(buffer.format).ColourBits();
}

// ---- The contract's colour helpers -------------------------------------------------

std::uint32_t ColorToPixel(COLORREF color, const PixelFormat& format, const std::vector<RGBQUAD>& table) {
  if (format.IsIndexed()) {
    // A high byte of 0x01 marks a palette index, taken as it is and cut to the depth: 0x01000013
    // in a 4-bit buffer gives 3.
    if ((color >> 24) == 0x01) return (color & 0xFFFFu) & ((1u << format.bitCount) - 1u);
    return static_cast<std::uint32_t>(NearestIndex(table, RgbFromColorRef(color & 0xFFFFFFu)));
  }
  if ((color >> 24) == 0x01) return 0;  // a palette index means nothing without a palette
  return DirectCodec(format).Encode(RgbFromColorRef(color & 0xFFFFFFu));
}

COLORREF PixelToColor(std::uint32_t pixel, const PixelFormat& format, const std::vector<RGBQUAD>& table) {
  if (!format.IsIndexed()) return ColorRefFromRgb(DirectCodec(format).Decode(pixel));
  // An index past the end of the table reads as black.
  return pixel < table.size() ? ColorRefFromRgb(RgbFromQuad(table[pixel])) : 0;
}

std::uint32_t ColorToPixel(COLORREF color, const PixelBuffer& buffer) {
  return ColorToPixel(color, buffer.format, buffer.colorTable);
}

COLORREF PixelToColor(std::uint32_t pixel, const PixelBuffer& buffer) {
  return PixelToColor(pixel, buffer.format, buffer.colorTable);
}

// The caller must keep x and y inside the buffer, as neither is checked here, and no lock is
// taken.
std::uint32_t ReadPixel(const PixelBuffer& buffer, int x, int y) {
  std::uint32_t value = 0;
  const std::uint8_t* row = buffer.Row(y);
  pixels::DispatchBits(buffer.format.bitCount,
                       [&]<int Bits>() { value = pixels::Fetch<Bits>(row, x); });
  return value;
}

// Takes a raw value already in the buffer's format; a COLORREF has to go through ColorToPixel
// first.
void WritePixel(PixelBuffer& buffer, int x, int y, std::uint32_t pixel) {
  std::uint8_t* row = buffer.Row(y);
  pixels::DispatchBits(buffer.format.bitCount,
                       [&]<int Bits>() { pixels::Store<Bits>(row, x, pixel); });
}

}  // namespace win32
