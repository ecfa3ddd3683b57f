// FillRect and friends, single pixels, lines and rectangles.
#include <win32/gdi_blit.h>
#include <win32/gdi_draw.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "color_codec.h"
#include "dc_blit.h"
#include "raster_op.h"

using namespace win32;

namespace {

RECT Ordered(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Draws pen pixels (logical coordinates) with the DC's mix mode and clip.
class PenPlotter {
 public:
  explicit PenPlotter(const DcObject& dc) : dc_(dc), target_(dc.Target()) {
    const auto& pen = dc.state.penObject;
    if (!target_ || !pen || pen->IsNull()) return;
    clip_ = dc.EffectiveClip();
    offset_ = dc.LogicalToBuffer();
    width_ = std::max(1, pen->width);
    code_ = Rop3FromRop2(dc.state.rop2);
    color_ = dc.ResolveColor(pen->color);
    active_ = true;
  }

  // One point of the path: a square of the pen's width centred on it.
  void Plot(int x, int y) {
    const int half = width_ / 2;
    for (int py = y - half; py < y - half + width_; ++py)
      for (int px = x - half; px < x - half + width_; ++px) PlotPixel(px + offset_.x, py + offset_.y);
  }

  // A line from a to b, b excluded (Bresenham).
  void Line(POINT a, POINT b) {
    if (!active_) return;
    std::lock_guard lock(target_->mutex);
    pen_ = ColorToPixel(color_, *target_);
    mask_ = PixelValueMask(*target_);
    int x = a.x, y = a.y;
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int error = dx + dy;
    while (x != b.x || y != b.y) {
      Plot(x, y);
      const int e2 = 2 * error;
      if (e2 >= dy) {
        error += dy;
        x += sx;
      }
      if (e2 <= dx) {
        error += dx;
        y += sy;
      }
    }
  }

  bool Active() const { return active_; }

 private:
  void PlotPixel(int x, int y) {
    if (!Contains(clip_, x, y)) return;
    const std::uint32_t d = ReadPixel(*target_, x, y);
    WritePixel(*target_, x, y, EvaluateRop(code_, pen_, 0, d) & mask_);
  }

  const DcObject& dc_;
  PixelBufferPtr target_;
  RectList clip_;
  POINT offset_{0, 0};
  int width_ = 1;
  std::uint8_t code_ = 0xF0;
  COLORREF color_ = 0;
  std::uint32_t pen_ = 0;
  std::uint32_t mask_ = 0;
  bool active_ = false;
};

}  // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = FindDc(hdc);
  auto b = ResolveBrush(brush);
  if (!dc || !rect || !b) return 0;
  if (b->IsNull()) return 1;
  return FillLogicalRect(*dc, *rect, b->color, 0xF0) ? 1 : 0;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = FindDc(hdc);
  auto b = ResolveBrush(brush);
  if (!dc || !rect || !b) return 0;
  const RECT r = *rect;
  if (IsEmptyRect(r) || b->IsNull()) return 1;
  const RECT sides[4] = {{r.left, r.top, r.right, r.top + 1},
                         {r.left, r.bottom - 1, r.right, r.bottom},
                         {r.left, r.top, r.left + 1, r.bottom},
                         {r.right - 1, r.top, r.right, r.bottom}};
  for (const RECT& side : sides) FillLogicalRect(*dc, side, b->color, 0xF0);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  auto dc = FindDc(hdc);
  if (!dc || !rect) return FALSE;
  return FillLogicalRect(*dc, *rect, 0, 0x55) ? TRUE : FALSE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  auto dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  const PixelBufferPtr target = dc->Target();
  if (!target) return CLR_INVALID;
  const POINT to = dc->LogicalToBuffer();
  const int bx = x + to.x, by = y + to.y;
  if (!Contains(dc->EffectiveClip(), bx, by)) return CLR_INVALID;
  std::lock_guard lock(target->mutex);
  return PixelToColor(ReadPixel(*target, bx, by), *target);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  auto dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  const PixelBufferPtr target = dc->Target();
  if (!target) return CLR_INVALID;
  const POINT to = dc->LogicalToBuffer();
  const int bx = x + to.x, by = y + to.y;
  if (!Contains(dc->EffectiveClip(), bx, by)) return CLR_INVALID;
  const COLORREF plain = dc->ResolveColor(color);
  std::lock_guard lock(target->mutex);
  const std::uint32_t pixel = ColorToPixel(plain, *target);
  WritePixel(*target, bx, by, pixel);
  return PixelToColor(pixel, *target);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
  return SetPixel(hdc, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.currentPosition;
  dc->state.currentPosition = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT position) {
  auto dc = FindDc(hdc);
  if (!dc || !position) return FALSE;
  *position = dc->state.currentPosition;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  PenPlotter(*dc).Line(dc->state.currentPosition, POINT{x, y});
  dc->state.currentPosition = POINT{x, y};
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  const RECT r = Ordered(left, top, right, bottom);
  PenPlotter pen(*dc);
  const auto& brush = dc->state.brushObject;
  const std::uint8_t code = Rop3FromRop2(dc->state.rop2);
  if (brush && !brush->IsNull()) {
    // Without a pen the filled area is one pixel smaller, as the frame's
    // right and bottom edges would have been.
    const RECT inside = pen.Active() ? RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                                     : RECT{r.left, r.top, r.right - 1, r.bottom - 1};
    if (!IsEmptyRect(inside)) FillLogicalRect(*dc, inside, brush->color, code);
  }
  if (pen.Active() && !IsEmptyRect(r)) {
    const POINT corners[5] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1},
                              {r.left, r.bottom - 1}, {r.left, r.top}};
    for (int i = 0; i < 4; ++i) pen.Line(corners[i], corners[i + 1]);
    if (r.right - r.left == 1 && r.bottom - r.top == 1) pen.Line(corners[0], POINT{corners[0].x + 1, corners[0].y});
  }
  return TRUE;
}
