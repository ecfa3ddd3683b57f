/*
 * Computes set operations on areas held as lists of half-open rectangles. Combine cuts the plane
 * into horizontal bands at every top and bottom edge of both inputs, reduces each band to sorted x
 * spans, applies the operation to the spans and writes them back as rectangles. Bands that touch
 * and have equal spans are joined, so the result has no overlaps and a plain rectangle comes out
 * as one entry. RegionKind relies on that form, while Bounds and Contains accept lists in any
 * order.
 */
#include <win32/rect_list.h>

#include <win32/gdi_region.h>

#include <algorithm>

namespace win32 {
namespace {

struct Span {
  LONG left;
  LONG right;
  friend bool operator==(const Span&, const Span&) = default;
};

// The x spans of `rects` that cover the whole band [top, bottom), merged.
std::vector<Span> SpansInBand(const RectList& rects, LONG top, LONG bottom) {
  // Bands are cut at every edge, so a rectangle either covers the whole band or misses it. No
  // partial cover has to be handled.
  std::vector<Span> spans;
  for (const RECT& r : rects)
    if (r.top <= top && r.bottom >= bottom && !IsEmptyRect(r)) spans.push_back({r.left, r.right});
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
  std::vector<Span> merged;
  for (const Span& s : spans) {
    // Using <= also joins spans that only touch: [0,5) and [5,9) become [0,9). It works because
    // the spans are sorted by left edge.
    if (!merged.empty() && s.left <= merged.back().right)
      merged.back().right = std::max(merged.back().right, s.right);
    else
      merged.push_back(s);
  }
  return merged;
}

bool Apply(SetOp op, bool inA, bool inB) {
  switch (op) {
    case SetOp::And: return inA && inB;
    case SetOp::Or: return inA || inB;
    case SetOp::Xor: return inA != inB;
    case SetOp::Diff: return inA && !inB;
  }
  return false;
}

bool InSpans(const std::vector<Span>& spans, LONG x) {
  for (const Span& s : spans)
    if (x >= s.left && x < s.right) return true;
  return false;
}

// One band's result: sweep the span edges of both inputs.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, SetOp op) {
  // Membership cannot change between two neighbouring edges, so testing the left end of each piece
  // decides all of it. For [0,10) Diff [4,6) the edges are 0, 4, 6, 10 and the result is [0,4) and
  // [6,10).
  std::vector<LONG> edges;
  for (const Span& s : a) edges.insert(edges.end(), {s.left, s.right});
  for (const Span& s : b) edges.insert(edges.end(), {s.left, s.right});
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<Span> out;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const LONG x = edges[i];
    if (!Apply(op, InSpans(a, x), InSpans(b, x))) continue;
    // Neighbouring pieces that both belong to the result are joined, so an inner edge of an input
    // leaves no seam.
    if (!out.empty() && out.back().right == x)
      out.back().right = edges[i + 1];
    else
      out.push_back({x, edges[i + 1]});
  }
  return out;
}

std::vector<LONG> BandEdges(const RectList& a, const RectList& b) {
  std::vector<LONG> ys;
  for (const RectList* list : {&a, &b})
    for (const RECT& r : *list)
      if (!IsEmptyRect(r)) ys.insert(ys.end(), {r.top, r.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  return ys;
}

}  // namespace

RectList Combine(const RectList& a, const RectList& b, SetOp op) {
  const std::vector<LONG> ys = BandEdges(a, b);
  RectList out;
  std::vector<Span> previous;
  std::size_t previousStart = 0;  // first rectangle of the previous band in `out`
  LONG previousBottom = 0;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    const LONG top = ys[i];
    const LONG bottom = ys[i + 1];
    std::vector<Span> spans = CombineSpans(SpansInBand(a, top, bottom), SpansInBand(b, top, bottom), op);
    // Forgetting the previous band keeps rectangles above a gap from being stretched across it.
    if (spans.empty()) {
      previous.clear();
      continue;
    }
    // Equal spans directly below the previous band lengthen its rectangles instead of adding new
    // ones: [0,9) over y 0-5 and again over 5-8 gives one rectangle with bottom 8.
    if (!previous.empty() && previousBottom == top && spans == previous) {
      for (std::size_t k = previousStart; k < out.size(); ++k) out[k].bottom = bottom;
    } else {
      previousStart = out.size();
      for (const Span& s : spans) out.push_back(RECT{s.left, top, s.right, bottom});
      previous = std::move(spans);
    }
    previousBottom = bottom;
  }
  return out;
}

// The union with nothing keeps the area but sorts it into bands and removes overlaps and empty
// rectangles.
RectList Normalize(const RectList& rects) { return Combine(rects, {}, SetOp::Or); }

// Rectangles are cut one by one and keep their order. Overlaps in the input stay, and pieces are
// not joined.
RectList ClipTo(const RectList& rects, const RECT& bounds) {
  RectList out;
  for (const RECT& r : rects) {
    const RECT c = Intersection(r, bounds);
    if (!IsEmptyRect(c)) out.push_back(c);
  }
  return out;
}

RectList OffsetAll(const RectList& rects, LONG dx, LONG dy) {
  RectList out;
  out.reserve(rects.size());
  for (const RECT& r : rects) out.push_back(Offset(r, dx, dy));
  return out;
}

RECT Bounds(const RectList& rects) {
  // Zeros are the answer for an empty area. The flag keeps them out of the union, which would
  // otherwise stretch every box to the origin.
  RECT box{0, 0, 0, 0};
  bool any = false;
  for (const RECT& r : rects) {
    if (IsEmptyRect(r)) continue;
    if (!any) {
      box = r;
      any = true;
      continue;
    }
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  return box;
}

bool Contains(const RectList& rects, LONG x, LONG y) {
  return std::any_of(rects.begin(), rects.end(), [&](const RECT& r) { return Contains(r, x, y); });
}

// The count alone decides, so the list must be in the form Combine produces. Two touching
// rectangles left unmerged would be reported as complex.
int RegionKind(const RectList& rects) {
  if (rects.empty()) return NULLREGION;
  return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace win32
