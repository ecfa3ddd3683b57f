#include "rasterizer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace raster::detail {
namespace {

// Floor and ceiling of a / b for b > 0.
inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b) != 0 && a < 0) --q;
  return q;
}
inline std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// One edge of a triangle, walked down the rows.
//
// The edge function E(p) = A (p.x - a.x) + B (p.y - a.y) is positive inside
// the (clockwise) triangle. At the centres of row y it is F + 16 A x, with F
// growing by 16 B per row. An edge with A > 0 bounds x from below, one with
// A < 0 from above, and the bound is floor(N / D) for an N that changes by a
// fixed M per row: quotient and remainder are stepped like Bresenham's line,
// exact and without a division per row. A horizontal edge (A == 0) bounds no
// x but admits or rejects whole rows: a range of them, fixed before the
// walk (see RowsOfHorizontalEdge).
//
// Top and left edges own the centres that lie exactly on them; the others
// need E > 0, that is E - 1 >= 0 in integers.
inline std::int64_t EdgeBias(std::int64_t A, std::int64_t B) { return (A > 0 || (A == 0 && B > 0)) ? 0 : -1; }

struct EdgeBound {
  std::int64_t q, r, qStep, rStep, d;

  // A bound that never binds: below every x (lower) or above it (upper).
  static EdgeBound None(bool lower) {
    constexpr std::int64_t kFar = std::int64_t{1} << 40;
    return {lower ? -kFar : kFar, 0, 0, 0, 1};
  }

  // The bound of the non-horizontal edge a-b at the centres of `firstRow`.
  static EdgeBound Of(const RasterVertex& a, const RasterVertex& b, int firstRow) {
    const std::int64_t A = static_cast<std::int64_t>(a.y) - b.y;
    const std::int64_t B = static_cast<std::int64_t>(b.x) - a.x;
    assert(A != 0);
    const std::int64_t f =
        A * (8 - a.x) + B * (16 * static_cast<std::int64_t>(firstRow) + 8 - a.y) + EdgeBias(A, B);
    const std::int64_t fStep = 16 * B;
    std::int64_t n, m, d;
    if (A > 0) {  // x >= ceil(-F / 16A)
      d = 16 * A;
      n = -f + d - 1;
      m = -fStep;
    } else {      // x <= floor(F / -16A)
      d = -16 * A;
      n = f;
      m = fStep;
    }
    const std::int64_t q = FloorDiv(n, d), qStep = FloorDiv(m, d);
    return {q, n - q * d, qStep, m - qStep * d, d};
  }

  // Steps to the next row, without a branch: the carry of the remainder
  // into the quotient is data, not control.
  void NextRow() {
    r += rStep;
    const std::int64_t carry = r >= d;
    q += qStep + carry;
    r -= d & -carry;
  }
};

// Attribute planes of the clockwise triangle v0 v1 v2 of doubled area
// `area`: a(x, y) = a0 + dadx (x - x0) + dady (y - y0), taken at pixel
// centres from the origin, the first row and column that can be covered.
Planes PlanesOf(const RasterVertex& v0, const RasterVertex& v1, const RasterVertex& v2, std::int64_t area,
                int originX, int originY) {
  const float x0 = static_cast<float>(v0.x) / 16, y0 = static_cast<float>(v0.y) / 16;
  const float dx1 = static_cast<float>(v1.x - v0.x) / 16, dy1 = static_cast<float>(v1.y - v0.y) / 16;
  const float dx2 = static_cast<float>(v2.x - v0.x) / 16, dy2 = static_cast<float>(v2.y - v0.y) / 16;
  const float invArea = 256.0f / static_cast<float>(area);
  Planes planes;
  planes.originX = originX;
  planes.originY = originY;
  const float cx = static_cast<float>(originX) + 0.5f - x0;
  const float cy = static_cast<float>(originY) + 0.5f - y0;
  for (int k = 0; k < kAttributeCount; ++k) {
    const float d1 = v1.attr[k] - v0.attr[k];
    const float d2 = v2.attr[k] - v0.attr[k];
    planes.dx[k] = (d1 * dy2 - d2 * dy1) * invArea;
    planes.dy[k] = (d2 * dx1 - d1 * dx2) * invArea;
    planes.base[k] = v0.attr[k] + planes.dx[k] * cx + planes.dy[k] * cy;
  }
  return planes;
}

// The same edge as a function of the point: E = A px + B py + c at (px, py)
// in 28.4, the bias of the fill convention folded into c, so that a pixel
// centre lies inside the edge exactly where E >= 0, as the bounds above and
// RowsOfHorizontalEdge have it. Testing every centre of a small box this
// way costs less than setting up the bounds.
struct EdgeFunction {
  std::int64_t A, B, c;

  static EdgeFunction Of(const RasterVertex& a, const RasterVertex& b) {
    const std::int64_t A = static_cast<std::int64_t>(a.y) - b.y;
    const std::int64_t B = static_cast<std::int64_t>(b.x) - a.x;
    return {A, B, -A * a.x - B * a.y + EdgeBias(A, B)};
  }
  std::int64_t AtCentre(std::int64_t x, std::int64_t y) const { return A * (16 * x + 8) + B * (16 * y + 8) + c; }
};

// Boxes of at most this many pixels have their centres tested one by one.
constexpr std::int64_t kTestedPixels = 16;
static_assert(kTestedPixels < kBatch);

// Narrows rows [*first, *last] to those whose centres the horizontal edge
// a-b admits: E = B (16 y + 8 - a.y) + bias >= 0, which holds from a row
// down when B > 0 (bias 0) and up to a row when B < 0 (bias -1, so
// 16 y + 8 - a.y <= -1).
void RowsOfHorizontalEdge(const RasterVertex& a, const RasterVertex& b, int* first, int* last) {
  const std::int64_t B = static_cast<std::int64_t>(b.x) - a.x;
  if (B > 0)
    *first = static_cast<int>(std::max<std::int64_t>(*first, CeilDiv(std::int64_t{a.y} - 8, 16)));
  else
    *last = static_cast<int>(std::min<std::int64_t>(*last, FloorDiv(std::int64_t{a.y} - 9, 16)));
}

}  // namespace

void Rasterizer::SetBand(int first, int last) {
  assert(first <= last);
  bandFirst_ = first;
  bandLast_ = last;
}

void Rasterizer::SetScissor(int left, int top, int right, int bottom) {
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
}

bool Rasterizer::TriangleRows(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, int* first,
                              int* last) const {
  const std::int64_t minY = std::min({a.y, b.y, c.y});
  const std::int64_t maxY = std::max({a.y, b.y, c.y});
  const std::int64_t yStart = std::max<std::int64_t>(top_, CeilDiv(minY - 8, 16));
  const std::int64_t yEnd = std::min<std::int64_t>(bottom_ - 1, FloorDiv(maxY - 8, 16));
  if (yStart > yEnd) return false;
  *first = static_cast<int>(yStart);
  *last = static_cast<int>(yEnd);
  return true;
}

void Rasterizer::Triangle(const RasterVertex& a, const RasterVertex& bIn, const RasterVertex& cIn) {
  std::int64_t area = DoubleArea(a, bIn, cIn);
  if (area == 0 || pipeline_ == nullptr) return;
  const RasterVertex* v0 = &a;
  const RasterVertex* v1 = &bIn;
  const RasterVertex* v2 = &cIn;
  if (area < 0) {
    std::swap(v1, v2);
    area = -area;
  }

  // Rows and columns whose centres can lie inside, within the scissor.
  const std::int64_t minY = std::min({v0->y, v1->y, v2->y});
  const std::int64_t maxY = std::max({v0->y, v1->y, v2->y});
  const std::int64_t minX = std::min({v0->x, v1->x, v2->x});
  const std::int64_t maxX = std::max({v0->x, v1->x, v2->x});
  const int yStart = static_cast<int>(std::max<std::int64_t>(top_, CeilDiv(minY - 8, 16)));
  const int yEnd = static_cast<int>(std::min<std::int64_t>(bottom_ - 1, FloorDiv(maxY - 8, 16)));
  const std::int64_t xStart = std::max<std::int64_t>(left_, CeilDiv(minX - 8, 16));
  const std::int64_t xEnd = std::min<std::int64_t>(right_ - 1, FloorDiv(maxX - 8, 16));
  if (yStart > yEnd || xStart > xEnd) return;
  // The rows of the band, of those.
  int y = std::max(yStart, bandFirst_);
  int yLast = std::min(yEnd, bandLast_);
  if (y > yLast) return;

  const RasterVertex* const ends[3][2] = {{v0, v1}, {v1, v2}, {v2, v0}};
  if ((yLast - y + 1) * (xEnd - xStart + 1) <= kTestedPixels) {
    // The centres row after row, left to right: the order of the walk below.
    const EdgeFunction edges[3] = {EdgeFunction::Of(*v0, *v1), EdgeFunction::Of(*v1, *v2),
                                   EdgeFunction::Of(*v2, *v0)};
    Fragments& f = batch_;
    int n = 0;
    for (; y <= yLast; ++y) {
      std::int64_t e[3];
      for (int k = 0; k < 3; ++k) e[k] = edges[k].AtCentre(xStart, y);
      for (int x = static_cast<int>(xStart); x <= xEnd; ++x) {
        f.x[n] = x;
        f.y[n] = y;
        n += (e[0] | e[1] | e[2]) >= 0;  // no sign bit set: inside all three
        for (int k = 0; k < 3; ++k) e[k] += 16 * edges[k].A;
      }
    }
    assert(n <= kTestedPixels);
    if (n > 0) {
      f.count = n;
      pipeline_->Shade(PlanesOf(*v0, *v1, *v2, area, static_cast<int>(xStart), yStart), f);
    }
    return;
  }

  const Planes planes = PlanesOf(*v0, *v1, *v2, area, static_cast<int>(xStart), yStart);

  Fragments& f = batch_;
  int n = 0;
  // Horizontal edges take whole rows away; the others bound each row's
  // span, at most two from below and two from above (the A of the three
  // edges sum to 0), the missing ones by bounds that never bind. They start
  // at the first row drawn; they would reach the same state from yStart, as
  // they are exact.
  for (const auto& e : ends)
    if (e[0]->y == e[1]->y) RowsOfHorizontalEdge(*e[0], *e[1], &y, &yLast);
  if (y > yLast) return;
  EdgeBound lower[2] = {EdgeBound::None(true), EdgeBound::None(true)};
  EdgeBound upper[2] = {EdgeBound::None(false), EdgeBound::None(false)};
  int lowers = 0, uppers = 0;
  for (const auto& e : ends) {
    if (e[0]->y == e[1]->y) continue;
    const bool isLower = e[0]->y > e[1]->y;  // A > 0
    assert((isLower ? lowers : uppers) < 2);
    (isLower ? lower[lowers++] : upper[uppers++]) = EdgeBound::Of(*e[0], *e[1], y);
  }
  for (; y <= yLast; ++y) {
    const std::int64_t lo = std::max({xStart, lower[0].q, lower[1].q});
    const std::int64_t hi = std::min({xEnd, upper[0].q, upper[1].q});
    // The row's span in runs that fill up the batch.
    for (int x = static_cast<int>(lo); x <= hi;) {
      const int run = std::min(static_cast<int>(hi) - x + 1, kBatch - n);
      for (int i = 0; i < run; ++i) {
        f.x[n + i] = x + i;
        f.y[n + i] = y;
      }
      n += run;
      x += run;
      if (n == kBatch) {
        f.count = n;
        pipeline_->Shade(planes, f);
        n = 0;
      }
    }
    for (EdgeBound& e : lower) e.NextRow();
    for (EdgeBound& e : upper) e.NextRow();
  }
  if (n > 0) {
    f.count = n;
    pipeline_->Shade(planes, f);
  }
}

void Rasterizer::Fragment(int x, int y, const float* attr) {
  if (x < left_ || x >= right_ || y < top_ || y >= bottom_ || y < bandFirst_ || y > bandLast_) return;
  Planes planes;
  planes.originX = x;
  planes.originY = y;
  std::copy(attr, attr + kAttributeCount, planes.base);
  batch_.x[0] = x;
  batch_.y[0] = y;
  batch_.count = 1;
  pipeline_->Shade(planes, batch_);
}

void Rasterizer::Line(const RasterVertex& a, const RasterVertex& b) {
  if (pipeline_ == nullptr) return;
  const float ax = static_cast<float>(a.x) / 16, ay = static_cast<float>(a.y) / 16;
  const float dx = static_cast<float>(b.x - a.x) / 16, dy = static_cast<float>(b.y - a.y) / 16;
  const bool xMajor = std::fabs(dx) >= std::fabs(dy);
  const float major = xMajor ? dx : dy;
  if (major == 0) return;
  const float start = xMajor ? ax : ay;
  // Centres c = i + 0.5 with start <= c < start + major (or the mirror of
  // that for a line running backwards).
  int first, last, step;
  if (major > 0) {
    first = static_cast<int>(std::ceil(start - 0.5f));
    last = static_cast<int>(std::ceil(start + major - 0.5f)) - 1;
    step = 1;
  } else {
    first = static_cast<int>(std::floor(start - 0.5f));
    last = static_cast<int>(std::floor(start + major - 0.5f)) + 1;
    step = -1;
  }
  // Only the centres inside the scissor along the major axis.
  const int lo = xMajor ? left_ : top_;
  const int hi = (xMajor ? right_ : bottom_) - 1;
  if (step > 0) {
    first = std::max(first, lo);
    last = std::min(last, hi);
  } else {
    first = std::min(first, hi);
    last = std::max(last, lo);
  }
  float attr[kAttributeCount];
  for (int i = first; step > 0 ? i <= last : i >= last; i += step) {
    const float t = (static_cast<float>(i) + 0.5f - start) / major;
    const float minor = xMajor ? ay + t * dy : ax + t * dx;
    const int m = static_cast<int>(std::floor(minor));
    for (int k = 0; k < kAttributeCount; ++k) attr[k] = a.attr[k] + t * (b.attr[k] - a.attr[k]);
    if (xMajor)
      Fragment(i, m, attr);
    else
      Fragment(m, i, attr);
  }
}

void Rasterizer::Point(const RasterVertex& a) {
  if (pipeline_ == nullptr) return;
  // The pixel holding (x, y): floor(x / 16) in 28.4.
  Fragment(static_cast<int>(FloorDiv(a.x, 16)), static_cast<int>(FloorDiv(a.y, 16)), a.attr);
}

}  // namespace raster::detail
