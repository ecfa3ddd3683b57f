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

// The buffer position of a logical point, when the DC may draw there.
bool ToBuffer(const DcObject& dc, int x, int y, int* bx, int* by) {
  const POINT to = dc.LogicalToBuffer();
  // Adding 0LL widens the sum to 64 bits, so extreme coordinates cannot overflow. The range test
  // below then makes the narrowing casts exact.
  const long long px = x + 0LL + to.x, py = y + 0LL + to.y;
  const RectList clip = dc.EffectiveClip();  // always within the buffer
  if (px < 0 || py < 0 || px > 1 << 30 || py > 1 << 30 || !Contains(clip, static_cast<LONG>(px), static_cast<LONG>(py)))
    return false;
  *bx = static_cast<int>(px);
  *by = static_cast<int>(py);
  return true;
}

RECT Ordered(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Draws pen pixels (logical coordinates) with the DC's mix mode and clip.
class PenPlotter {
 public:
  // Stays inactive without a target or a visible pen. The colour is resolved here because Line
  // holds the buffer's lock, and resolving may need the palette's lock first.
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

  // One point of the path (buffer coordinates): a square of the pen's width
  // centred on it.
  void PlotBuffer(int x, int y) {
    // An even width reaches one pixel further left and up: width 3 covers x - 1 to x + 1, width 4
    // covers x - 2 to x + 1.
    const int half = width_ / 2;
    for (int py = y - half; py < y - half + width_; ++py)
      for (int px = x - half; px < x - half + width_; ++px) PlotPixel(px, py);
  }

  // A line from a to b, b excluded (Bresenham). Lines reaching beyond
  // +-2^20 are refused, and drawing stops once the line has left the clip
  // for good, so no line costs more than a few million steps.
  bool Line(POINT a, POINT b) {
    // Having nothing to draw counts as success, so LineTo with a null pen still returns TRUE.
    if (!active_) return true;
    // Checked after the offset is added. The limit also keeps the differences and the doubled
    // error below within int.
    constexpr long long kLimit = 1 << 20;
    const long long ax = a.x + 0LL + offset_.x, ay = a.y + 0LL + offset_.y;
    const long long bx = b.x + 0LL + offset_.x, by = b.y + 0LL + offset_.y;
    for (long long v : {ax, ay, bx, by})
      if (v < -kLimit || v > kLimit) return false;
    const RECT reach = Bounds(clip_);
    // The pen's square reaches at most half its width from the path, so a full width beyond the
    // bounds leaves nothing to draw.
    const int margin = width_;
    std::lock_guard lock(target_->mutex);
    // Converted under the lock, since the pixel value depends on the target's format. PlotPixel
    // uses this value and the mask, so both are set before the first plot.
    pen_ = ColorToPixel(color_, *target_);
    mask_ = PixelValueMask(*target_);
    int x = static_cast<int>(ax), y = static_cast<int>(ay);
    const int ex = static_cast<int>(bx), ey = static_cast<int>(by);
    const int dx = std::abs(ex - x), dy = -std::abs(ey - y);
    const int sx = x < ex ? 1 : -1, sy = y < ey ? 1 : -1;
    // `dy` is kept negative, so one error term serves both axes. From (0, 0) to (3, 1), dx is 3,
    // dy is -1 and the error starts at 2; the pixels drawn are (0, 0), (1, 0) and (2, 1).
    int error = dx + dy;
    while (x != ex || y != ey) {
      // Only the direction of travel is tested, so a line that starts outside but heads towards
      // the clip carries on.
      if ((sx > 0 && x >= reach.right + margin) || (sx < 0 && x < reach.left - margin) ||
          (sy > 0 && y >= reach.bottom + margin) || (sy < 0 && y < reach.top - margin))
        break;  // moving away from everything drawable
      PlotBuffer(x, y);
      // Taken once, so both tests see the same error and one step can move diagonally.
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
    return true;
  }

  bool Active() const { return active_; }

 private:
  void PlotPixel(int x, int y) {
    if (!Contains(clip_, x, y)) return;
    const std::uint32_t d = ReadPixel(*target_, x, y);
    // The pen takes the pattern's place and the source is 0. The mask clears bits that hold no
    // colour, which an inverting mode would otherwise set.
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

// 0xF0 copies the brush colour whatever the DC's mix mode is. A null brush draws nothing and still
// succeeds.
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
  // Four strips, each one logical unit thick, just inside the rectangle. They overlap at the
  // corners, where copying the same colour twice changes nothing.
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
  // 0x55 inverts the destination and ignores the colour, so a second call on the same rectangle
  // restores it.
  return FillLogicalRect(*dc, *rect, 0, 0x55) ? TRUE : FALSE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  auto dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  const PixelBufferPtr target = dc->Target();
  if (!target) return CLR_INVALID;
  int bx, by;
  // The clip governs reading too: a point outside it gives CLR_INVALID even if the buffer has that
  // pixel.
  if (!ToBuffer(*dc, x, y, &bx, &by)) return CLR_INVALID;
  std::lock_guard lock(target->mutex);
  return PixelToColor(ReadPixel(*target, bx, by), *target);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  auto dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  const PixelBufferPtr target = dc->Target();
  if (!target) return CLR_INVALID;
  int bx, by;
  if (!ToBuffer(*dc, x, y, &bx, &by)) return CLR_INVALID;
  const COLORREF plain = dc->ResolveColor(color);
  std::lock_guard lock(target->mutex);
  const std::uint32_t pixel = ColorToPixel(plain, *target);
  WritePixel(*target, bx, by, pixel);
  // Returns the colour the format could hold, which may differ from the one asked for. In 5-5-5, a
  // red of 10 keeps only its top five bits, 1, and widens back to 8.
  return PixelToColor(pixel, *target);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
  return SetPixel(hdc, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.currentPosition;
  // Kept in logical coordinates, so moving an origin afterwards also moves where the next line
  // starts.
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
  const bool drawn = PenPlotter(*dc).Line(dc->state.currentPosition, POINT{x, y});
  // The position advances even when the line was refused. Since a line leaves out its end point,
  // the next LineTo draws that pixel and a joint is not plotted twice.
  dc->state.currentPosition = POINT{x, y};
  return drawn ? TRUE : FALSE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  const RECT r = Ordered(left, top, right, bottom);
  // Takes no lock until Line is called, so the fill can run in between. The frame is drawn last
  // and lies over the fill.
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
    // Right and bottom are exclusive, hence the - 1. Each side omits its end, which the next side
    // starts with: a 4 x 3 rectangle takes 3 + 2 + 3 + 2 = 10 steps, one for each frame pixel.
    const POINT corners[5] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1},
                              {r.left, r.bottom - 1}, {r.left, r.top}};
    for (int i = 0; i < 4; ++i) pen.Line(corners[i], corners[i + 1]);
    // With a single pixel all corners coincide and the four lines are empty, so one extra step
    // draws it.
    if (r.right - r.left == 1 && r.bottom - r.top == 1) pen.Line(corners[0], POINT{corners[0].x + 1, corners[0].y});
  }
  return TRUE;
}
