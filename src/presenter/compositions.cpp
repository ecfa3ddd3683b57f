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

int Red(std::uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }
int Green(std::uint32_t p) { return static_cast<int>(p >> 8 & 0xFF); }
int Blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// A sum in thousandths, rounded half up and clamped to a channel.
std::uint32_t Channel(int thousandths) {
  if (thousandths <= 0) return 0;
  return static_cast<std::uint32_t>(std::min(255, (thousandths + 500) / 1000));
}

std::uint32_t Luma(std::uint32_t p) { return Channel(299 * Red(p) + 587 * Green(p) + 114 * Blue(p)); }

std::uint32_t Pixel(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r << 16 | g << 8 | b; }

// The rounded mean of two pixels, channel by channel.
std::uint32_t Mean(std::uint32_t a, std::uint32_t b) {
  return ((a | b) - (((a ^ b) & 0x00FEFEFE) >> 1)) & kColorBits;
}

void DuboisRow(const DuboisMatrices& m, const std::uint32_t* left, const std::uint32_t* right, std::uint32_t* out,
               int width) {
  for (int x = 0; x < width; ++x) {
    const int lr = Red(left[x]), lg = Green(left[x]), lb = Blue(left[x]);
    const int rr = Red(right[x]), rg = Green(right[x]), rb = Blue(right[x]);
    std::uint32_t c[3];
    for (int i = 0; i < 3; ++i)
      c[i] = Channel(m.left[i][0] * lr + m.left[i][1] * lg + m.left[i][2] * lb + m.right[i][0] * rr +
                     m.right[i][1] * rg + m.right[i][2] * rb);
    out[x] = Pixel(c[0], c[1], c[2]);
  }
}

void SqueezeRow(const std::uint32_t* in, std::uint32_t* out, int count) {
  for (int x = 0; x < count; ++x) out[x] = Mean(in[2 * x], in[2 * x + 1]);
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

void ComposeViews(StereoComposition composition, PixelRows left, PixelRows right, PixelRows frame, int width,
                  int height, std::uint32_t background) {
  assert(composition != StereoComposition::kNone);
  background &= kColorBits;
  const int halfWidth = width / 2;
  const int halfHeight = height / 2;
  for (int y = 0; y < height; ++y) {
    std::uint32_t* out = frame.Row(y);
    const std::uint32_t* l = left.Row(y);
    const std::uint32_t* r = right.Row(y);
    switch (composition) {
      case StereoComposition::kDuboisRedCyan:
      case StereoComposition::kDuboisGreenMagenta:
      case StereoComposition::kDuboisAmberBlue:
        DuboisRow(DuboisMatricesOf(composition), l, r, out, width);
        break;
      case StereoComposition::kHalfColour:
        for (int x = 0; x < width; ++x) out[x] = Luma(l[x]) << 16 | (r[x] & 0x00FFFF);
        break;
      case StereoComposition::kGrey:
        for (int x = 0; x < width; ++x) {
          const std::uint32_t g = Luma(r[x]);
          out[x] = Pixel(Luma(l[x]), g, g);
        }
        break;
      case StereoComposition::kColumns:
        for (int x = 0; x < width; ++x) out[x] = (x % 2 == 0 ? l[x] : r[x]) & kColorBits;
        break;
      case StereoComposition::kCheckerboard:
        for (int x = 0; x < width; ++x) out[x] = ((x + y) % 2 == 0 ? l[x] : r[x]) & kColorBits;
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
        const std::uint32_t* a = view.Row(source);
        const std::uint32_t* b = view.Row(source + 1);
        for (int x = 0; x < width; ++x) out[x] = Mean(a[x], b[x]);
        break;
      }
      case StereoComposition::kNone:
        break;
    }
  }
}
