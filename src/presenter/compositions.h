// StereoComposition: the compositions a presenter offers beside its stereo
// modes, chosen by a setting of their own (TStereo::SetComposition), and
// the row work that makes a frame of each from the two eye views.
//
// An eye view is what the mono view would show of that eye on the whole
// control: its image at its offsets, the owner's colour around it, its icon.
// Each composition turns the two views, pixel for pixel, into one frame:
//
//   dubois-red-cyan, dubois-green-magenta, dubois-amber-blue
//       Eric Dubois's least-squares anaglyphs: the stored 8-bit channels of
//       both views through his published 3 x 3 matrices, summed, rounded
//       and clamped to 0..255 (no gamma step, as common converters do).
//   half-colour   red = the left view's luma, green and blue the right's.
//   grey          red = the left view's luma, green and blue the right's luma.
//   columns       left view on even columns, right view on odd ones.
//   checkerboard  left view where x + y is even, right view elsewhere.
//   half-left-right   each view squeezed to half width, left view in the
//                     left half: each output pixel is the rounded mean of
//                     two neighbouring pixels of its row.
//   half-over-under   each view squeezed to half height, left view on top:
//                     the rounded mean of two neighbouring rows.
//
// Luma is (299 R + 587 G + 114 B) / 1000, rounded. Columns and rows are
// counted from the control's top-left corner. A column or row left over by
// the halves of an odd size keeps the background.
//
// The functions are pure: they read the views and write the frame, and may
// be called from any thread on memory that thread owns.
//
// The row loops are built twice on x86-64: for the baseline instruction set
// (SSE2) and for AVX2, the second chosen at run time where the processor
// has it. Both make the same pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

enum class StereoComposition {
  kNone,  // the stereo mode composes
  kDuboisRedCyan,
  kDuboisGreenMagenta,
  kDuboisAmberBlue,
  kHalfColour,
  kGrey,
  kColumns,
  kCheckerboard,
  kHalfLeftRight,
  kHalfOverUnder,
};

inline constexpr std::array<StereoComposition, 10> kStereoCompositions{
    StereoComposition::kNone,          StereoComposition::kDuboisRedCyan, StereoComposition::kDuboisGreenMagenta,
    StereoComposition::kDuboisAmberBlue, StereoComposition::kHalfColour, StereoComposition::kGrey,
    StereoComposition::kColumns,       StereoComposition::kCheckerboard, StereoComposition::kHalfLeftRight,
    StereoComposition::kHalfOverUnder};

// "none", "dubois-red-cyan", ... as listed above.
std::string_view CompositionName(StereoComposition composition);
std::optional<StereoComposition> CompositionByName(std::string_view name);

// One of Dubois's matrices in thousandths: out[c] = sum over k of
// left[c][k] * leftView[k] + right[c][k] * rightView[k], channels R, G, B.
struct DuboisMatrices {
  int left[3][3];
  int right[3][3];
};
const DuboisMatrices& DuboisMatricesOf(StereoComposition composition);  // only for the three Dubois kinds

// Rows of 32-bit pixels (0x00RRGGBB); `stride` in pixels, negative for
// rows that run bottom-up in memory.
struct PixelRows {
  std::uint32_t* origin = nullptr;
  std::ptrdiff_t stride = 0;
  std::uint32_t* Row(int y) const { return origin + y * stride; }
};

// Writes the `width` x `height` frame of `composition` (not kNone) from the
// two views of that size; `background` fills what the halves leave over.
void ComposeViews(StereoComposition composition, PixelRows left, PixelRows right, PixelRows frame, int width,
                  int height, std::uint32_t background);

// Only the frame rows [firstRow, lastRow) of that frame, each exactly as
// ComposeViews writes it; rows of one frame may be made on different
// threads at once.
void ComposeViewRows(StereoComposition composition, PixelRows left, PixelRows right, PixelRows frame, int width,
                     int height, int firstRow, int lastRow, std::uint32_t background);

// The builds of the row loops, for the tests that hold them to the same
// pixels: kBaseline runs everywhere, kAvx2 where HasCompositionBuild says.
enum class CompositionBuild { kBaseline, kAvx2 };
bool HasCompositionBuild(CompositionBuild build);

// ComposeViewRows through the given build, which must be present.
void ComposeViewRowsWith(CompositionBuild build, StereoComposition composition, PixelRows left, PixelRows right,
                         PixelRows frame, int width, int height, int firstRow, int lastRow,
                         std::uint32_t background);
