// A set of pixels described as non-overlapping rectangles.
//
// Update regions and the visible parts of windows are unions and differences
// of a handful of rectangles, so a plain list beats a banded region here:
// every operation splits rectangles into at most four pieces and nothing is
// kept sorted.
#pragma once

#include <win32/types.h>

#include <vector>

namespace win32 {

bool RectIsEmpty(const RECT& r);
RECT RectIntersection(const RECT& a, const RECT& b);
RECT RectOffset(const RECT& r, int dx, int dy);
bool RectHasPoint(const RECT& r, POINT p);

class RectSet {
 public:
  RectSet() = default;
  explicit RectSet(const RECT& r) { Add(r); }

  void Add(const RECT& r);
  void Add(const RectSet& other);
  void Subtract(const RECT& r);
  void Intersect(const RECT& r);
  void Intersect(const RectSet& other);
  void Offset(int dx, int dy);
  void Clear() { rects_.clear(); }

  bool IsEmpty() const { return rects_.empty(); }
  bool Contains(POINT p) const;
  // The smallest rectangle holding the set; empty (0,0,0,0) for an empty set.
  RECT Bounds() const;
  long long Area() const;
  const std::vector<RECT>& Rects() const { return rects_; }

 private:
  std::vector<RECT> rects_;  // pairwise disjoint, none empty
};

}  // namespace win32
