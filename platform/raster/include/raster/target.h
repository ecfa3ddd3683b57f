// Render targets: the memory that a frame is drawn into.
//
// A target does not own its pixels. It describes memory that someone else
// holds (typically a locked DirectDraw surface): the address of the top row,
// the pitch in bytes from one row to the next (any value at least the row
// size; negative for bottom-up memory), the size, and the pixel format given
// by channel masks as a surface describes it.
#pragma once

#include <raster/palette.h>

#include <cstddef>
#include <cstdint>

namespace raster {

// The pixel layouts the rasteriser writes. `ColorFormatFromMasks` turns a
// surface's description into one of these.
enum class ColorFormat {
  Unsupported,
  Rgb555,    // 16 bits, x1r5g5b5
  Argb1555,  // 16 bits, a1r5g5b5
  Rgb565,    // 16 bits, r5g6b5
  Rgb888,    // 24 bits, bytes b, g, r
  Xrgb8888,  // 32 bits, x8r8g8b8
  Argb8888,  // 32 bits, a8r8g8b8
  Xbgr8888,  // 32 bits, x8b8g8r8
  Palette8,  // 8 bits, indices into a palette (needs a NearestColorTable)
};

// The format with these masks, or Unsupported. For 8 bits the masks are
// ignored (palettized).
ColorFormat ColorFormatFromMasks(int bitCount, std::uint32_t redMask, std::uint32_t greenMask,
                                 std::uint32_t blueMask, std::uint32_t alphaMask = 0);
int BytesPerPixel(ColorFormat format);

struct ColorTarget {
  void* bits = nullptr;  // first byte of the top row
  std::ptrdiff_t pitch = 0;
  int width = 0;
  int height = 0;
  ColorFormat format = ColorFormat::Unsupported;
  // Palette8 only: the lookup of the target's palette, which the caller keeps.
  const NearestColorTable* palette = nullptr;

  std::uint8_t* Row(int y) const { return static_cast<std::uint8_t*>(bits) + y * pitch; }
};

// Depth layouts. Depth24 keeps 24 bits in the low part of each 32-bit word
// and leaves the top 8 bits (a stencil's place) untouched.
enum class DepthFormat { Depth16, Depth24, Depth32 };

int DepthBits(DepthFormat format);
// The format of a z-buffer of `bitDepth` bits (16, 24 or 32); false otherwise.
bool DepthFormatFromBits(int bitDepth, DepthFormat* format);

struct DepthTarget {
  void* bits = nullptr;
  std::ptrdiff_t pitch = 0;
  int width = 0;
  int height = 0;
  DepthFormat format = DepthFormat::Depth16;

  std::uint8_t* Row(int y) const { return static_cast<std::uint8_t*>(bits) + y * pitch; }
};

// Packs a colour for a target, rounded to the nearest representable value
// (for Palette8: the nearest palette entry through `palette`).
std::uint32_t PackColor(ColorFormat format, Argb color, const NearestColorTable* palette = nullptr);
// The colour that a packed pixel value stands for, channels widened to 8 bits.
Argb UnpackColor(ColorFormat format, std::uint32_t value, const NearestColorTable* palette = nullptr);

// The integer a depth buffer stores for a depth of z (0 nearest, 1 farthest).
std::uint32_t DepthValue(DepthFormat format, float z);

}  // namespace raster
