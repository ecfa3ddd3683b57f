/*
 * Keeps a region as a list of rectangles that never overlap and runs set operations by cutting
 * rectangles against each other. Add and Subtract both go through AppendDifference, while the
 * Intersect overloads keep pairwise overlaps. Operations that rebuild the list fill a fresh vector
 * and swap it in, so rects_ is not altered while it is being read.
 */
#include "rect_set.h"

#include <algorithm>

namespace win32 {

bool RectIsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT RectIntersection(const RECT& a, const RECT& b) {
  // Edges are half-open, so the overlap takes the larger left and top and the smaller right and
  // bottom. Rectangles that do not meet come out inverted here.
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (RectIsEmpty(r)) return RECT{0, 0, 0, 0};
  return r;
}

RECT RectOffset(const RECT& r, int dx, int dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

bool RectHasPoint(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

namespace {

// Appends the parts of `r` outside `hole` (up to four bands) to `out`.
void AppendDifference(const RECT& r, const RECT& hole, std::vector<RECT>& out) {
  const RECT overlap = RectIntersection(r, hole);
  if (RectIsEmpty(overlap)) {
    out.push_back(r);
    return;
  }
  // The top and bottom bands take the full width, and the side bands only the height of the
  // overlap, so no two bands share a pixel. Cutting (3,3,6,6) out of (0,0,10,10) gives (0,0,10,3),
  // (0,6,10,10), (0,3,3,6) and (6,3,10,6).
  if (r.top < overlap.top) out.push_back({r.left, r.top, r.right, overlap.top});
  if (overlap.bottom < r.bottom) out.push_back({r.left, overlap.bottom, r.right, r.bottom});
  if (r.left < overlap.left) out.push_back({r.left, overlap.top, overlap.left, overlap.bottom});
  if (overlap.right < r.right) out.push_back({overlap.right, overlap.top, r.right, overlap.bottom});
}

}  // namespace

void RectSet::Add(const RECT& r) {
  if (RectIsEmpty(r)) return;
  // Keep the set disjoint: add only the parts of r that nothing covers yet.
  std::vector<RECT> pieces{r};
  for (const RECT& existing : rects_) {
    std::vector<RECT> next;
    for (const RECT& piece : pieces) AppendDifference(piece, existing, next);
    pieces.swap(next);
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void RectSet::Add(const RectSet& other) {
  // Adding a set to itself is harmless: each rectangle is already covered, so Add returns before
  // it inserts into the vector being walked.
  for (const RECT& r : other.rects_) Add(r);
}

void RectSet::Subtract(const RECT& r) {
  if (RectIsEmpty(r)) return;
  std::vector<RECT> next;
  for (const RECT& existing : rects_) AppendDifference(existing, r, next);
  rects_.swap(next);
}

void RectSet::Intersect(const RECT& r) {
  std::vector<RECT> next;
  for (const RECT& existing : rects_) {
    const RECT overlap = RectIntersection(existing, r);
    if (!RectIsEmpty(overlap)) next.push_back(overlap);
  }
  rects_.swap(next);
}

void RectSet::Intersect(const RectSet& other) {
  // Both sets are disjoint, so the pairwise overlaps are too.
  std::vector<RECT> next;
  for (const RECT& a : rects_)
    for (const RECT& b : other.rects_) {
      const RECT overlap = RectIntersection(a, b);
      if (!RectIsEmpty(overlap)) next.push_back(overlap);
    }
  rects_.swap(next);
}

void RectSet::Offset(int dx, int dy) {
  for (RECT& r : rects_) r = RectOffset(r, dx, dy);
}

bool RectSet::Contains(POINT p) const {
  return std::any_of(rects_.begin(), rects_.end(),
                     [&](const RECT& r) { return RectHasPoint(r, p); });
}

RECT RectSet::Bounds() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

long long RectSet::Area() const {
  // Because the rectangles are disjoint, the plain sum counts each pixel once.
  long long area = 0;
  for (const RECT& r : rects_)
    area += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
  return area;
}

}  // namespace win32
