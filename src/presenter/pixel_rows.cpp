// Row work on 32-bit bitmaps.
#include "pixel_rows.h"

#include <vcl/graphics.h>

#include <algorithm>
#include <cstring>

namespace pixel_rows {
namespace {

// The colour bits of a 32-bit pixel; the top byte stays clear, as the
// canvas operations leave it.
constexpr std::uint32_t kColorBits = 0x00FFFFFF;

TRect Bounds(TBitmap* bitmap) { return TRect{0, 0, bitmap->Width(), bitmap->Height()}; }

// The intersection, with no check that there is one: columns 0..10 clipped to 20..30 come out as
// left 20, right 10. Callers therefore test the result with Empty before they walk or index by it.
TRect Clip(TRect r, const TRect& bounds) {
  r.left = std::max(r.left, bounds.left);
  r.top = std::max(r.top, bounds.top);
  r.right = std::min(r.right, bounds.right);
  r.bottom = std::min(r.bottom, bounds.bottom);
  return r;
}

bool Empty(const TRect& r) { return r.right <= r.left || r.bottom <= r.top; }

std::uint32_t* Row(TBitmap* bitmap, int y) { return static_cast<std::uint32_t*>(bitmap->ScanLine(y)); }

}  // namespace

// An insertion sort: GCC 12 at -O3 misreads std::sort on a short array as
// running past its end.
void SortEdges(int* edges, int count) {
  // Each round moves the larger edges of the sorted front up by one and drops `v` into the gap.
  // Equal edges stay as duplicates, which a caller meets as a stretch of no width and has to skip.
  // A count of 0 or 1 leaves the array alone.
  for (int i = 1; i < count; ++i) {
    const int v = edges[i];
    int j = i;
    for (; j > 0 && edges[j - 1] > v; --j) edges[j] = edges[j - 1];
    edges[j] = v;
  }
}

bool Is32(TBitmap* bitmap) {
  return bitmap != nullptr && bitmap->PixelFormat() == pf32bit && !bitmap->Empty();
}

PixelRows RowsOf(TBitmap* bitmap) {
  auto* first = static_cast<std::uint32_t*>(bitmap->ScanLine(0));
  // A single row has no neighbour to measure a distance from, so the width stands in as the step.
  if (bitmap->Height() < 2) return PixelRows{first, bitmap->Width()};
  auto* second = static_cast<std::uint32_t*>(bitmap->ScanLine(1));
  // The step is counted in pixels, not bytes, and is signed: where row 1 lies before row 0 in
  // memory it is negative.
  return PixelRows{first, second - first};
}

void GiveSize(TBitmap* bitmap, int width, int height) {
  if (bitmap->Width() != width || bitmap->Height() != height) bitmap->SetSize(width, height);
}

std::uint32_t PixelOf(TColor color) {
  const COLORREF rgb = ColorToRGB(color);
  // A COLORREF holds red in its low byte and the pixel holds blue there, so the outer two bytes
  // change places and green stays. 0x00123456 becomes 0x00563412.
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

void Fill(TBitmap* bitmap, TRect area, std::uint32_t pixel) {
  area = Clip(area, Bounds(bitmap));
  // An inverted rectangle must not get past here, since std::fill needs its start at or before its
  // end.
  if (Empty(area)) return;
  pixel &= kColorBits;
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint32_t* row = Row(bitmap, y);
    std::fill(row + area.left, row + area.right, pixel);
  }
}

namespace {

// The part of `area` (destination coordinates) that lies inside both
// bitmaps when the source's `from` lands on the area's corner.
TRect Overlap(TBitmap* dest, const TRect& area, TBitmap* source, TPoint from) {
  // Adding dx and dy turns a destination position into a source position; subtracting them moves
  // the source's bounds into destination coordinates. With area.left 10 and from.x 3, dx is -7,
  // and a source 50 wide covers destination columns 7..57.
  const int dx = from.x - area.left;
  const int dy = from.y - area.top;
  const TRect sourceBounds = Bounds(source);
  const TRect inSource{sourceBounds.left - dx, sourceBounds.top - dy, sourceBounds.right - dx,
                       sourceBounds.bottom - dy};
  return Clip(Clip(area, Bounds(dest)), inSource);
}

}  // namespace

TRect CopiedPart(TBitmap* dest, const TRect& area, TBitmap* source, TPoint from) {
  return Overlap(dest, area, source, from);
}

void FillOutside(TBitmap* bitmap, TRect area, const TRect* kept, int count, std::uint32_t pixel) {
  area = Clip(area, Bounds(bitmap));
  if (Empty(area)) return;
  if (count == 0) {
    Fill(bitmap, area, pixel);
    return;
  }
  // Takes one kept rectangle per call and leaves the others to the recursion, which ends in a
  // plain Fill once `count` is 0. Kept rectangles may overlap or reach outside the area, because
  // each is clipped to the piece at hand.
  const TRect cut = Clip(kept[0], area);
  if (Empty(cut)) {
    FillOutside(bitmap, area, kept + 1, count - 1, pixel);
    return;
  }
  // The bands above and below the cut, and beside it.
  const TRect pieces[4] = {{area.left, area.top, area.right, cut.top},
                           {area.left, cut.bottom, area.right, area.bottom},
                           {area.left, cut.top, cut.left, cut.bottom},
                           {cut.right, cut.top, area.right, cut.bottom}};
  // The four pieces don't overlap, and those without extent return at once. For an area of 10 x 10
  // and a cut of columns 2..5, rows 3..6, they hold 30, 40, 6 and 15 pixels: 91, which is the 100
  // less the cut's 9.
  for (const TRect& piece : pieces) FillOutside(bitmap, piece, kept + 1, count - 1, pixel);
}

void Copy(TBitmap* dest, TRect area, TBitmap* source, TPoint from, Combine combine) {
  const TRect r = Overlap(dest, area, source, from);
  if (Empty(r)) return;
  // Taken from the unclipped area, because `from` belongs to its original corner; using r.left
  // here would shift the image whenever the left side is clipped.
  const int dx = from.x - area.left;
  const int dy = from.y - area.top;
  const int n = r.right - r.left;
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* out = Row(dest, y) + r.left;
    const std::uint32_t* in = Row(source, y + dy) + r.left + dx;
    switch (combine) {
      case Combine::kCopy:
        // A plain copy moves the pixels as they are, as the canvas does
        // between bitmaps of one format.
        std::memcpy(out, in, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
        break;
      case Combine::kAnd:
        for (int i = 0; i < n; ++i) out[i] = out[i] & in[i] & kColorBits;
        break;
      case Combine::kOr:
        for (int i = 0; i < n; ++i) out[i] = (out[i] | in[i]) & kColorBits;
        break;
    }
  }
}

void CopyTinted(TBitmap* dest, TRect area, TBitmap* source, TPoint from, std::uint32_t tint) {
  tint &= kColorBits;
  const TRect r = Overlap(dest, area, source, from);
  if (Empty(r)) {
    Fill(dest, area, tint);
    return;
  }
  // The rim without source pixels keeps the tint.
  const TRect clipped = Clip(area, Bounds(dest));
  // `r` lies within `clipped`, so these four fills surround it exactly: full-width bands above and
  // below, then the sides between them. A side without a rim gives an empty rectangle, which Fill
  // ignores.
  Fill(dest, TRect{clipped.left, clipped.top, clipped.right, r.top}, tint);
  Fill(dest, TRect{clipped.left, r.bottom, clipped.right, clipped.bottom}, tint);
  Fill(dest, TRect{clipped.left, r.top, r.left, r.bottom}, tint);
  Fill(dest, TRect{r.right, r.top, clipped.right, r.bottom}, tint);
  const int dx = from.x - area.left;
  const int dy = from.y - area.top;
  const int n = r.right - r.left;
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* out = Row(dest, y) + r.left;
    const std::uint32_t* in = Row(source, y + dy) + r.left + dx;
    for (int i = 0; i < n; ++i) out[i] = in[i] & tint;
  }
}

void CopyThenOr(TBitmap* dest, TRect area, TBitmap* first, TBitmap* second, TRect orArea) {
  const TRect r = Clip(Clip(area, Bounds(dest)), Bounds(first));
  if (Empty(r)) return;
  // Kept within `r`, so that the OR below only meets pixels this pass has just copied from
  // `first`.
  const TRect o = Clip(Clip(orArea, r), Bounds(second));
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* out = Row(dest, y);
    const std::uint32_t* a = Row(first, y);
    for (int x = r.left; x < r.right; ++x) out[x] = a[x] & kColorBits;
    // Such a row still gets its pixels from `first`; only the OR is left out.
    if (y < o.top || y >= o.bottom || o.right <= o.left) continue;
    const std::uint32_t* b = Row(second, y);
    for (int x = o.left; x < o.right; ++x) out[x] = (out[x] | b[x]) & kColorBits;
  }
}

void Anaglyph(TBitmap* frame, TRect area, std::uint32_t background, const TintedEye& left,
              const TintedEye& right) {
  area = Clip(area, Bounds(frame));
  if (Empty(area)) return;
  background &= kColorBits;
  const TRect l = Clip(left.target, area);
  const TRect r = Clip(right.target, area);
  // Offsets from the whole targets, not from the clipped `l` and `r`, so a target that is cut off
  // at the left or top still shows the matching part of its image.
  const int ldx = left.from.x - left.target.left, ldy = left.from.y - left.target.top;
  const int rdx = right.from.x - right.target.left, rdy = right.from.y - right.target.top;
  const std::uint32_t a = left.tint & kColorBits;
  const std::uint32_t b = right.tint & kColorBits;
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint32_t* out = Row(frame, y);
    // The Empty test matters even when the row is in range. A target at columns 20..30 clipped to
    // an area of 0..10 has edges 20 and 10, which would add a stretch 10..20 and paint background
    // outside the area.
    const bool rowL = !Empty(l) && y >= l.top && y < l.bottom;
    const bool rowR = !Empty(r) && y >= r.top && y < r.bottom;
    // Shifted by ldx so that the frame's own column x indexes the source too. Null on rows the
    // target misses, where inL is false and nothing reads it.
    const std::uint32_t* in1 = rowL ? Row(left.image, y + ldy) + ldx : nullptr;
    const std::uint32_t* in2 = rowR ? Row(right.image, y + rdy) + rdx : nullptr;
    // The row splits where a target starts or ends; within each piece the
    // covering is the same for every pixel.
    int edges[6] = {area.left, area.right, area.left, area.left, area.left, area.left};
    int count = 2;
    if (rowL) { edges[count++] = l.left; edges[count++] = l.right; }
    if (rowR) { edges[count++] = r.left; edges[count++] = r.right; }
    // For an area of 0..100 with targets at 10..60 and 40..90, the edges become 0, 10, 40, 60, 90,
    // 100: background, left, both, right, background.
    SortEdges(edges, count);
    for (int e = 0; e + 1 < count; ++e) {
      const int x0 = edges[e], x1 = edges[e + 1];
      if (x0 >= x1) continue;
      const bool inL = rowL && x0 >= l.left && x1 <= l.right;
      const bool inR = rowR && x0 >= r.left && x1 <= r.right;
      if (inL && inR) {
        // Both tints have a clear top byte, so the result has one too without another mask.
        for (int x = x0; x < x1; ++x) out[x] = (in1[x] & a) | (in2[x] & b);
      } else if (inL) {
        for (int x = x0; x < x1; ++x) out[x] = in1[x] & a;
      } else if (inR) {
        for (int x = x0; x < x1; ++x) out[x] = in2[x] & b;
      } else {
        std::fill(out + x0, out + x1, background);
      }
    }
  }
}

}  // namespace pixel_rows
