// Row work straight on the memory of 32-bit bitmaps, for the composition
// steps that would otherwise go through the canvas's general raster-op path
// one pixel at a time: fills, the anaglyph's AND and OR, and the
// interlaced mode's one-row copies.
//
// Each function does what the canvas operation it stands for does to a
// 32-bit bitmap (FillRect; CopyRect of an unscaled rectangle with SRCCOPY,
// SRCAND or SRCPAINT): parts of a rectangle outside either bitmap are left
// out; fills and combinations keep the unused top byte clear, and a plain
// copy moves pixels unchanged, as the canvas does. Callers check Is32 and
// use the canvas for other formats. Source and destination are distinct
// bitmaps.
#pragma once

#include <presenter/compositions.h>
#include <vcl/bitmap.h>
#include <vcl/colors.h>
#include <vcl/geometry.h>

#include <cstdint>

namespace pixel_rows {

// Sorts the few edges where the pieces of one row start and end, in place.
void SortEdges(int* edges, int count);

// Whether `bitmap` is a 32-bit bitmap with pixels.
bool Is32(TBitmap* bitmap);

// The rows of a 32-bit bitmap with pixels, however they lie in memory.
PixelRows RowsOf(TBitmap* bitmap);

// Resizes `bitmap` unless it has that size already.
void GiveSize(TBitmap* bitmap, int width, int height);

// The 32-bit pixel value (0x00RRGGBB) of a colour; system colours are
// looked up.
std::uint32_t PixelOf(TColor color);

// FillRect of `area` with `pixel`.
void Fill(TBitmap* bitmap, TRect area, std::uint32_t pixel);

// FillRect of `area` but for the `count` rectangles in `kept`.
void FillOutside(TBitmap* bitmap, TRect area, const TRect* kept, int count, std::uint32_t pixel);

// How the source combines with the destination.
enum class Combine { kCopy, kAnd, kOr };

// The part of `area` that such a copy writes: what lies inside `dest` and
// has a source pixel.
TRect CopiedPart(TBitmap* dest, const TRect& area, TBitmap* source, TPoint from);

// CopyRect(dest area, source, the same-sized area at `from`) with copy mode
// SRCCOPY, SRCAND or SRCPAINT.
void Copy(TBitmap* dest, TRect area, TBitmap* source, TPoint from, Combine combine);

// dest = first over `area`, then ORed with second over `orArea`: a SRCCOPY
// draw of `first` followed by an SRCPAINT copy of `second`, row by row.
// All three bitmaps share coordinates.
void CopyThenOr(TBitmap* dest, TRect area, TBitmap* first, TBitmap* second, TRect orArea);

// One eye's part of an anaglyph: where its image lands on the frame, the
// image point that lands on the target's corner, and its filter colour.
struct TintedEye {
  TBitmap* image = nullptr;
  TRect target{};
  TPoint from{};
  std::uint32_t tint = 0;
};

// The anaglyph frame over `area` in one pass: each pixel is (left image
// AND left tint) where the left target covers it, ORed with (right image
// AND right tint) where the right one does, and `background` where
// neither does. Both sources must hold every pixel their targets ask for.
void Anaglyph(TBitmap* frame, TRect area, std::uint32_t background, const TintedEye& left,
              const TintedEye& right);

// In one pass what a fill with `tint` followed by an SRCAND copy of the
// source gives: dest = source AND tint over `area`. Parts of `area` without
// a source pixel keep the tint.
void CopyTinted(TBitmap* dest, TRect area, TBitmap* source, TPoint from, std::uint32_t tint);

}  // namespace pixel_rows
