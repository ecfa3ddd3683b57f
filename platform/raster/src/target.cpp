/*
 * Converts between pixel layouts described at run time and the compile-time format traits. Bit
 * counts and masks are turned into format values, which the later functions take to report sizes
 * or to convert single colours and depths. The colour and depth conversions hand a generic lambda
 * to a dispatcher, so the per-format work stays in the traits and in ToDepth. No state is kept
 * between calls.
 */
#include <raster/target.h>

#include "pixel_formats.h"

namespace raster {

ColorFormat ColorFormatFromMasks(int bitCount, std::uint32_t redMask, std::uint32_t greenMask,
                                 std::uint32_t blueMask, std::uint32_t alphaMask) {
  struct Known {
    int bits;
    std::uint32_t r, g, b, a;
    ColorFormat format;
  };
  // Rows may differ in the alpha mask alone, as the first two do (0 against 0x8000), so a match
  // needs the bit count and all four masks.
  static constexpr Known kKnown[] = {
      {16, 0x7C00, 0x03E0, 0x001F, 0, ColorFormat::Rgb555},
      {16, 0x7C00, 0x03E0, 0x001F, 0x8000, ColorFormat::Argb1555},
      {16, 0xF800, 0x07E0, 0x001F, 0, ColorFormat::Rgb565},
      {24, 0xFF0000, 0x00FF00, 0x0000FF, 0, ColorFormat::Rgb888},
      {32, 0xFF0000, 0x00FF00, 0x0000FF, 0, ColorFormat::Xrgb8888},
      {32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000, ColorFormat::Argb8888},
      {32, 0x0000FF, 0x00FF00, 0xFF0000, 0, ColorFormat::Xbgr8888},
  };
  // Eight bits settles the format before any mask is looked at.
  if (bitCount == 8) return ColorFormat::Palette8;
  for (const Known& k : kKnown)
    if (k.bits == bitCount && k.r == redMask && k.g == greenMask && k.b == blueMask &&
        k.a == alphaMask)
      return k.format;
  return ColorFormat::Unsupported;
}

int BytesPerPixel(ColorFormat format) {
  if (format == ColorFormat::Unsupported) return 0;
  return detail::WithColorFormat(
      format, []<ColorFormat F>() { return detail::FormatTraits<F>::kBytes; });
}

int DepthBits(DepthFormat format) {
  switch (format) {
    case DepthFormat::Depth16: return 16;
    case DepthFormat::Depth24: return 24;
    case DepthFormat::Depth32: return 32;
  }
  return 0;
}

// On any other depth *format is left unwritten, so callers must check the result before reading
// it.
bool DepthFormatFromBits(int bitDepth, DepthFormat* format) {
  switch (bitDepth) {
    case 16: *format = DepthFormat::Depth16; return true;
    case 24: *format = DepthFormat::Depth24; return true;
    case 32: *format = DepthFormat::Depth32; return true;
  }
  return false;
}

std::uint32_t PackColor(ColorFormat format, Argb color, const NearestColorTable* palette) {
  if (format == ColorFormat::Unsupported) return 0;
  if (format == ColorFormat::Palette8 && palette == nullptr) return 0;
  return detail::WithColorFormat(format, [&]<ColorFormat F>() {
    std::uint8_t bytes[4] = {};
    detail::FormatTraits<F>::Store(bytes, color, palette);
    std::uint32_t value = 0;
    // Byte 0 ends up lowest, whatever the host's byte order: bytes 0x34, 0x12 give 0x1234.
    for (int i = detail::FormatTraits<F>::kBytes - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
  });
}

Argb UnpackColor(ColorFormat format, std::uint32_t value, const NearestColorTable* palette) {
  if (format == ColorFormat::Unsupported) return 0;
  if (format == ColorFormat::Palette8 && palette == nullptr) return 0;
  return detail::WithColorFormat(format, [&]<ColorFormat F>() {
    std::uint8_t bytes[4];
    // Splits the value low byte first, the inverse of PackColor's loop; bytes above a narrower
    // format's size are filled too.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return detail::FormatTraits<F>::Load(bytes, palette);
  });
}

std::uint32_t DepthValue(DepthFormat format, float z) {
  return detail::WithDepthFormat(format, [&]<DepthFormat F>() { return detail::ToDepth<F>(z); });
}

}  // namespace raster
