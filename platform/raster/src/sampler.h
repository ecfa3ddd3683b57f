// Texture sampling for the span loops: addressing (for u and v apart),
// nearest and bilinear filtering, the colour key and the choice of mip
// level. Every choice that a draw fixes is a template parameter.
#pragma once

#include <raster/render_state.h>
#include <raster/texture.h>

#include <cstdint>
#include <cstring>

#include "isa.h"
#include "sampler_state.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace raster::detail {
inline namespace RASTER_ISA {

// floor(f) as an int, with f first brought into a range that converts
// safely (NaN becomes the low end).
inline int FloorToInt(float f) {
  f = f > -8388608.0f ? f : -8388608.0f;
  f = f < 8388607.0f ? f : 8388607.0f;
  const int i = static_cast<int>(f);
  return i - (f < static_cast<float>(i));
}

template <TextureAddress A>
inline int AddressTexel(int t, int size, int mask) {
  if constexpr (A == TextureAddress::Wrap) {
    if (mask >= 0) return t & mask;
    const int m = t % size;
    return m < 0 ? m + size : m;
  } else if constexpr (A == TextureAddress::Mirror) {
    const int period = 2 * size;
    int m;
    if (mask >= 0) {
      m = t & (period - 1);
    } else {
      m = t % period;
      if (m < 0) m += period;
    }
    return m < size ? m : period - 1 - m;
  } else {
    return t < 0 ? 0 : (t >= size ? size - 1 : t);
  }
}

// a + (b - a) * w / 256, rounded, on all four channels at once (w is
// 0..256). Two channels share each 32-bit product, 16 bits apart: 255 * 256
// plus the rounding half stays below 2^16, so they never carry into each other.
inline std::uint32_t LerpArgb(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t iw = 256 - w;
  const std::uint32_t rb = (((a & 0xFF00FF) * iw + (b & 0xFF00FF) * w + 0x800080) >> 8) & 0xFF00FF;
  const std::uint32_t ag =
      ((((a >> 8) & 0xFF00FF) * iw + ((b >> 8) & 0xFF00FF) * w + 0x800080) >> 8) & 0xFF00FF;
  return rb | (ag << 8);
}

inline bool IsKeyed(std::uint32_t texel, std::uint32_t key) { return (texel & 0xFFFFFF) == key; }

// The bilinear blend of a 2 x 2 block with weights wx, wy (0..256) of the
// right and the lower texels: LerpArgb(LerpArgb(t00, t10, wx),
// LerpArgb(t01, t11, wx), wy), with both rows blended at once in SSE2's
// 16-bit lanes where the machine has it.
inline std::uint32_t Bilinear(std::uint32_t t00, std::uint32_t t10, std::uint32_t t01,
                              std::uint32_t t11, std::uint32_t wx, std::uint32_t wy) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(128);
  // Lanes: the top row's texel in the low four, the bottom row's in the high.
  const __m128i left = _mm_unpacklo_epi8(
      _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(t00)), _mm_cvtsi32_si128(static_cast<int>(t01))), zero);
  const __m128i right = _mm_unpacklo_epi8(
      _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(t10)), _mm_cvtsi32_si128(static_cast<int>(t11))), zero);
  const __m128i wr = _mm_set1_epi16(static_cast<short>(wx));
  const __m128i wl = _mm_set1_epi16(static_cast<short>(256 - wx));
  // 255 * 256 + 128 fits an unsigned 16-bit lane.
  const __m128i rows = _mm_srli_epi16(
      _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(left, wl), _mm_mullo_epi16(right, wr)), half), 8);
  const __m128i top = rows, bottom = _mm_unpackhi_epi64(rows, rows);
  const __m128i wb = _mm_set1_epi16(static_cast<short>(wy));
  const __m128i wt = _mm_set1_epi16(static_cast<short>(256 - wy));
  const __m128i blend = _mm_srli_epi16(
      _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wt), _mm_mullo_epi16(bottom, wb)), half), 8);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(blend, zero)));
#else
  return LerpArgb(LerpArgb(t00, t10, wx), LerpArgb(t01, t11, wx), wy);
#endif
}

// Forced inline: these run once per fragment inside the span loops.
#define RASTER_ALWAYS_INLINE inline __attribute__((always_inline))

// Where a sample falls in a level: the texel under it (nearest), or the
// top-left texel of the 2 x 2 block around it and the weights (0..256) of the
// right and lower texels (bilinear).
// No member initialisers: arrays of these live on the stack of the span
// loops, which fill them.
struct TexelPosition {
  int x, y;
  std::uint32_t wx, wy;
};

template <TextureFilter Filter>
RASTER_ALWAYS_INLINE TexelPosition Locate(const SamplerLevel& l, float u, float v) {
  if constexpr (Filter == TextureFilter::Nearest) {
    return {FloorToInt(u * l.fwidth), FloorToInt(v * l.fheight), 0, 0};
  } else {
    const float fu = u * l.fwidth - 0.5f;
    const float fv = v * l.fheight - 0.5f;
    const int ix = FloorToInt(fu), iy = FloorToInt(fv);
    float fx = (fu - static_cast<float>(ix)) * 256.0f;
    float fy = (fv - static_cast<float>(iy)) * 256.0f;
    fx = fx > 0 ? (fx < 256 ? fx : 256) : 0;
    fy = fy > 0 ? (fy < 256 ? fy : 256) : 0;
    return {ix, iy, static_cast<std::uint32_t>(fx), static_cast<std::uint32_t>(fy)};
  }
}

// The texel (or filtered texels) at a position; false when the colour key
// drops the sample.
template <TextureFilter Filter, TextureAddress U, TextureAddress V, bool Key>
RASTER_ALWAYS_INLINE bool Fetch(const SamplerLevel& l, std::uint32_t key, TexelPosition p,
                                std::uint32_t* out) {
  if constexpr (Filter == TextureFilter::Nearest) {
    const int x = AddressTexel<U>(p.x, l.width, l.widthMask);
    const int y = AddressTexel<V>(p.y, l.height, l.heightMask);
    const std::uint32_t t = l.texels[y * l.width + x];
    if (Key && IsKeyed(t, key)) return false;
    *out = t;
    return true;
  } else {
    const int x0 = AddressTexel<U>(p.x, l.width, l.widthMask);
    const int x1 = AddressTexel<U>(p.x + 1, l.width, l.widthMask);
    const int y0 = AddressTexel<V>(p.y, l.height, l.heightMask) * l.width;
    const int y1 = AddressTexel<V>(p.y + 1, l.height, l.heightMask) * l.width;
    std::uint32_t t00 = l.texels[y0 + x0], t10 = l.texels[y0 + x1];
    std::uint32_t t01 = l.texels[y1 + x0], t11 = l.texels[y1 + x1];
    if constexpr (Key) {
      // The texel under the sample point decides; keyed neighbours take its
      // colour so that the key never bleeds into the filtered result.
      const std::uint32_t nearest =
          p.wy < 128 ? (p.wx < 128 ? t00 : t10) : (p.wx < 128 ? t01 : t11);
      if (IsKeyed(nearest, key)) return false;
      if (IsKeyed(t00, key)) t00 = nearest;
      if (IsKeyed(t10, key)) t10 = nearest;
      if (IsKeyed(t01, key)) t01 = nearest;
      if (IsKeyed(t11, key)) t11 = nearest;
    }
    *out = Bilinear(t00, t10, t01, t11, p.wx, p.wy);
    return true;
  }
}

// One sample of a level at (u, v); false when the colour key drops it.
template <TextureFilter Filter, TextureAddress U, TextureAddress V, bool Key>
RASTER_ALWAYS_INLINE bool SampleLevel(const SamplerLevel& l, std::uint32_t key, float u, float v,
                                      std::uint32_t* out) {
  return Fetch<Filter, U, V, Key>(l, key, Locate<Filter>(l, u, v), out);
}

// log2(x) for x > 0, exact at powers of two and linear between them; -64 for
// x <= 0. Good enough to choose a mip level, and much cheaper than log2f.
inline float FastLog2(float x) {
  if (!(x > 0)) return -64.0f;
  std::uint32_t bits;
  std::memcpy(&bits, &x, 4);
  const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
  const std::uint32_t mantissaBits = (bits & 0x7FFFFF) | 0x3F800000;
  float mantissa;
  std::memcpy(&mantissa, &mantissaBits, 4);
  return static_cast<float>(exponent) + (mantissa - 1.0f);
}

// A sample at (u, v) with level of detail `lod` (log2 of texels per pixel).
template <TextureFilter Filter, MipFilter Mip, TextureAddress U, TextureAddress V, bool Key>
RASTER_ALWAYS_INLINE bool Sample(const Sampler& s, float u, float v, float lod, std::uint32_t* out) {
  if constexpr (Mip == MipFilter::None) {
    return SampleLevel<Filter, U, V, Key>(s.levels[0], s.key, u, v, out);
  } else if constexpr (Mip == MipFilter::Nearest) {
    int level = lod > 0.5f ? static_cast<int>(lod + 0.5f) : 0;
    if (level >= s.levelCount) level = s.levelCount - 1;
    return SampleLevel<Filter, U, V, Key>(s.levels[level], s.key, u, v, out);
  } else {
    if (!(lod > 0)) return SampleLevel<Filter, U, V, Key>(s.levels[0], s.key, u, v, out);
    const int level = static_cast<int>(lod);
    if (level >= s.levelCount - 1)
      return SampleLevel<Filter, U, V, Key>(s.levels[s.levelCount - 1], s.key, u, v, out);
    std::uint32_t fine = 0, coarse = 0;
    const float t = lod - static_cast<float>(level);
    // The key of the nearer level decides whether the sample is dropped.
    const bool fineOk = SampleLevel<Filter, U, V, Key>(s.levels[level], s.key, u, v, &fine);
    const bool coarseOk = SampleLevel<Filter, U, V, Key>(s.levels[level + 1], s.key, u, v, &coarse);
    if (t < 0.5f ? !fineOk : !coarseOk) return false;
    if (!fineOk) fine = coarse;
    if (!coarseOk) coarse = fine;
    *out = LerpArgb(fine, coarse, static_cast<std::uint32_t>(t * 256.0f));
    return true;
  }
}

}  // namespace RASTER_ISA
}  // namespace raster::detail
