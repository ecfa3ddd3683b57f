/*
 * Reads a cursor's AND and XOR masks back, either as the colour of one pixel or as bytes, four to
 * a row.
 */
#include <win32/cursor_shapes.h>

namespace win32 {
namespace {

CursorImage::MaskBytes ToBytes(const std::array<std::uint32_t, CursorImage::kSize>& mask) {
  CursorImage::MaskBytes bytes{};
  // The highest byte goes first, whatever the machine's byte order: 0x80000000, the leftmost
  // pixel, becomes 80 00 00 00.
  for (int y = 0; y < CursorImage::kSize; ++y)
    for (int b = 0; b < 4; ++b)
      bytes[static_cast<std::size_t>(y * 4 + b)] = static_cast<std::uint8_t>(mask[y] >> (24 - 8 * b));
  return bytes;
}

}  // namespace

CursorPixel CursorImage::PixelAt(int x, int y) const {
  const bool a = AndBit(x, y);
  const bool x_ = XorBit(x, y);
  if (a) return x_ ? CursorPixel::Inverted : CursorPixel::Transparent;
  return x_ ? CursorPixel::White : CursorPixel::Black;
}

CursorImage::MaskBytes CursorImage::AndBytes() const { return ToBytes(andMask); }
CursorImage::MaskBytes CursorImage::XorBytes() const { return ToBytes(xorMask); }

}  // namespace win32
