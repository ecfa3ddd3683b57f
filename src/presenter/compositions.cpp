#include "compositions.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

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

// The scalar forms of the arithmetic: what every vector loop below must
// equal, and the loops' tails.
#define ROW_INLINE [[gnu::always_inline]] inline

ROW_INLINE int Red(std::uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }
ROW_INLINE int Green(std::uint32_t p) { return static_cast<int>(p >> 8 & 0xFF); }
ROW_INLINE int Blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// A sum in thousandths, rounded half up and clamped to a channel: the
// clamp first, so that the division is of a small unsigned number.
ROW_INLINE std::uint32_t Channel(int thousandths) {
  return static_cast<std::uint32_t>(std::clamp(thousandths + 500, 0, 255 * 1000 + 999)) / 1000u;
}

constexpr int kLumaRed = 299, kLumaGreen = 587, kLumaBlue = 114;

ROW_INLINE std::uint32_t Luma(std::uint32_t p) {
  return Channel(kLumaRed * Red(p) + kLumaGreen * Green(p) + kLumaBlue * Blue(p));
}

// The rounded mean of two pixels, channel by channel (what SSE2's pavgb
// makes of each byte).
ROW_INLINE std::uint32_t Mean(std::uint32_t a, std::uint32_t b) {
  return ((a | b) - (((a ^ b) & 0x00FEFEFE) >> 1)) & kColorBits;
}

ROW_INLINE std::uint32_t DuboisPixel(const DuboisMatrices& m, std::uint32_t l, std::uint32_t r) {
  const int lv[3] = {Red(l), Green(l), Blue(l)}, rv[3] = {Red(r), Green(r), Blue(r)};
  std::uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    int sum = 0;
    for (int k = 0; k < 3; ++k) sum += m.left[c][k] * lv[k] + m.right[c][k] * rv[k];
    out = out << 8 | Channel(sum);
  }
  return out;
}

// The row loops, each from column `x` to the end of its row; the vector
// loops run them for the columns their vectors leave over.
ROW_INLINE void DuboisPixels(const DuboisMatrices& m, const std::uint32_t* l, const std::uint32_t* r,
                             std::uint32_t* out, int x, int width) {
  for (; x < width; ++x) out[x] = DuboisPixel(m, l[x], r[x]);
}

ROW_INLINE void HalfColourPixels(const std::uint32_t* l, const std::uint32_t* r, std::uint32_t* out, int x,
                                 int width) {
  for (; x < width; ++x) out[x] = Luma(l[x]) << 16 | (r[x] & 0x00FFFF);
}

ROW_INLINE void GreyPixels(const std::uint32_t* l, const std::uint32_t* r, std::uint32_t* out, int x, int width) {
  for (; x < width; ++x) {
    const std::uint32_t g = Luma(r[x]);
    out[x] = Luma(l[x]) << 16 | g << 8 | g;
  }
}

// `first` on the even columns, `second` on the odd ones.
ROW_INLINE void InterleavePixels(const std::uint32_t* first, const std::uint32_t* second, std::uint32_t* out, int x,
                                 int width) {
  for (; x < width; ++x) out[x] = (x % 2 == 0 ? first[x] : second[x]) & kColorBits;
}

// Both views squeezed into the two halves of a row, `half` pixels each.
ROW_INLINE void SqueezePixels(const std::uint32_t* l, const std::uint32_t* r, std::uint32_t* out, int x, int half) {
  for (; x < half; ++x) {
    out[x] = Mean(l[2 * x], l[2 * x + 1]);
    out[half + x] = Mean(r[2 * x], r[2 * x + 1]);
  }
}

ROW_INLINE void MeanPixels(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int x, int width) {
  for (; x < width; ++x) out[x] = Mean(a[x], b[x]);
}

// The vector loops work on the channels as 16-bit words: a pixel masked
// with 0x00FF00FF is the word pair (blue, red), and the multiply-add of
// word pairs (pmaddwd) takes two products of a matrix row at once. A pair
// of weights is one 32-bit lane, the low word first.
constexpr std::int32_t WordPair(int low, int high) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(low & 0xFFFF) |
                                   static_cast<std::uint32_t>(high & 0xFFFF) << 16);
}

// A Dubois matrix as the weights of the three multiply-adds of one output
// channel: (blue, red) of the left view, (blue, red) of the right view,
// and (left green, right green).
struct DuboisWeights {
  std::int32_t leftBlueRed[3];
  std::int32_t rightBlueRed[3];
  std::int32_t greens[3];
};

constexpr DuboisWeights WeightsOf(const DuboisMatrices& m) {
  DuboisWeights w{};
  for (int c = 0; c < 3; ++c) {
    w.leftBlueRed[c] = WordPair(m.left[c][2], m.left[c][0]);
    w.rightBlueRed[c] = WordPair(m.right[c][2], m.right[c][0]);
    w.greens[c] = WordPair(m.left[c][1], m.right[c][1]);
  }
  return w;
}

// Every weight fits a signed word, so that the multiply-adds are exact.
constexpr bool FitsWords(const DuboisMatrices& m) {
  for (const auto* half : {&m.left, &m.right})
    for (const auto& row : *half)
      for (int v : row)
        if (v < -32768 || v > 32767) return false;
  return true;
}
static_assert(FitsWords(kRedCyan) && FitsWords(kGreenMagenta) && FitsWords(kAmberBlue));

// The division by 1000 of a rounded sum s + 500 is done as
// floor(floor((s + 500) / 8) / 125), the second step on 16-bit words: the
// eighths are packed to words with saturation (negative ones become 0),
// and a word y is divided by 125 as (y * 33555) >> 22, which is exact
// below 32000 and at least 256 from there on. Quotients above 255 then
// saturate in the final pack to bytes, so the clamp of Channel comes free.
constexpr int kEighthsShift = 3;
constexpr int kBy125Multiplier = 33555, kBy125Shift = 22 - 16;  // mulhi keeps the top 16 bits of 32

constexpr bool DividesBy125() {
  for (std::uint32_t y = 0; y <= 0xFFFF; ++y) {
    const std::uint32_t quotient = y * kBy125Multiplier >> 16 >> kBy125Shift;
    if (y < 32000 ? quotient != y / 125 : quotient < 256 || quotient > 0x7FFF) return false;
  }
  return true;
}
static_assert(DividesBy125());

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

#if defined(__SSE2__)
// The baseline build: four pixels to a vector.
namespace baseline {

using V = __m128i;

ROW_INLINE V Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
ROW_INLINE void Store(std::uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
ROW_INLINE V Lanes(std::int32_t v) { return _mm_set1_epi32(v); }

// floor((s + 500) / 8) of each 32-bit lane.
ROW_INLINE V Eighths(V sums) { return _mm_srai_epi32(_mm_add_epi32(sums, Lanes(500)), kEighthsShift); }

// The eighths of `a` and `b` as words divided by 125 (the channels, or
// more than 255 where they clamp): a's four in the low half of each
// 128-bit lane, b's in the high half.
ROW_INLINE V Quotients(V a, V b) {
  const V eighths = _mm_max_epi16(_mm_packs_epi32(a, b), _mm_setzero_si128());
  return _mm_srli_epi16(_mm_mulhi_epu16(eighths, _mm_set1_epi16(static_cast<short>(kBy125Multiplier))),
                        kBy125Shift);
}

// Pixels from the words of blue and red (`blueRed`, blues first) and of
// green and zeros (`greens`), four to a 128-bit lane, clamped to bytes.
ROW_INLINE V Pixels(V blueRed, V greens) {
  const V bytes = _mm_packus_epi16(blueRed, greens);                      // b0..b3 r0..r3 g0..g3 0..0
  const V pairs = _mm_unpacklo_epi8(bytes, _mm_srli_si128(bytes, 8));   // b0 g0 b1 g1 .. r0 0 r1 0 ..
  return _mm_unpacklo_epi16(pairs, _mm_srli_si128(pairs, 8));           // b0 g0 r0 0  b1 g1 r1 0 ..
}

// The sums in thousandths of one output channel of a Dubois matrix.
ROW_INLINE V DuboisSums(V leftBlueRed, V rightBlueRed, V greens, V wLeft, V wRight, V wGreens) {
  return _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(leftBlueRed, wLeft), _mm_madd_epi16(rightBlueRed, wRight)),
                       _mm_madd_epi16(greens, wGreens));
}

void DuboisRow(const DuboisMatrices& m, const std::uint32_t* l, const std::uint32_t* r, std::uint32_t* out,
               int width) {
  const DuboisWeights w = WeightsOf(m);
  const V wLeft[3] = {Lanes(w.leftBlueRed[0]), Lanes(w.leftBlueRed[1]), Lanes(w.leftBlueRed[2])};
  const V wRight[3] = {Lanes(w.rightBlueRed[0]), Lanes(w.rightBlueRed[1]), Lanes(w.rightBlueRed[2])};
  const V wGreens[3] = {Lanes(w.greens[0]), Lanes(w.greens[1]), Lanes(w.greens[2])};
  const V blueRed = Lanes(0x00FF00FF), low = Lanes(0xFF), third = Lanes(0xFF0000);
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    const V lp = Load(l + x), rp = Load(r + x);
    const V lbr = _mm_and_si128(lp, blueRed), rbr = _mm_and_si128(rp, blueRed);
    const V greens =
        _mm_or_si128(_mm_and_si128(_mm_srli_epi32(lp, 8), low), _mm_and_si128(_mm_slli_epi32(rp, 8), third));
    const V red = DuboisSums(lbr, rbr, greens, wLeft[0], wRight[0], wGreens[0]);
    const V green = DuboisSums(lbr, rbr, greens, wLeft[1], wRight[1], wGreens[1]);
    const V blue = DuboisSums(lbr, rbr, greens, wLeft[2], wRight[2], wGreens[2]);
    Store(out + x, Pixels(Quotients(Eighths(blue), Eighths(red)), Quotients(Eighths(green), _mm_setzero_si128())));
  }
  DuboisPixels(m, l, r, out, x, width);
}

// The eighths of the rounded luma sums of four pixels.
ROW_INLINE V LumaEighths(V p) {
  const V blueRed = _mm_and_si128(p, Lanes(0x00FF00FF));
  const V greenAlpha = _mm_srli_epi16(p, 8);
  return Eighths(_mm_add_epi32(_mm_madd_epi16(blueRed, Lanes(WordPair(kLumaBlue, kLumaRed))),
                               _mm_madd_epi16(greenAlpha, Lanes(WordPair(kLumaGreen, 0)))));
}

void HalfColourRow(const std::uint32_t* l, const std::uint32_t* r, std::uint32_t* out, int width) {
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    const V lumas = Quotients(LumaEighths(Load(l + x)), _mm_setzero_si128());  // never above 255
    const V reds = _mm_unpacklo_epi16(_mm_setzero_si128(), lumas);
    Store(out + x, _mm_or_si128(reds, _mm_and_si128(Load(r + x), Lanes(0x00FFFF))));
  }
  HalfColourPixels(l, r, out, x, width);
}

void GreyRow(const std::uint32_t* l, const std::uint32_t* r, std::uint32_t* out, int width) {
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    const V lumas = Quotients(LumaEighths(Load(r + x)), LumaEighths(Load(l + x)));
    const V blueRed = _mm_unpacklo_epi16(lumas, _mm_srli_si128(lumas, 8));
    Store(out + x, _mm_or_si128(blueRed, _mm_and_si128(_mm_slli_epi32(blueRed, 8), Lanes(0xFF00))));
  }
  GreyPixels(l, r, out, x, width);
}

void InterleaveRow(const std::uint32_t* first, const std::uint32_t* second, std::uint32_t* out, int width) {
  const V even = _mm_set_epi32(0, kColorBits, 0, kColorBits), odd = _mm_slli_si128(even, 4);
  int x = 0;
  for (; x + 4 <= width; x += 4)
    Store(out + x, _mm_or_si128(_mm_and_si128(Load(first + x), even), _mm_and_si128(Load(second + x), odd)));
  InterleavePixels(first, second, out, x, width);
}

// Four pixels of a row squeezed: the means of the pixel pairs from `in`.
ROW_INLINE V Squeezed(const std::uint32_t* in) {
  const __m128 a = _mm_castsi128_ps(Load(in)), b = _mm_castsi128_ps(Load(in + 4));
  const V evens = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
  const V odds = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
  return _mm_and_si128(_mm_avg_epu8(evens, odds), Lanes(kColorBits));
}

// Both halves at once, so that both views are read side by side.
void SqueezeRows(const std::uint32_t* l, const std::uint32_t* r, std::uint32_t* out, int half) {
  int x = 0;
  for (; x + 4 <= half; x += 4) {
    Store(out + x, Squeezed(l + 2 * x));
    Store(out + half + x, Squeezed(r + 2 * x));
  }
  SqueezePixels(l, r, out, x, half);
}

void MeanRow(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int width) {
  int x = 0;
  for (; x + 4 <= width; x += 4)
    Store(out + x, _mm_and_si128(_mm_avg_epu8(Load(a + x), Load(b + x)), Lanes(kColorBits)));
  MeanPixels(a, b, out, x, width);
}

}  // namespace baseline
#else
// Without SSE2, the scalar loops alone.
namespace baseline {
void DuboisRow(const DuboisMatrices& m, const std::uint32_t* l, const std::uint32_t* r, std::uint32_t* out,
               int width) {
  DuboisPixels(m, l, r, out, 0, width);
}
void HalfColourRow(const std::uint32_t* l, const std::uint32_t* r, std::uint32_t* out, int width) {
  HalfColourPixels(l, r, out, 0, width);
}
void GreyRow(const std::uint32_t* l, const std::uint32_t* r, std::uint32_t* out, int width) {
  GreyPixels(l, r, out, 0, width);
}
void InterleaveRow(const std::uint32_t* first, const std::uint32_t* second, std::uint32_t* out, int width) {
  InterleavePixels(first, second, out, 0, width);
}
void SqueezeRows(const std::uint32_t* l, const std::uint32_t* r, std::uint32_t* out, int half) {
  SqueezePixels(l, r, out, 0, half);
}
void MeanRow(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int width) {
  MeanPixels(a, b, out, 0, width);
}
}  // namespace baseline
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define HAVE_AVX2_BUILD 1
// The AVX2 build: the same arithmetic on eight pixels to a vector, with a
// byte shuffle or an unsigned pack where the baseline takes several steps.
// The packs and shuffles work within each 128-bit lane, so pixels 0..3 and
// 4..7 keep their lanes throughout.
namespace avx2 {

#define AVX2_INLINE [[gnu::always_inline, gnu::target("avx2")]] inline
#define AVX2_ROW [[gnu::target("avx2")]]

using V = __m256i;

AVX2_INLINE V Load(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
AVX2_INLINE void Store(std::uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
AVX2_INLINE V Lanes(std::int32_t v) { return _mm256_set1_epi32(v); }

AVX2_INLINE V Eighths(V sums) { return _mm256_srai_epi32(_mm256_add_epi32(sums, Lanes(500)), kEighthsShift); }

// As the baseline's, with AVX2's unsigned pack doing the clamp to 0 (the
// eighths then reach 65535, whose quotients still fit the words and
// saturate to 255 in the end).
AVX2_INLINE V Quotients(V a, V b) {
  const V eighths = _mm256_packus_epi32(a, b);
  return _mm256_srli_epi16(_mm256_mulhi_epu16(eighths, _mm256_set1_epi16(static_cast<short>(kBy125Multiplier))),
                           kBy125Shift);
}

// A byte shuffle of each 128-bit lane, the same in both (-1 makes a zero).
AVX2_INLINE V Shuffle(V v, const std::array<char, 16>& from) {
  const __m128i lane = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from.data()));
  return _mm256_shuffle_epi8(v, _mm256_broadcastsi128_si256(lane));
}

// The baseline's transpose in one byte shuffle.
AVX2_INLINE V Pixels(V blueRed, V greens) {
  return Shuffle(_mm256_packus_epi16(blueRed, greens), {0, 8, 4, 12, 1, 9, 5, 13, 2, 10, 6, 14, 3, 11, 7, 15});
}

AVX2_INLINE V DuboisSums(V leftBlueRed, V rightBlueRed, V greens, V wLeft, V wRight, V wGreens) {
  return _mm256_add_epi32(
      _mm256_add_epi32(_mm256_madd_epi16(leftBlueRed, wLeft), _mm256_madd_epi16(rightBlueRed, wRight)),
      _mm256_madd_epi16(greens, wGreens));
}

AVX2_ROW void DuboisRow(const DuboisMatrices& m, const std::uint32_t* l, const std::uint32_t* r,
                        std::uint32_t* out, int width) {
  const DuboisWeights w = WeightsOf(m);
  const V wLeft[3] = {Lanes(w.leftBlueRed[0]), Lanes(w.leftBlueRed[1]), Lanes(w.leftBlueRed[2])};
  const V wRight[3] = {Lanes(w.rightBlueRed[0]), Lanes(w.rightBlueRed[1]), Lanes(w.rightBlueRed[2])};
  const V wGreens[3] = {Lanes(w.greens[0]), Lanes(w.greens[1]), Lanes(w.greens[2])};
  const V blueRed = Lanes(0x00FF00FF);
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const V lp = Load(l + x), rp = Load(r + x);
    const V lbr = _mm256_and_si256(lp, blueRed), rbr = _mm256_and_si256(rp, blueRed);
    const V greens = _mm256_or_si256(Shuffle(lp, {1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1}),
                                     Shuffle(rp, {-1, -1, 1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1}));
    const V red = DuboisSums(lbr, rbr, greens, wLeft[0], wRight[0], wGreens[0]);
    const V green = DuboisSums(lbr, rbr, greens, wLeft[1], wRight[1], wGreens[1]);
    const V blue = DuboisSums(lbr, rbr, greens, wLeft[2], wRight[2], wGreens[2]);
    Store(out + x,
          Pixels(Quotients(Eighths(blue), Eighths(red)), Quotients(Eighths(green), _mm256_setzero_si256())));
  }
  DuboisPixels(m, l, r, out, x, width);
}

AVX2_INLINE V LumaEighths(V p) {
  const V blueRed = _mm256_and_si256(p, Lanes(0x00FF00FF));
  const V greenAlpha = _mm256_srli_epi16(p, 8);
  return Eighths(_mm256_add_epi32(_mm256_madd_epi16(blueRed, Lanes(WordPair(kLumaBlue, kLumaRed))),
                                  _mm256_madd_epi16(greenAlpha, Lanes(WordPair(kLumaGreen, 0)))));
}

AVX2_ROW void HalfColourRow(const std::uint32_t* l, const std::uint32_t* r, std::uint32_t* out, int width) {
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const V lumas = Quotients(LumaEighths(Load(l + x)), _mm256_setzero_si256());
    const V reds = _mm256_unpacklo_epi16(_mm256_setzero_si256(), lumas);
    Store(out + x, _mm256_or_si256(reds, _mm256_and_si256(Load(r + x), Lanes(0x00FFFF))));
  }
  HalfColourPixels(l, r, out, x, width);
}

AVX2_ROW void GreyRow(const std::uint32_t* l, const std::uint32_t* r, std::uint32_t* out, int width) {
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    // Words: the right view's four lumas, then the left's; bytes b g r of each pixel.
    const V lumas = Quotients(LumaEighths(Load(r + x)), LumaEighths(Load(l + x)));
    Store(out + x, Shuffle(lumas, {0, 0, 8, -1, 2, 2, 10, -1, 4, 4, 12, -1, 6, 6, 14, -1}));
  }
  GreyPixels(l, r, out, x, width);
}

AVX2_ROW void InterleaveRow(const std::uint32_t* first, const std::uint32_t* second, std::uint32_t* out,
                            int width) {
  const V colour = Lanes(kColorBits);
  int x = 0;
  for (; x + 8 <= width; x += 8)
    Store(out + x, _mm256_and_si256(_mm256_blend_epi32(Load(first + x), Load(second + x), 0xAA), colour));
  InterleavePixels(first, second, out, x, width);
}

AVX2_INLINE V Squeezed(const std::uint32_t* in) {
  const __m256 a = _mm256_castsi256_ps(Load(in)), b = _mm256_castsi256_ps(Load(in + 8));
  // Within each 128-bit lane: a's two pixels of the lane, then b's.
  const V evens = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
  const V odds = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
  const V means = _mm256_permute4x64_epi64(_mm256_avg_epu8(evens, odds), _MM_SHUFFLE(3, 1, 2, 0));
  return _mm256_and_si256(means, Lanes(kColorBits));
}

AVX2_ROW void SqueezeRows(const std::uint32_t* l, const std::uint32_t* r, std::uint32_t* out, int half) {
  int x = 0;
  for (; x + 8 <= half; x += 8) {
    Store(out + x, Squeezed(l + 2 * x));
    Store(out + half + x, Squeezed(r + 2 * x));
  }
  SqueezePixels(l, r, out, x, half);
}

AVX2_ROW void MeanRow(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int width) {
  int x = 0;
  for (; x + 8 <= width; x += 8)
    Store(out + x, _mm256_and_si256(_mm256_avg_epu8(Load(a + x), Load(b + x)), Lanes(kColorBits)));
  MeanPixels(a, b, out, x, width);
}

#undef AVX2_INLINE
#undef AVX2_ROW

}  // namespace avx2
#endif

// The row loops of one build.
struct RowLoops {
  void (*dubois)(const DuboisMatrices&, const std::uint32_t*, const std::uint32_t*, std::uint32_t*, int);
  void (*halfColour)(const std::uint32_t*, const std::uint32_t*, std::uint32_t*, int);
  void (*grey)(const std::uint32_t*, const std::uint32_t*, std::uint32_t*, int);
  void (*interleave)(const std::uint32_t*, const std::uint32_t*, std::uint32_t*, int);
  void (*squeeze)(const std::uint32_t*, const std::uint32_t*, std::uint32_t*, int);
  void (*mean)(const std::uint32_t*, const std::uint32_t*, std::uint32_t*, int);
};

constexpr RowLoops kBaselineLoops{baseline::DuboisRow,     baseline::HalfColourRow, baseline::GreyRow,
                                  baseline::InterleaveRow, baseline::SqueezeRows,   baseline::MeanRow};
#ifdef HAVE_AVX2_BUILD
constexpr RowLoops kAvx2Loops{avx2::DuboisRow,     avx2::HalfColourRow, avx2::GreyRow,
                              avx2::InterleaveRow, avx2::SqueezeRows,   avx2::MeanRow};
#endif

bool ProcessorHasAvx2() {
#ifdef HAVE_AVX2_BUILD
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
#else
  return false;
#endif
}

const RowLoops& LoopsOf(CompositionBuild build) {
#ifdef HAVE_AVX2_BUILD
  if (build == CompositionBuild::kAvx2) return kAvx2Loops;
#endif
  assert(build == CompositionBuild::kBaseline);
  return kBaselineLoops;
}

// Rows [first, last) of the frame, one row loop a row.
void ComposeFrame(const RowLoops& loops, StereoComposition composition, PixelRows left, PixelRows right,
                  PixelRows frame, int width, int height, int first, int last, std::uint32_t background) {
  background &= kColorBits;
  const int halfWidth = width / 2;
  const int halfHeight = height / 2;
  for (int y = std::max(first, 0); y < std::min(last, height); ++y) {
    std::uint32_t* out = frame.Row(y);
    const std::uint32_t* l = left.Row(y);
    const std::uint32_t* r = right.Row(y);
    switch (composition) {
      case StereoComposition::kDuboisRedCyan:
      case StereoComposition::kDuboisGreenMagenta:
      case StereoComposition::kDuboisAmberBlue:
        loops.dubois(DuboisMatricesOf(composition), l, r, out, width);
        break;
      case StereoComposition::kHalfColour: loops.halfColour(l, r, out, width); break;
      case StereoComposition::kGrey: loops.grey(l, r, out, width); break;
      case StereoComposition::kColumns: loops.interleave(l, r, out, width); break;
      case StereoComposition::kCheckerboard:
        // Left where x + y is even: on even rows from column 0, on odd rows from column 1.
        if (y % 2 == 0) {
          loops.interleave(l, r, out, width);
        } else {
          loops.interleave(r, l, out, width);
        }
        break;
      case StereoComposition::kHalfLeftRight:
        loops.squeeze(l, r, out, halfWidth);
        std::fill(out + 2 * halfWidth, out + width, background);
        break;
      case StereoComposition::kHalfOverUnder: {
        if (y >= 2 * halfHeight) {
          std::fill(out, out + width, background);
          break;
        }
        const PixelRows& view = y < halfHeight ? left : right;
        const int source = 2 * (y < halfHeight ? y : y - halfHeight);
        loops.mean(view.Row(source), view.Row(source + 1), out, width);
        break;
      }
      case StereoComposition::kNone:
        break;
    }
  }
}

}  // namespace

bool HasCompositionBuild(CompositionBuild build) {
  return build == CompositionBuild::kBaseline || ProcessorHasAvx2();
}

void ComposeViews(StereoComposition composition, PixelRows left, PixelRows right, PixelRows frame, int width,
                  int height, std::uint32_t background) {
  ComposeViewRows(composition, left, right, frame, width, height, 0, height, background);
}

void ComposeViewRows(StereoComposition composition, PixelRows left, PixelRows right, PixelRows frame, int width,
                     int height, int firstRow, int lastRow, std::uint32_t background) {
  ComposeViewRowsWith(ProcessorHasAvx2() ? CompositionBuild::kAvx2 : CompositionBuild::kBaseline, composition, left,
                      right, frame, width, height, firstRow, lastRow, background);
}

void ComposeViewRowsWith(CompositionBuild build, StereoComposition composition, PixelRows left, PixelRows right,
                         PixelRows frame, int width, int height, int firstRow, int lastRow,
                         std::uint32_t background) {
  assert(composition != StereoComposition::kNone);
  assert(HasCompositionBuild(build));
  ComposeFrame(LoopsOf(build), composition, left, right, frame, width, height, firstRow, lastRow, background);
}
