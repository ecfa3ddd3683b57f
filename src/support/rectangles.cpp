// Rectangle arithmetic on TRect.
#include "service3d.h"

#include <algorithm>
#include <cmath>
#include <limits>

TRect New(TRect r) { return r; }

TRect New(int left, int top, int right, int bottom) { return TRect{left, top, right, bottom}; }

// Takes the inner edge on each side, so rectangles that lie apart get a left at or past their
// right and become zeros: {0,0,4,4} with {4,0,8,4} gives left 4 and right 4.
TRect And(TRect a, TRect b) {
  const TRect i{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
  if (i.left >= i.right || i.top >= i.bottom) return TRect{0, 0, 0, 0};
  return i;
}

bool IsSizeEqual(TRect a, TRect b) {
  return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

bool IsEqual(TRect a, TRect b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// For a = {0,0,10,10} and b = {4,4,6,6} the pieces are {0,0,4,10}, {0,0,10,4}, {6,4,10,10} and
// {4,6,6,10}. A side where b reaches or passes the edge of a yields no piece.
int Sub(TRect a, TRect b, RECT* out) {
  const TRect i = And(a, b);
  if (i.left >= i.right || i.top >= i.bottom) return 0;
  int count = 0;
  if (i.left > a.left) out[count++] = RECT{a.left, a.top, i.left, a.bottom};
  if (i.top > a.top) out[count++] = RECT{a.left, a.top, a.right, i.top};
  if (i.right < a.right) out[count++] = RECT{i.right, i.top, a.right, a.bottom};
  if (i.bottom < a.bottom) out[count++] = RECT{i.left, i.bottom, i.right, a.bottom};
  return count;
}

TRect Move(TRect r, const TPoint& p) { return Move(r, p.x, p.y); }

TRect Move(TRect r, int dx, int dy) { return TRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

namespace {

// A product truncated toward zero; one beyond the 32-bit range (or not a
// number) saturates instead of being undefined.
LONG ScaledEdge(LONG edge, double factor) {
  const double product = std::trunc(static_cast<double>(edge) * factor);
  // Tested before the clamp, which would pass a NaN on to the cast. Zero times an infinite factor
  // gives one.
  if (std::isnan(product)) return 0;
  constexpr double lowest = std::numeric_limits<LONG>::min();
  constexpr double highest = std::numeric_limits<LONG>::max();
  return static_cast<LONG>(std::clamp(product, lowest, highest));
}

}  // namespace

TRect Scale(TRect r, double sx, double sy) {
  return TRect{ScaledEdge(r.left, sx), ScaledEdge(r.top, sy), ScaledEdge(r.right, sx), ScaledEdge(r.bottom, sy)};
}

bool IsEmpty(TRect r) { return r.right <= r.left || r.bottom <= r.top; }
