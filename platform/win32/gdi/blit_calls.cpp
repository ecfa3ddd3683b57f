// BitBlt, StretchBlt and PatBlt: DC coordinates and colours turned into one
// ExecuteBlit.
#include <win32/gdi_blit.h>

#include <algorithm>
#include <optional>

#include "blit_engine.h"
#include "dc_blit.h"
#include "dc_object.h"

using namespace win32;

namespace {

// The result carries the raw buffer pointer, so the caller must keep its own PixelBufferPtr alive
// until the blit is done. Text and background colours are resolved here because the engine expects
// plain RGB. The key stays unset, so a blit through a DC never tests destination pixels.
BlitTarget TargetOf(const DcObject& dc, PixelBuffer* buffer) {
  BlitTarget target;
  target.buffer = buffer;
  target.clip = dc.EffectiveClip();
  target.monochrome = dc.Monochrome();
  target.textColor = dc.ResolveColor(dc.state.textColor);
  target.bkColor = dc.ResolveColor(dc.state.bkColor);
  return target;
}

// The brush colour as a plain RGB, or nothing for a null brush.
std::optional<COLORREF> PatternOf(const DcObject& dc) {
  const auto& brush = dc.state.brushObject;
  if (!brush || brush->IsNull()) return std::nullopt;
  return dc.ResolveColor(brush->color);
}

BOOL Transfer(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
              int srcHeight, DWORD ropValue) {
  // An op without a source drops the source DC before it is looked up, so a BLACKNESS BitBlt works
  // with a null or stale src handle.
  if (!DescribeRop(ropValue).usesSource) return BlitToDc(dest, x, y, width, height, nullptr, 0, 0, 0, 0, ropValue);
  auto s = FindDc(src);
  if (!s) return FALSE;
  // Held in a local until BlitToDc returns, because the BlitSource carries only a raw pointer.
  const PixelBufferPtr srcBuffer = s->Target();
  if (!srcBuffer) return FALSE;
  const POINT from = s->LogicalToBuffer();
  BlitSource source;
  source.buffer = srcBuffer.get();
  source.monochrome = s->Monochrome();
  source.bkColor = s->ResolveColor(s->state.bkColor);
  return BlitToDc(dest, x, y, width, height, &source, xSrc + from.x, ySrc + from.y, srcWidth, srcHeight,
                  ropValue);
}

}  // namespace

// Both sides get the same extents, so nothing is stretched, and a negative width flips both sides
// at once, which cancels out.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  return Transfer(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
  return Transfer(dest, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  // There is no source DC to hand on, so an op that needs one is refused before Transfer would
  // look it up.
  if (DescribeRop(rop).usesSource) return FALSE;
  return Transfer(hdc, x, y, width, height, nullptr, 0, 0, 0, 0, rop);
}

namespace win32 {

// The destination position is logical and is shifted to buffer coordinates here, while srcX and
// srcY must already be buffer coordinates, as Transfer makes them.
BOOL BlitToDc(HDC dest, int x, int y, int width, int height, const BlitSource* source, int srcX, int srcY,
              int srcWidth, int srcHeight, DWORD ropValue) {
  const RasterOp op = DescribeRop(ropValue);
  auto d = FindDc(dest);
  if (!d) return FALSE;
  const PixelBufferPtr dstBuffer = d->Target();
  if (!dstBuffer) return FALSE;
  // The brush is consulted only for ops that use the pattern, so a null brush does not stop a
  // plain SRCCOPY.
  COLORREF pattern = 0;
  if (op.usesPattern) {
    const std::optional<COLORREF> brush = PatternOf(*d);
    if (!brush) return TRUE;  // a null brush paints nothing
    pattern = *brush;
  }
  const POINT to = d->LogicalToBuffer();
  const BlitGeometry g{x + to.x, y + to.y, width, height, srcX, srcY, srcWidth, srcHeight};
  return ExecuteBlit(TargetOf(*d, dstBuffer.get()), source, g, op, pattern) ? TRUE : FALSE;
}

bool FillLogicalRect(const DcObject& dc, const RECT& rect, COLORREF color, std::uint8_t ropCode) {
  const PixelBufferPtr buffer = dc.Target();
  if (!buffer) return false;
  // Cut to the target first (in 64 bits): any rectangle a caller passes,
  // however large, fills at most the target.
  const POINT to = dc.LogicalToBuffer();
  // Adding 0LL widens the value before the offset is added. With left 50, right 10, an offset of 5
  // and a 40-pixel-wide buffer, the corners are swapped and columns 15 to 39 are filled.
  const long long left = std::max<long long>(std::min(rect.left, rect.right) + 0LL + to.x, 0);
  const long long top = std::max<long long>(std::min(rect.top, rect.bottom) + 0LL + to.y, 0);
  const long long right = std::min<long long>(std::max(rect.left, rect.right) + 0LL + to.x, buffer->width);
  const long long bottom = std::min<long long>(std::max(rect.top, rect.bottom) + 0LL + to.y, buffer->height);
  // A rectangle wholly outside the target counts as success with nothing drawn.
  if (left >= right || top >= bottom) return true;
  const BlitGeometry g{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                       static_cast<int>(bottom - top), 0, 0, 0, 0};
  // The op index sits in bits 16 to 23 of a full ROP value, hence the shift.
  RasterOp op = DescribeRop(static_cast<DWORD>(ropCode) << 16);
  // A fill has no source, and ExecuteBlit would refuse a null one if the flag stayed set. With it
  // cleared, any source term in the op reads as 0.
  op.usesSource = false;
  return ExecuteBlit(TargetOf(dc, buffer.get()), nullptr, g, op, dc.ResolveColor(color));
}

}  // namespace win32
