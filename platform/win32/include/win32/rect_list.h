// Sets of pixels as lists of rectangles: the algebra behind GDI's regions and
// clipping, and the desktop's update regions and visible parts of windows.
//
// A normalized list has no empty and no overlapping rectangles, sorted in
// bands from top to bottom and left to right within a band, with vertically
// adjacent equal bands merged. Two normalized lists of the same set are equal.
#pragma once

#include <win32/types.h>

#include <vector>

namespace win32 {

using RectList = std::vector<RECT>;

enum class SetOp { And, Or, Xor, Diff };

inline bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT Intersection(const RECT& a, const RECT& b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
         a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (IsEmptyRect(r)) return RECT{0, 0, 0, 0};
  return r;
}
inline RECT Offset(RECT r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
inline bool Contains(const RECT& r, LONG x, LONG y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
// The pixels of one rectangle: none for an empty one.
inline RectList RectListOf(const RECT& r) { return IsEmptyRect(r) ? RectList{} : RectList{r}; }

// The normalized list of the pixels in `a` op `b`.
RectList Combine(const RectList& a, const RectList& b, SetOp op);
// The normalized form of any list.
RectList Normalize(const RectList& rects);
// Every rectangle of `rects` cut to `bounds` (empty ones dropped).
RectList ClipTo(const RectList& rects, const RECT& bounds);
RectList OffsetAll(const RectList& rects, LONG dx, LONG dy);
// The smallest rectangle holding them all ((0,0,0,0) for none).
RECT Bounds(const RectList& rects);
bool Contains(const RectList& rects, LONG x, LONG y);
// NULLREGION, SIMPLEREGION or COMPLEXREGION for a normalized list.
int RegionKind(const RectList& rects);

}  // namespace win32
