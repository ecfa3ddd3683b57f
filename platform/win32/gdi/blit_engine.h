// The one routine every block transfer goes through: BitBlt, StretchBlt,
// PatBlt, FillRect, the DIB conversions and (through the device contract) the
// surfaces of other modules.
#pragma once

#include <win32/pixel_buffer.h>
#include <win32/rect_list.h>
#include <win32/types.h>

#include <optional>

#include "raster_op.h"

namespace win32 {

// Raw pixel values from low to high, inclusive (a DirectDraw colour key).
struct KeyRange {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  bool Holds(std::uint32_t v) const { return v >= low && v <= high; }
};

struct BlitTarget {
  PixelBuffer* buffer = nullptr;
  std::optional<KeyRange> key;  // when set, only pixels whose value it holds are written
  RectList clip;             // buffer coordinates; nothing outside is written
  bool monochrome = false;   // a monochrome bitmap (see gdi_blit.h)
  COLORREF textColor = 0;    // plain RGB: what a monochrome source's 0 bits become
  COLORREF bkColor = 0xFFFFFF;  // ... and its 1 bits
};

struct BlitSource {
  const PixelBuffer* buffer = nullptr;
  bool monochrome = false;
  COLORREF bkColor = 0xFFFFFF;  // plain RGB: the colour that becomes 1 in a monochrome target
  std::optional<KeyRange> key;  // when set, source pixels whose value it holds are not copied
  bool indexValues = false;     // an indexed source of the target's format passes its indices unchanged
};

// Rectangles in buffer coordinates with signed extents (a negative extent
// mirrors; see StretchBlt). The source extents are ignored without a source.
struct BlitGeometry {
  int x = 0, y = 0, width = 0, height = 0;
  int srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0;
};

// Runs the op. `source` is read only when the op uses it (and must then be
// given); `patternColor` (plain RGB) only when the op uses the pattern. Locks
// both buffers for the duration. False when a needed buffer is missing.
bool ExecuteBlit(const BlitTarget& target, const BlitSource* source, const BlitGeometry& geometry,
                 const RasterOp& op, COLORREF patternColor);

// Source pixel for each of `count` destination pixels taken from `sourceCount`
// source pixels: the pixel under each destination pixel's centre, the one
// before when the centre falls exactly on a border; a mirrored map is the
// plain map reversed. Exposed for tests of the mapping.
std::vector<int> StretchMap(int count, int sourceCount, bool mirrored);

}  // namespace win32
