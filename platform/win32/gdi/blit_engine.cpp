/*
 * Carries out block transfers between pixel buffers under a raster op, with clipping, stretching,
 * mirroring and colour keys. ExecuteBlit checks the request and takes the locks, Plan maps
 * destination columns and rows to source ones and finds the area that has a source, and Run walks
 * the clipped pieces of that area row by row. A row is either copied in one pass or converted to
 * target pixel values, combined with what is already there and stored. The row and geometry
 * helpers take no locks themselves, so they rely on ExecuteBlit holding the buffers' mutexes while
 * Run works.
 */
#include "blit_engine.h"

#include <win32/gdi_device.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "color_codec.h"
#include "pixel_access.h"
#include "row_converter.h"

namespace win32 {
namespace {

// ---- Raster op over a row ----------------------------------------------------------------

template <class F>
void EachPixel(const std::uint32_t* s, const std::uint32_t* d, std::uint32_t* out, int n, F f) {
  for (int i = 0; i < n; ++i) out[i] = f(s[i], d[i]);
}

// Combines whole rows of target-format values; the listed codes are common ops written out, and
// the rest go through EvaluateRop. Code 0xCC has no case because Run stores a plain copy straight
// from the source row. The mask removes bits that inversion sets above the pixel: in an 8-bit
// buffer ~0x12 is 0xFFFFFFED and is stored as 0xED.
void ApplyRop(std::uint8_t code, std::uint32_t p, const std::uint32_t* s, const std::uint32_t* d,
              std::uint32_t* out, int n, std::uint32_t mask) {
  switch (code) {
    case 0x00: std::fill_n(out, n, 0u); break;
    case 0xFF: std::fill_n(out, n, mask); break;
    case 0xF0: std::fill_n(out, n, p & mask); break;
    case 0x88: EachPixel(s, d, out, n, [mask](auto sv, auto dv) { return sv & dv & mask; }); break;
    case 0xEE: EachPixel(s, d, out, n, [mask](auto sv, auto dv) { return (sv | dv) & mask; }); break;
    case 0x66: EachPixel(s, d, out, n, [mask](auto sv, auto dv) { return (sv ^ dv) & mask; }); break;
    case 0x33: EachPixel(s, d, out, n, [mask](auto sv, auto) { return ~sv & mask; }); break;
    case 0x55: EachPixel(s, d, out, n, [mask](auto, auto dv) { return ~dv & mask; }); break;
    case 0x5A: EachPixel(s, d, out, n, [p, mask](auto, auto dv) { return (p ^ dv) & mask; }); break;
    case 0xC0: EachPixel(s, d, out, n, [p, mask](auto sv, auto) { return p & sv & mask; }); break;
    default:
      EachPixel(s, d, out, n, [code, p, mask](auto sv, auto dv) { return EvaluateRop(code, p, sv, dv) & mask; });
      break;
  }
}

// The depth is resolved once per row, so the loop runs with it as a compile-time constant. The
// position x counts pixels, not bytes, since below 8 bits several pixels share a byte.
void FetchRow(const PixelBuffer& buffer, const std::uint8_t* row, int x, int n, std::uint32_t* out) {
  pixels::DispatchBits(buffer.format.bitCount, [&]<int Bits>() {
    for (int i = 0; i < n; ++i) out[i] = pixels::Fetch<Bits>(row, x + i);
  });
}

void StoreRow(const PixelBuffer& buffer, std::uint8_t* row, int x, int n, const std::uint32_t* values) {
  pixels::DispatchBits(buffer.format.bitCount, [&]<int Bits>() {
    for (int i = 0; i < n; ++i) pixels::Store<Bits>(row, x + i, values[i]);
  });
}

// Stores only the pixels `keep(i)` accepts (colour-keyed blits).
template <class Keep>
void StoreRowWhere(const PixelBuffer& buffer, std::uint8_t* row, int x, int n, const std::uint32_t* values,
                   Keep keep) {
  // Rejected pixels are not written at all, so they keep their old value even when they share a
  // byte with accepted ones.
  pixels::DispatchBits(buffer.format.bitCount, [&]<int Bits>() {
    for (int i = 0; i < n; ++i)
      if (keep(i)) pixels::Store<Bits>(row, x + i, values[i]);
  });
}

// The raw values of source pixels: the columns listed, or from `first` on.
void FetchColumns(const PixelBuffer& buffer, const std::uint8_t* row, int first, const int* columns, int n,
                  std::uint32_t* out) {
  // A null `columns` is how a straight AxisMap says that the source columns simply follow one
  // another.
  pixels::DispatchBits(buffer.format.bitCount, [&]<int Bits>() {
    for (int i = 0; i < n; ++i) out[i] = pixels::Fetch<Bits>(row, columns ? columns[i] : first + i);
  });
}

// ---- Geometry ------------------------------------------------------------------------------

// Beyond these a blit is refused: coordinates and extents stay far from
// overflow (and from tables larger than any buffer).
constexpr int kMaxCoordinate = 1 << 28;
// The largest start plus the largest extent is 268435456 + 16777216 = 285212672, which still fits
// an int, so Normalize and the range ends in AxisMap cannot overflow.
constexpr int kMaxExtent = 1 << 24;

bool IsReasonable(const BlitGeometry& g) {
  auto coordinate = [](int v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; };
  auto extent = [](int v) { return v >= -kMaxExtent && v <= kMaxExtent; };
  return coordinate(g.x) && coordinate(g.y) && coordinate(g.srcX) && coordinate(g.srcY) && extent(g.width) &&
         extent(g.height) && extent(g.srcWidth) && extent(g.srcHeight);
}

// The source pixel (of m) that destination pixel i (of n) samples: the one
// under its centre, the one before when the centre is on a border.
int SampleOf(int i, int n, int m) { return static_cast<int>(((2LL * i + 1) * m - 1) / (2LL * n)); }

// One axis of a rectangle as a half-open range with its direction kept apart, so later steps never
// meet a negative extent.
struct Axis {
  int start = 0;  // first covered coordinate
  int count = 0;
  bool mirrored = false;
};

// Start 10 with extent -4 becomes start 6, count 4, mirrored, covering 6 to 9.
Axis Normalize(int start, int extent) {
  if (extent < 0) return Axis{start + extent, -extent, true};
  return Axis{start, extent, false};
}

// Which source coordinate each destination coordinate of one axis reads.
class AxisMap {
 public:
  AxisMap() = default;
  // `dest` and `source` normalized. Only destination coordinates in
  // [visibleFirst, visibleLast) (the target's extent) get a table entry, so a
  // huge destination costs no more than the target it lands in.
  AxisMap(const Axis& dest, const Axis& source, int visibleFirst, int visibleLast) {
    // Two flips cancel out: only when exactly one side is mirrored does the axis run backwards.
    const bool mirrored = dest.mirrored != source.mirrored;
    straight_ = !mirrored && dest.count == source.count;
    offset_ = source.start - dest.start;
    first_ = std::max(dest.start, visibleFirst);
    // The inner minimum can fall below first_ when the destination lies off the target. For a
    // destination of 100 to 110 and a visible range of 0 to 50 it is 50, and the outer maximum
    // lifts it to 100, giving an empty range instead of a negative table size.
    last_ = std::max(first_, std::min(dest.start + dest.count, visibleLast));
    if (straight_) return;
    table_.resize(static_cast<std::size_t>(last_ - first_));
    for (int p = first_; p < last_; ++p) {
      // The index counts from the true start of the destination, not from the visible part, so
      // cutting off the left side does not change which source pixels the rest samples. Shrinking
      // 4 source pixels to 2 reads offsets 0 and 2, or 2 and 0 when mirrored.
      const int i = p - dest.start;
      table_[static_cast<std::size_t>(p - first_)] =
          source.start + SampleOf(mirrored ? dest.count - 1 - i : i, dest.count, source.count);
    }
  }

  bool Straight() const { return straight_; }
  // For a table map `dest` must lie in [first_, last_), since the table has entries for nothing
  // else.
  int At(int dest) const { return straight_ ? dest + offset_ : table_[static_cast<std::size_t>(dest - first_)]; }
  // The list of source coordinates from `dest` on, or null when straight.
  const int* From(int dest) const { return straight_ ? nullptr : table_.data() + (dest - first_); }
  // Moves every source coordinate by -delta (reading from a copy).
  void Rebase(int delta) {
    // Both forms are shifted, so it does not matter which one is in use. With offset 5 and delta
    // 12, destination 10 used to read source 15 and now reads 3 in the copy.
    offset_ -= delta;
    for (int& v : table_) v -= delta;
  }
  // The visible destination range [first, last) whose source lies in [0, limit).
  std::pair<int, int> Valid(int limit) const {
    // Solves 0 <= dest + offset_ < limit for dest. With offset -3, limit 10 and a visible range of
    // 0 to 20, the answer is [3, 13).
    if (straight_) {
      const int first = std::max(first_, -offset_);
      const int last = std::min(last_, limit - offset_);
      return first < last ? std::pair{first, last} : std::pair{0, 0};
    }
    // The table only ever rises or only ever falls, so the entries inside the limit are
    // contiguous, and the first and last hits describe them all.
    int first = -1, last = -1;
    for (int p = first_; p < last_; ++p) {
      const int v = table_[static_cast<std::size_t>(p - first_)];
      if (v >= 0 && v < limit) {
        if (first < 0) first = p;
        last = p + 1;
      }
    }
    return first < 0 ? std::pair{0, 0} : std::pair{first, last};
  }

 private:
  int first_ = 0;  // visible destination range
  int last_ = 0;
  // These defaults make an unset map straight with offset 0, which is what a plan without a source
  // keeps.
  bool straight_ = true;
  int offset_ = 0;
  // Stays empty for a straight map, which needs only offset_.
  std::vector<int> table_;
};

// A private copy of part of a buffer, for blits whose source and target
// overlap in one buffer.
std::shared_ptr<PixelBuffer> CopyRegion(const PixelBuffer& from, const RECT& box) {
  const int w = box.right - box.left;
  const int h = box.bottom - box.top;
  auto copy = PixelBuffer::Create(w, h, from.format);
  // The converter is later built on this copy, and an indexed source needs its colour table to
  // give the indices a meaning.
  copy->colorTable = from.colorTable;
  const int bits = from.format.bitCount;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = from.Row(box.top + y);
    std::uint8_t* dst = copy->Row(y);
    // From 8 bits up a pixel fills whole bytes and the row can be copied as a block. Below that,
    // box.left may fall in the middle of a byte, so pixels are repacked one at a time to start at
    // column 0.
    if (bits >= 8) {
      std::memcpy(dst, src + static_cast<std::size_t>(box.left) * (bits / 8), static_cast<std::size_t>(w) * (bits / 8));
    } else {
      pixels::DispatchBits(bits, [&]<int Bits>() {
        for (int x = 0; x < w; ++x) pixels::Store<Bits>(dst, x, pixels::Fetch<Bits>(src, box.left + x));
      });
    }
  }
  return copy;
}

struct BlitPlan {
  AxisMap columns;
  AxisMap rows;
  RECT area{0, 0, 0, 0};  // destination pixels that have a source (buffer coordinates)
};

// Without a source the area is the destination rectangle cut to the target. With one, it shrinks
// to the pixels whose source exists: 10 columns read from srcX 95 of a 100-pixel-wide source leave
// only the first 5, and the others are not touched.
BlitPlan Plan(const BlitGeometry& g, const PixelBuffer& target, const PixelBuffer* source) {
  BlitPlan plan;
  const Axis dx = Normalize(g.x, g.width);
  const Axis dy = Normalize(g.y, g.height);
  const RECT bounds{0, 0, target.width, target.height};
  plan.area = Intersection(RECT{dx.start, dy.start, dx.start + dx.count, dy.start + dy.count}, bounds);
  if (!source) return plan;
  plan.columns = AxisMap(dx, Normalize(g.srcX, g.srcWidth), 0, target.width);
  plan.rows = AxisMap(dy, Normalize(g.srcY, g.srcHeight), 0, target.height);
  const auto [x0, x1] = plan.columns.Valid(source->width);
  const auto [y0, y1] = plan.rows.Valid(source->height);
  // This can replace the earlier area because Valid already stays within the visible range. If
  // either axis has no valid pixel its range is 0 to 0, so the rectangle is empty.
  plan.area = RECT{x0, y0, x1, y1};
  return plan;
}

// The source pixels a plan reads for the destination `area`.
RECT SourceBox(const BlitPlan& plan, const RECT& area) {
  // The maps run in one direction, so the two end pixels of each axis bound all that is read.
  // Minimum and maximum are needed because a mirrored axis ends at its lowest source coordinate.
  // The area must not be empty.
  const int ca = plan.columns.At(area.left), cb = plan.columns.At(area.right - 1);
  const int ra = plan.rows.At(area.top), rb = plan.rows.At(area.bottom - 1);
  return RECT{std::min(ca, cb), std::min(ra, rb), std::max(ca, cb) + 1, std::max(ra, rb) + 1};
}

bool Overlaps(const RECT& a, const RECT& b) { return !IsEmptyRect(Intersection(a, b)); }

// Expects the locks to be held and the plan's area to be non-empty. The plan is changed on the way
// when a snapshot is used, so it serves for one run only.
void Run(const BlitTarget& target, const BlitSource* source, BlitPlan& plan, const RasterOp& op,
         COLORREF patternColor) {
  PixelBuffer& dst = *target.buffer;
  // Clipping comes after the mapping, so a clip region hides pixels without shifting what the
  // visible ones sample.
  const RectList pieces = ClipTo(target.clip, plan.area);
  if (pieces.empty()) return;

  // Same buffer and overlapping: read from a snapshot of the source part.
  std::shared_ptr<PixelBuffer> snapshot;
  // Works on a copy of the source description, so the snapshot can take the buffer's place without
  // altering the caller's.
  BlitSource view = source ? *source : BlitSource{};
  if (source && source->buffer == &dst) {
    // Without the snapshot, scrolling down by one row would write row 0 into row 1 and then read
    // that changed row 1 for row 2, smearing one row over the whole area.
    const RECT box = SourceBox(plan, Bounds(pieces));
    if (Overlaps(box, Bounds(pieces))) {
      snapshot = CopyRegion(dst, box);
      view.buffer = snapshot.get();
      // The copy begins at the box's corner, so the maps must move by the same amount or they
      // would read outside it.
      plan.columns.Rebase(box.left);
      plan.rows.Rebase(box.top);
    }
  }

  std::optional<RowConverter> converter;
  // Built only after the snapshot has replaced view.buffer, so that it describes the buffer the
  // rows really come from.
  if (source) converter.emplace(view, target);
  const bool sourceKeyed = source && view.key.has_value();
  const bool keyed = sourceKeyed || target.key.has_value();
  const bool copy = op.code == 0xCC;
  // Only the columns matter here. Rows are looked up one by one, so a blit stretched or flipped
  // vertically can still use the one-pass paths.
  const bool straight = source && plan.columns.Straight();
  const int dstBits = dst.format.bitCount;
  // Depths below 8 bits divide to 0, which is why moving bytes also asks for dstBits >= 8.
  const std::size_t bytesPerPixel = static_cast<std::size_t>(dstBits / 8);
  const std::size_t srcBytesPerPixel = source ? static_cast<std::size_t>(view.buffer->format.bitCount / 8) : 0;
  // The two one-pass paths whole frames take: moving bytes between buffers
  // of one format, and the fused 24/32-bit row copies.
  const bool moveBytes = copy && straight && !keyed && converter->IsRaw() && dstBits >= 8;
  // Null when the converter offers no such copy, and the row then takes the general path.
  const RowConverter::RowCopy fused = copy && straight && !keyed ? converter->FusedCopy(dstBits) : nullptr;
  const std::uint32_t pattern = op.usesPattern ? ColorToPixel(patternColor, dst) : 0;
  const std::uint32_t mask = PixelValueMask(dst);
  // A destination key has to see the old pixels even when the op itself ignores them.
  const bool needDest = op.usesDest || target.key.has_value();

  std::vector<std::uint32_t> s, d, out, raw;
  // One set of row buffers as wide as the plan's area fits every piece, since pieces lie inside
  // it. The zero fill matters: ApplyRop may read s without a source, or d when the op does not use
  // the destination.
  if (!moveBytes && !fused) {
    const std::size_t widest = static_cast<std::size_t>(plan.area.right - plan.area.left);
    s.assign(widest, 0);
    if (!copy || needDest) d.assign(widest, 0);
    if (!copy) out.assign(widest, 0);
    if (sourceKeyed) raw.assign(widest, 0);
  }

  for (const RECT& piece : pieces) {
    const int n = piece.right - piece.left;
    const int firstColumn = source ? plan.columns.At(piece.left) : 0;
    const int* columns = source ? plan.columns.From(piece.left) : nullptr;
    for (int y = piece.top; y < piece.bottom; ++y) {
      std::uint8_t* dstRow = dst.Row(y);
      const std::uint8_t* srcRow = source ? view.buffer->Row(plan.rows.At(y)) : nullptr;
      if (moveBytes) {
        std::memmove(dstRow + static_cast<std::size_t>(piece.left) * bytesPerPixel,
                     srcRow + static_cast<std::size_t>(firstColumn) * srcBytesPerPixel,
                     static_cast<std::size_t>(n) * bytesPerPixel);
        continue;
      }
      if (fused) {
        fused(srcRow + static_cast<std::size_t>(firstColumn) * srcBytesPerPixel,
              dstRow + static_cast<std::size_t>(piece.left) * bytesPerPixel, n);
        continue;
      }
      if (source) converter->Convert(srcRow, firstColumn, columns, n, s.data());
      // Keys are compared with the source's own values, and by now s holds values converted to the
      // target, so the raw ones are fetched separately.
      if (sourceKeyed) FetchColumns(*view.buffer, srcRow, firstColumn, columns, n, raw.data());
      if (needDest) FetchRow(dst, dstRow, piece.left, n, d.data());
      const std::uint32_t* result = s.data();
      if (!copy) {
        ApplyRop(op.code, pattern, s.data(), d.data(), out.data(), n, mask);
        result = out.data();
      }
      if (!keyed) {
        StoreRow(dst, dstRow, piece.left, n, result);
        continue;
      }
      // Both keys must agree before a pixel is written. With a source key of 5 to 5 and a
      // destination key of 10 to 20, a source 5 is skipped, and another source value lands on an
      // old 15 but not on an old 21.
      StoreRowWhere(dst, dstRow, piece.left, n, result, [&](int i) {
        if (sourceKeyed && view.key->Holds(raw[static_cast<std::size_t>(i)])) return false;
        return !target.key || target.key->Holds(d[static_cast<std::size_t>(i)]);
      });
    }
  }
}

}  // namespace

// Two source pixels spread over four give 0, 0, 1, 1, or 1, 1, 0, 0 when mirrored. A count of zero
// or less gives an empty map.
std::vector<int> StretchMap(int count, int sourceCount, bool mirrored) {
  std::vector<int> map(static_cast<std::size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i)
    map[static_cast<std::size_t>(i)] = SampleOf(mirrored ? count - 1 - i : i, count, sourceCount);
  return map;
}

bool ExecuteBlit(const BlitTarget& target, const BlitSource* source, const BlitGeometry& geometry,
                 const RasterOp& op, COLORREF patternColor) {
  if (!target.buffer) return false;
  // A source the op does not use is dropped first, so it affects neither the checks, the plan nor
  // the locking.
  if (!op.usesSource) source = nullptr;
  else if (!source || !source->buffer) return false;
  // An empty blit is a success with nothing to draw, unlike a missing buffer or an out-of-range
  // geometry, which return false.
  if (geometry.width == 0 || geometry.height == 0) return true;
  if (source && (geometry.srcWidth == 0 || geometry.srcHeight == 0)) return true;

  if (!IsReasonable(geometry)) return false;
  BlitPlan plan = Plan(geometry, *target.buffer, source ? source->buffer : nullptr);
  if (IsEmptyRect(plan.area)) return true;

  // With one buffer on both sides its mutex is taken once; naming it twice in the scoped_lock
  // below would try to lock it twice.
  if (!source || source->buffer == target.buffer) {
    std::lock_guard lock(target.buffer->mutex);
    Run(target, source, plan, op, patternColor);
  } else {
    // Taking both in one scoped_lock avoids a deadlock with a thread that blits between the same
    // two buffers in the other direction.
    std::scoped_lock lock(target.buffer->mutex, source->buffer->mutex);
    Run(target, source, plan, op, patternColor);
  }
  return true;
}

}  // namespace win32
