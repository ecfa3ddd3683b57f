// The pixel work of Blt and BltFast: colour fills, and copies with
// stretching, colour keys and clip rectangles, on pixel buffers.
//
// Copies go through GDI's buffer blit, so that a surface stretches and
// converts exactly as a DC blit does; DirectDraw's own rules on top are that
// surfaces of one format exchange raw values (palette indices included) and
// that colour keys are raw values of the surface's format.
//
// Both functions take the buffers' locks themselves. The caller has cut every
// clip rectangle to the destination rectangle and the destination buffer,
// and has checked that the source rectangle lies in the source buffer.
#pragma once

#include <win32/gdi_device.h>
#include <win32/pixel_buffer.h>
#include <win32/types.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace ddraw::blit {

struct CopyOptions {
  // Source pixels inside this range are not copied.
  std::optional<win32::ColorKey> sourceKey;
  // Only destination pixels inside this range are replaced.
  std::optional<win32::ColorKey> destKey;
};

// Rectangles a blit may name: every coordinate within +-kMaxCoordinate, so
// that no difference or scaled offset overflows and every extent stays
// within what the GDI blit takes (2^24).
constexpr LONG kMaxCoordinate = 1 << 23;
bool IsWithinRange(const RECT& r);

// Writes the raw value `pixel` into every rectangle.
void Fill(win32::PixelBuffer& dest, const std::vector<RECT>& rects, std::uint32_t pixel);

// Copies `sourceRect` of `source` onto `destRect` of `dest`, stretching or
// shrinking by nearest pixel, where the clip rectangles allow. `dest` and
// `source` may be the same buffer, the rectangles overlapping or not.
void Copy(win32::PixelBuffer& dest, const RECT& destRect, const win32::PixelBuffer& source,
          const RECT& sourceRect, std::vector<RECT> clip, const CopyOptions& options = {});

// Whether a copy of `sourceRect` onto `destRect` is a plain move of bytes:
// one format with whole bytes per pixel, rectangles of one size, no colour
// key. Such a copy, with nothing clipped away, may go through CopyRows.
bool IsPlainCopy(const win32::PixelBuffer& dest, const RECT& destRect, const win32::PixelBuffer& source,
                 const RECT& sourceRect, const CopyOptions& options);

// The plain copy itself: moves the rows of `sourceRect` onto `destRect`,
// which lies inside `dest`, as Copy would with a clip of `destRect` alone,
// without building a clip list or a GDI blit for it. Overlapping rectangles
// of one buffer are moved as memmove would.
void CopyRows(win32::PixelBuffer& dest, const RECT& destRect, const win32::PixelBuffer& source,
              const RECT& sourceRect);

// The plain copy where the clip rectangles allow, each inside `destRect`
// and `dest`: as Copy with that clip, for two distinct buffers.
void CopyRowsClipped(win32::PixelBuffer& dest, const RECT& destRect, const win32::PixelBuffer& source,
                     const RECT& sourceRect, const std::vector<RECT>& clip);

}  // namespace ddraw::blit
