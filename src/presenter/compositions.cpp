#include "compositions.h"

#include <algorithm>
#include <cassert>

namespace {

struct NamedComposition {
  StereoComposition composition;
  std::string_view name;
};
constexpr NamedComposition kNames[] = {
    {StereoComposition::kNone, "none"},
    {StereoComposition::kDuboisRedCyan, "dubois-red-cyan"},
    {StereoComposition::kDuboisGreenMagenta, "dubois-green-magenta"},
    {StereoComposition::kDuboisAmberBlue, "dubois-amber-blue"},
    {StereoComposition::kHalfColour, "half-colour"},
    {StereoComposition::kGrey, "grey"},
    {StereoComposition::kColumns, "columns"},
    {StereoComposition::kCheckerboard, "checkerboard"},
    {StereoComposition::kHalfLeftRight, "half-left-right"},
    {StereoComposition::kHalfOverUnder, "half-over-under"},
};

// Dubois's published least-squares matrices (rows R, G, B of the output;
// columns R, G, B of the view).
constexpr DuboisMatrices kRedCyan{{{437, 449, 164}, {-62, -62, -24}, {-48, -50, -17}},
                                  {{-11, -32, -7}, {377, 761, 9}, {-26, -93, 1234}}};
constexpr DuboisMatrices kGreenMagenta{{{-62, -158, -39}, {284, 668, 143}, {-15, -27, 21}},
                                       {{529, 705, 24}, {-16, -15, -65}, {9, 75, 937}}};
constexpr DuboisMatrices kAmberBlue{{{1062, -205, 299}, {-26, 908, 68}, {-38, -173, 22}},
                                    {{-16, -123, -17}, {6, 62, -17}, {94, 185, 911}}};

constexpr std::uint32_t kColorBits = 0x00FFFFFF;

// Everything a row loop calls is inlined into it, so that each build of the
// loops below (plain, AVX2) is vector code of its own instruction set.
#define ROW_INLINE [[gnu::always_inline]] inline

ROW_INLINE int Red(std::uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }
ROW_INLINE int Green(std::uint32_t p) { return static_cast<int>(p >> 8 & 0xFF); }
ROW_INLINE int Blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// A sum in thousandths, rounded half up and clamped to a channel: the
// clamp first, so that the division is of a small unsigned number.
ROW_INLINE std::uint32_t Channel(int thousandths) {
  return static_cast<std::uint32_t>(std::clamp(thousandths + 500, 0, 255 * 1000 + 999)) / 1000u;
}

ROW_INLINE std::uint32_t Luma(std::uint32_t p) { return Channel(299 * Red(p) + 587 * Green(p) + 114 * Blue(p)); }


// The rounded mean of two pixels, channel by channel.
ROW_INLINE std::uint32_t Mean(std::uint32_t a, std::uint32_t b) {
  return ((a | b) - (((a ^ b) & 0x00FEFEFE) >> 1)) & kColorBits;
}

// One output channel: row `c` of both matrices applied to the two pixels.
template <const DuboisMatrices& M, int c>
ROW_INLINE std::uint32_t DuboisChannel(int lr, int lg, int lb, int rr, int rg, int rb) {
  return Channel(M.left[c][0] * lr + M.left[c][1] * lg + M.left[c][2] * lb + M.right[c][0] * rr +
                 M.right[c][1] * rg + M.right[c][2] * rb);
}

template <const DuboisMatrices& M>
ROW_INLINE void DuboisRow(const std::uint32_t* left, const std::uint32_t* right, std::uint32_t* out, int width) {
  for (int x = 0; x < width; ++x) {
    const int lr = Red(left[x]), lg = Green(left[x]), lb = Blue(left[x]);
    const int rr = Red(right[x]), rg = Green(right[x]), rb = Blue(right[x]);
    out[x] = DuboisChannel<M, 0>(lr, lg, lb, rr, rg, rb) << 16 | DuboisChannel<M, 1>(lr, lg, lb, rr, rg, rb) << 8 |
             DuboisChannel<M, 2>(lr, lg, lb, rr, rg, rb);
  }
}

ROW_INLINE void HalfColourRow(const std::uint32_t* l, const std::uint32_t* r, std::uint32_t* out, int width) {
  for (int x = 0; x < width; ++x) out[x] = Luma(l[x]) << 16 | (r[x] & 0x00FFFF);
}

ROW_INLINE void GreyRow(const std::uint32_t* l, const std::uint32_t* r, std::uint32_t* out, int width) {
  for (int x = 0; x < width; ++x) {
    const std::uint32_t g = Luma(r[x]);
    out[x] = Luma(l[x]) << 16 | g << 8 | g;
  }
}

// `first` on the columns of one parity, `second` on the others.
ROW_INLINE void InterleaveRow(const std::uint32_t* first, const std::uint32_t* second, std::uint32_t* out,
                              int width) {
  int x = 0;
  for (; x + 1 < width; x += 2) {
    out[x] = first[x] & kColorBits;
    out[x + 1] = second[x + 1] & kColorBits;
  }
  if (x < width) out[x] = first[x] & kColorBits;
}

ROW_INLINE void SqueezeRow(const std::uint32_t* in, std::uint32_t* out, int count) {
  for (int x = 0; x < count; ++x) out[x] = Mean(in[2 * x], in[2 * x + 1]);
}

ROW_INLINE void MeanRow(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int width) {
  for (int x = 0; x < width; ++x) out[x] = Mean(a[x], b[x]);
}

}  // namespace

std::string_view CompositionName(StereoComposition composition) {
  for (const NamedComposition& named : kNames)
    if (named.composition == composition) return named.name;
  return "none";
}

std::optional<StereoComposition> CompositionByName(std::string_view name) {
  for (const NamedComposition& named : kNames)
    if (named.name == name) return named.composition;
  return std::nullopt;
}

const DuboisMatrices& DuboisMatricesOf(StereoComposition composition) {
  switch (composition) {
    case StereoComposition::kDuboisGreenMagenta: return kGreenMagenta;
    case StereoComposition::kDuboisAmberBlue: return kAmberBlue;
    default:
      assert(composition == StereoComposition::kDuboisRedCyan);
      return kRedCyan;
  }
}

namespace {

// Rows [first, last) of the frame; built once plainly and once for AVX2
// below.
ROW_INLINE void ComposeFrame(StereoComposition composition, PixelRows left, PixelRows right, PixelRows frame,
                             int width, int height, int first, int last, std::uint32_t background) {
  background &= kColorBits;
  const int halfWidth = width / 2;
  const int halfHeight = height / 2;
  for (int y = std::max(first, 0); y < std::min(last, height); ++y) {
    std::uint32_t* out = frame.Row(y);
    const std::uint32_t* l = left.Row(y);
    const std::uint32_t* r = right.Row(y);
    switch (composition) {
      case StereoComposition::kDuboisRedCyan: DuboisRow<kRedCyan>(l, r, out, width); break;
      case StereoComposition::kDuboisGreenMagenta: DuboisRow<kGreenMagenta>(l, r, out, width); break;
      case StereoComposition::kDuboisAmberBlue: DuboisRow<kAmberBlue>(l, r, out, width); break;
      case StereoComposition::kHalfColour: HalfColourRow(l, r, out, width); break;
      case StereoComposition::kGrey: GreyRow(l, r, out, width); break;
      case StereoComposition::kColumns: InterleaveRow(l, r, out, width); break;
      case StereoComposition::kCheckerboard:
        // Left where x + y is even: on even rows from column 0, on odd rows from column 1.
        if (y % 2 == 0) {
          InterleaveRow(l, r, out, width);
        } else {
          InterleaveRow(r, l, out, width);
        }
        break;
      case StereoComposition::kHalfLeftRight:
        SqueezeRow(l, out, halfWidth);
        SqueezeRow(r, out + halfWidth, halfWidth);
        std::fill(out + 2 * halfWidth, out + width, background);
        break;
      case StereoComposition::kHalfOverUnder: {
        if (y >= 2 * halfHeight) {
          std::fill(out, out + width, background);
          break;
        }
        const PixelRows& view = y < halfHeight ? left : right;
        const int source = 2 * (y < halfHeight ? y : y - halfHeight);
        MeanRow(view.Row(source), view.Row(source + 1), out, width);
        break;
      }
      case StereoComposition::kNone:
        break;
    }
  }
}

void ComposeFramePlain(StereoComposition composition, PixelRows left, PixelRows right, PixelRows frame, int width,
                       int height, int first, int last, std::uint32_t background) {
  ComposeFrame(composition, left, right, frame, width, height, first, last, background);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define HAVE_AVX2_BUILD 1
__attribute__((target("avx2"))) void ComposeFrameAvx2(StereoComposition composition, PixelRows left,
                                                      PixelRows right, PixelRows frame, int width, int height,
                                                      int first, int last, std::uint32_t background) {
  ComposeFrame(composition, left, right, frame, width, height, first, last, background);
}
#endif

}  // namespace

void ComposeViews(StereoComposition composition, PixelRows left, PixelRows right, PixelRows frame, int width,
                  int height, std::uint32_t background) {
  ComposeViewRows(composition, left, right, frame, width, height, 0, height, background);
}

void ComposeViewRows(StereoComposition composition, PixelRows left, PixelRows right, PixelRows frame, int width,
                     int height, int firstRow, int lastRow, std::uint32_t background) {
  assert(composition != StereoComposition::kNone);
#ifdef HAVE_AVX2_BUILD
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    ComposeFrameAvx2(composition, left, right, frame, width, height, firstRow, lastRow, background);
    return;
  }
#endif
  ComposeFramePlain(composition, left, right, frame, width, height, firstRow, lastRow, background);
}
