// Regions and the clip region of a DC.
#include <win32/gdi_region.h>

#include <algorithm>

#include "dc_object.h"

using namespace win32;

namespace {

std::shared_ptr<RegionObject> FindRegion(HRGN region) { return FindGdiObjectAs<RegionObject>(region); }

RectList RectOf(int left, int top, int right, int bottom) {
  // Corners may come in either order. An area of zero width or height becomes an empty list, so
  // that RegionKind reports it as NULLREGION.
  RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  if (IsEmptyRect(r)) return {};
  return {r};
}

// The clip region in device coordinates, or the whole target when none is
// selected.
RectList ClipOrTarget(const DcObject& dc) {
  // A selected clip may be an empty list, which hides everything. That differs from no clip at
  // all, which allows the whole target.
  if (dc.state.clipRegion) return *dc.state.clipRegion;
  const PixelBufferPtr target = dc.Target();
  if (!target) return {};
  // Device coordinates count from the DC's origin, so the target's edges are shifted back by it.
  // An 800 pixel wide target with origin 100 spans x from -100 to 700.
  const RECT whole{-dc.deviceOrigin.x, -dc.deviceOrigin.y, target->width - dc.deviceOrigin.x,
                   target->height - dc.deviceOrigin.y};
  return {whole};
}

// `rect` (logical) in device coordinates.
RectList DeviceRect(const DcObject& dc, int left, int top, int right, int bottom) {
  const POINT d = dc.LogicalToDevice();
  return RectOf(left + d.x, top + d.y, right + d.x, bottom + d.y);
}

int ClipWith(HDC hdc, int left, int top, int right, int bottom, SetOp op) {
  auto dc = FindDc(hdc);
  if (!dc) return ERROR;
  // Starting from the whole target when no clip is set gives Diff something to cut from. The
  // result is then stored as an explicit clip region.
  RectList clip = Combine(ClipOrTarget(*dc), DeviceRect(*dc, left, top, right, bottom), op);
  dc->state.clipRegion = std::move(clip);
  return RegionKind(*dc->state.clipRegion);
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return static_cast<HRGN>(RegisterGdiObject(std::make_shared<RegionObject>(RectOf(left, top, right, bottom))));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  auto r = FindRegion(region);
  if (!r) return FALSE;
  r->rects = RectOf(left, top, right, bottom);
  return TRUE;
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  auto d = FindRegion(dest);
  auto ra = FindRegion(a);
  if (!d || !ra) return ERROR;
  // A copy needs only the first source, so the second handle is not looked up and may be null.
  if (mode == RGN_COPY) {
    d->rects = ra->rects;
    return RegionKind(d->rects);
  }
  auto rb = FindRegion(b);
  if (!rb) return ERROR;
  SetOp op;
  switch (mode) {
    case RGN_AND: op = SetOp::And; break;
    case RGN_OR: op = SetOp::Or; break;
    case RGN_XOR: op = SetOp::Xor; break;
    case RGN_DIFF: op = SetOp::Diff; break;
    default: return ERROR;
  }
  // Combine builds a new list before the assignment, so the destination may also be one of the
  // sources.
  d->rects = Combine(ra->rects, rb->rects, op);
  return RegionKind(d->rects);
}

int OffsetRgn(HRGN region, int dx, int dy) {
  auto r = FindRegion(region);
  if (!r) return ERROR;
  const RECT box = Bounds(r->rects);
  // Adding 0LL widens the sums to 64 bits before the test, so they cannot overflow. A right edge
  // at 1 << 30 may stay there, but moving it by 1 is refused.
  constexpr long long kLimit = 1 << 30;
  if (!r->rects.empty() && (box.left + 0LL + dx < -kLimit || box.right + 0LL + dx > kLimit ||
                            box.top + 0LL + dy < -kLimit || box.bottom + 0LL + dy > kLimit))
    return ERROR;  // would leave the coordinate range: unchanged
  r->rects = OffsetAll(r->rects, dx, dy);
  return RegionKind(r->rects);
}

int GetRgnBox(HRGN region, LPRECT box) {
  auto r = FindRegion(region);
  if (!r || !box) return ERROR;
  *box = Bounds(r->rects);
  return RegionKind(r->rects);
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto r = FindRegion(region);
  return r && Contains(r->rects, x, y) ? TRUE : FALSE;
}

bool win32::GetRegionRects(HRGN region, std::vector<RECT>* out) {
  auto r = FindRegion(region);
  if (!r || !out) return false;
  *out = r->rects;
  return true;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto ra = FindRegion(a);
  auto rb = FindRegion(b);
  if (!ra || !rb) return ERROR;
  // Regions are equal when no point lies in just one of them. The comparison is by area, so it
  // does not matter how each is cut into rectangles.
  return Combine(ra->rects, rb->rects, SetOp::Xor).empty() ? TRUE : FALSE;
}

int SelectClipRgn(HDC hdc, HRGN region) {
  auto dc = FindDc(hdc);
  if (!dc) return ERROR;
  // A null handle removes the clip, while an empty region would hide everything.
  if (!region) {
    dc->state.clipRegion.reset();
    return SIMPLEREGION;
  }
  auto r = FindRegion(region);
  if (!r) return ERROR;
  // The rectangles are copied, so changing or deleting the region later does not affect the DC.
  dc->state.clipRegion = r->rects;
  return RegionKind(r->rects);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return ClipWith(hdc, left, top, right, bottom, SetOp::And);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return ClipWith(hdc, left, top, right, bottom, SetOp::Diff);
}

int GetClipBox(HDC hdc, LPRECT box) {
  auto dc = FindDc(hdc);
  if (!dc || !box) return ERROR;
  const RectList clip = dc->EffectiveClip();
  // The effective clip is in buffer coordinates, and subtracting the offset brings the box back to
  // logical ones. With an offset of 100, a left edge at 100 in the buffer is reported as 0.
  const POINT to = dc->LogicalToBuffer();
  *box = clip.empty() ? RECT{0, 0, 0, 0} : Offset(Bounds(clip), -to.x, -to.y);
  return RegionKind(clip);
}

int GetClipRgn(HDC hdc, HRGN region) {
  auto dc = FindDc(hdc);
  auto r = FindRegion(region);
  // The results differ by cause: -1 for a bad handle, 0 for no clip with the region left
  // untouched, and 1 when the clip was copied, in device coordinates.
  if (!dc || !r) return -1;
  if (!dc->state.clipRegion) return 0;
  r->rects = *dc->state.clipRegion;
  return 1;
}
