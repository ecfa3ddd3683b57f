/*
 * Turns the stored bits of a bitmap back into numbers and colours for tests to compare. PixelValue
 * does the unpacking; PixelGrid repeats it over the bitmap, and ColorAt sends its result through
 * the colour table or the channel masks. Coordinates are not checked, so callers must keep x and y
 * inside the bitmap.
 */
#include "pixel_probe.h"

#include <bit>

namespace bmp_test {
namespace {

std::uint8_t Scale(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint64_t max = mask >> shift;
  // Adding half of max rounds to nearest: with mask 0xF800 max is 31, and a field of 16 gives
  // (4080 + 15) / 31 = 132.
  return static_cast<std::uint8_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
}

}  // namespace

std::uint32_t PixelValue(const win32::PixelBuffer& pixels, int x, int y) {
  const int bits = pixels.format.bitCount;
  const std::uint8_t* row = pixels.Row(y);
  if (bits < 8) {
    const int bit = x * bits;
    // The leftmost pixel sits in the highest bits: at 4 bits, x = 1 shifts by 8 - 4 - 4 = 0 and
    // reads the low nibble.
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
  }
  std::uint32_t value = 0;
  for (int b = 0; b < bits / 8; ++b) value |= static_cast<std::uint32_t>(row[x * bits / 8 + b]) << (8 * b);
  return value;
}

std::vector<std::vector<std::uint32_t>> PixelGrid(const win32::PixelBuffer& pixels) {
  std::vector<std::vector<std::uint32_t>> grid(pixels.height);
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) grid[y].push_back(PixelValue(pixels, x, y));
  return grid;
}

std::ostream& operator<<(std::ostream& out, const Rgba& color) {
  return out << "(" << int{color.r} << "," << int{color.g} << "," << int{color.b} << "," << int{color.a} << ")";
}

Rgba ColorAt(const win32::PixelBuffer& pixels, int x, int y, bool alpha) {
  const std::uint32_t value = PixelValue(pixels, x, y);
  const win32::PixelFormat& format = pixels.format;
  if (format.IsIndexed()) {
    // An index past the end of the table reads as opaque black.
    const RGBQUAD entry = value < pixels.colorTable.size() ? pixels.colorTable[value] : RGBQUAD{};
    return {entry.rgbRed, entry.rgbGreen, entry.rgbBlue, 255};
  }
  if (format.bitCount == 24)
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value), 255};
  const std::uint8_t a = alpha && format.bitCount == 32 ? static_cast<std::uint8_t>(value >> 24) : 255;
  return {Scale(value, format.redMask), Scale(value, format.greenMask), Scale(value, format.blueMask), a};
}

}  // namespace bmp_test
