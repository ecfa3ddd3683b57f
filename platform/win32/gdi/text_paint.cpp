/*
 * Paints text into a DC's pixel buffer: a solid background cell, and glyph coverage blended over
 * what is there. Both operations turn the colour into a target pixel first and paint nothing if
 * there is no target or no such pixel. They then hold the buffer's mutex while ForEachClipped()
 * moves the logical rectangle into buffer coordinates and passes on the part inside each clip
 * rectangle.
 */
#include "text_paint.h"

#include <win32/rect_list.h>

#include <mutex>

namespace win32 {
namespace {

constexpr int kIndexedInkThreshold = 128;

// a + (b - a) * coverage / 255, rounded, per channel.
COLORREF Mix(COLORREF under, COLORREF over, int coverage) {
  auto channel = [&](int shift) {
    const int a = static_cast<int>((under >> shift) & 0xFF);
    const int b = static_cast<int>((over >> shift) & 0xFF);
    // Integer division cuts toward zero, so the rounding term takes the sign of the difference.
    // From 200 to 100 at coverage 66: (-6600 - 127) / 255 = -26, giving 174.
    return static_cast<DWORD>(a + ((b - a) * coverage + (b >= a ? 127 : -127)) / 255) << shift;
  };
  return channel(0) | channel(8) | channel(16);
}

}  // namespace

template <class F>
void TextPainter::ForEachClipped(const RECT& logical, F&& visit) const {
  const RECT area = Offset(logical, state_.logicalToBuffer.x, state_.logicalToBuffer.y);
  // Clip rectangles that overlapped would have their shared pixels blended twice.
  for (const RECT& clip : state_.clip) {
    const RECT part = Intersection(area, clip);
    if (!IsEmptyRect(part)) visit(part);
  }
}

void TextPainter::Fill(const RECT& logical, COLORREF color) const {
  if (!state_.target) return;
  const std::uint32_t pixel = ColorToDcPixel(hdc_, color);
  if (pixel == CLR_INVALID) return;
  PixelBuffer& target = *state_.target;
  std::lock_guard lock(target.mutex);
  ForEachClipped(logical, [&](const RECT& part) {
    for (int y = part.top; y < part.bottom; ++y)
      for (int x = part.left; x < part.right; ++x) WritePixel(target, x, y, pixel);
  });
}

void TextPainter::Blend(const TextMask& mask, POINT at, COLORREF color, bool antialiased) const {
  if (!state_.target || mask.width <= 0 || mask.height <= 0) return;
  const std::uint32_t ink = ColorToDcPixel(hdc_, color);
  if (ink == CLR_INVALID) return;
  PixelBuffer& target = *state_.target;
  const bool threshold = !antialiased || state_.monochrome || target.format.IsIndexed();

  std::lock_guard lock(target.mutex);
  // Mixing with the colour read back from the pixel keeps partly covered edges in line with the
  // fully covered pixels, which store `ink` itself.
  const COLORREF inkColor = PixelToColor(ink, target);  // what the target can show of `color`
  const POINT origin{at.x + state_.logicalToBuffer.x, at.y + state_.logicalToBuffer.y};
  ForEachClipped(RECT{at.x, at.y, at.x + mask.width, at.y + mask.height}, [&](const RECT& part) {
    for (int y = part.top; y < part.bottom; ++y)
      for (int x = part.left; x < part.right; ++x) {
        // Subtracting the mask's origin keeps a clipped part aligned: with the origin at 10, a
        // part starting at 14 reads from mask column 4.
        const int coverage = mask.At(x - origin.x, y - origin.y);
        if (coverage == 0) continue;
        if (threshold) {
          if (coverage >= kIndexedInkThreshold) WritePixel(target, x, y, ink);
        } else if (coverage == 255) {
          WritePixel(target, x, y, ink);
        } else {
          const COLORREF under = PixelToColor(ReadPixel(target, x, y), target);
          WritePixel(target, x, y, ColorToPixel(Mix(under, inkColor, coverage), target));
        }
      }
  });
}

}  // namespace win32
