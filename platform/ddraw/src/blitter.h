// The pixel work of Blt and BltFast: colour fills and copies with stretching,
// colour keys and clip rectangles, on pixel buffers.
//
// These functions neither lock nor check: the caller holds the buffers'
// mutexes, has cut every clip rectangle to the destination rectangle and
// the destination buffer, and has checked that the source rectangle lies in
// the source buffer.
#pragma once

#include <win32/pixel_buffer.h>
#include <win32/types.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace ddraw::blit {

// A colour key: raw pixel values low..high, both inclusive.
struct KeyRange {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  bool Holds(std::uint32_t pixel) const { return pixel >= low && pixel <= high; }
};

struct CopyOptions {
  // Source pixels inside this range are not copied.
  std::optional<KeyRange> sourceKey;
  // Only destination pixels inside this range are replaced.
  std::optional<KeyRange> destKey;
};

// Rectangles a blit may name: every coordinate within +-kMaxCoordinate,
// so that no difference or scaled offset overflows.
constexpr LONG kMaxCoordinate = 1 << 24;
bool IsWithinRange(const RECT& r);

RECT Intersect(const RECT& a, const RECT& b);
bool IsEmpty(const RECT& r);
// Every rectangle of `clip` cut to `area`, empty ones dropped.
std::vector<RECT> CutTo(const std::vector<RECT>& clip, const RECT& area);

// Writes `pixel` into every rectangle.
void Fill(win32::PixelBuffer& dest, const std::vector<RECT>& rects, std::uint32_t pixel);

// Copies `sourceRect` of `source` onto `destRect` of `dest`, stretching or
// shrinking by nearest pixel, where the clip rectangles allow. Buffers of
// one format copy raw pixel values (indices included); between formats each
// pixel goes through its colour. `dest` and `source` may be the same
// buffer, the rectangles overlapping or not.
void Copy(win32::PixelBuffer& dest, const RECT& destRect, const win32::PixelBuffer& source,
          const RECT& sourceRect, const std::vector<RECT>& clip, const CopyOptions& options = {});

}  // namespace ddraw::blit
