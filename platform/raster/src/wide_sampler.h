// Texture samples eight at a time, for the stages built for AVX2.
//
// Every function here is the lane-for-lane image of one in sampler.h:
// FloorToInt8 of FloorToInt, AddressTexel8 of AddressTexel, SampleLevel8 of
// Locate and Fetch, SampleMip8 of Sample. Each lane takes the same float
// operations in the same order (the build contracts none of them into fused
// multiply-adds) and the same integer arithmetic, so a lane's texel is
// exactly the one the scalar code gives for it.
//
// Wrapping and mirroring are done with masks here, so a level that either
// addresses must have power-of-two sides (WideAddressable); the samplers of
// sample_batch.h take other levels one sample at a time.
#pragma once

#include "isa.h"

#include <cstdint>

#include "sampler.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace raster::detail {
inline namespace RASTER_ISA {

// floor(f) of eight floats as FloorToInt takes it: brought into range first
// (NaN to the low end), then truncated and corrected downwards.
inline __m256i FloorToInt8(__m256 f) {
  f = _mm256_max_ps(f, _mm256_set1_ps(-8388608.0f));  // f > lo ? f : lo, as FloorToInt
  f = _mm256_min_ps(f, _mm256_set1_ps(8388607.0f));   // f < hi ? f : hi
  const __m256i i = _mm256_cvttps_epi32(f);
  const __m256i below = _mm256_castps_si256(_mm256_cmp_ps(f, _mm256_cvtepi32_ps(i), _CMP_LT_OQ));
  return _mm256_add_epi32(i, below);  // below is -1 where true
}

// The weight (0..256) of the far texel, from the fraction f - floor(f), as
// Locate clamps and truncates it (NaN to 0).
inline __m256i Weight8(__m256 f, __m256i whole) {
  const __m256 fraction = _mm256_mul_ps(_mm256_sub_ps(f, _mm256_cvtepi32_ps(whole)), _mm256_set1_ps(256.0f));
  const __m256 capped = _mm256_min_ps(fraction, _mm256_set1_ps(256.0f));
  const __m256 positive = _mm256_cmp_ps(fraction, _mm256_setzero_ps(), _CMP_GT_OQ);
  return _mm256_cvttps_epi32(_mm256_and_ps(capped, positive));
}

// a * (256 - w) + b * w + 128 >> 8 in 16-bit lanes: LerpArgb per channel.
inline __m256i Lerp16(__m256i a, __m256i b, __m256i w) {
  const __m256i iw = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
  const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, iw), _mm256_mullo_epi16(b, w)),
                                       _mm256_set1_epi16(128));
  return _mm256_srli_epi16(sum, 8);
}

// A 32-bit weight per sample (0..256) in the four 16-bit lanes of its
// channels, for the low and the high samples of each 128-bit half, in the
// order that unpacking texels to 16 bits gives.
struct ChannelWeights {
  __m256i low, high;
};
inline ChannelWeights SpreadWeights(__m256i w) {
  const __m256i w2 = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
  return {_mm256_unpacklo_epi32(w2, w2), _mm256_unpackhi_epi32(w2, w2)};
}

// LerpArgb of eight pairs of texels.
inline __m256i LerpArgb8(__m256i a, __m256i b, __m256i w) {
  const __m256i zero = _mm256_setzero_si256();
  const ChannelWeights cw = SpreadWeights(w);
  const __m256i low = Lerp16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), cw.low);
  const __m256i high = Lerp16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), cw.high);
  return _mm256_packus_epi16(low, high);
}

// Lanes of all ones where the texel's colour is the key.
inline __m256i IsKeyed8(__m256i texels, __m256i key) {
  return _mm256_cmpeq_epi32(_mm256_and_si256(texels, _mm256_set1_epi32(0xFFFFFF)), key);
}

// True when the wide samplers can address the level: wrapping and
// mirroring take sides that are powers of two.
template <TextureAddress U, TextureAddress V>
inline bool WideAddressable(const SamplerLevel& l) {
  return (U == TextureAddress::Clamp || l.widthMask >= 0) && (V == TextureAddress::Clamp || l.heightMask >= 0);
}

// AddressTexel for eight texel coordinates along a side of `size` texels;
// mask is size - 1, a power of two less one, where A wraps or mirrors.
template <TextureAddress A>
inline __m256i AddressTexel8(__m256i t, __m256i size, __m256i mask) {
  const __m256i one = _mm256_set1_epi32(1);
  if constexpr (A == TextureAddress::Wrap) {
    return _mm256_and_si256(t, mask);
  } else if constexpr (A == TextureAddress::Mirror) {
    // m = t mod 2 size; m < size ? m : 2 size - 1 - m.
    const __m256i periodMask = _mm256_or_si256(_mm256_slli_epi32(mask, 1), one);
    const __m256i m = _mm256_and_si256(t, periodMask);
    return _mm256_blendv_epi8(_mm256_sub_epi32(periodMask, m), m, _mm256_cmpgt_epi32(size, m));
  } else {
    return _mm256_min_epi32(_mm256_max_epi32(t, _mm256_setzero_si256()), _mm256_sub_epi32(size, one));
  }
}

// The texels at eight indices. Eight scalar loads put together in a vector
// are quicker than a gather on the processors this was measured on.
inline __m256i LoadTexels8(const int* texels, __m256i index) {
  alignas(32) int at[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
  return _mm256_setr_epi32(texels[at[0]], texels[at[1]], texels[at[2]], texels[at[3]], texels[at[4]],
                           texels[at[5]], texels[at[6]], texels[at[7]]);
}

// A level's sizes in every lane.
struct WideLevel {
  explicit WideLevel(const SamplerLevel& l)
      : fwidth(_mm256_set1_ps(l.fwidth)),
        fheight(_mm256_set1_ps(l.fheight)),
        width(_mm256_set1_epi32(l.width)),
        height(_mm256_set1_epi32(l.height)),
        widthMask(_mm256_set1_epi32(l.widthMask)),
        heightMask(_mm256_set1_epi32(l.heightMask)),
        texels(reinterpret_cast<const int*>(l.texels)) {}
  __m256 fwidth, fheight;
  __m256i width, height, widthMask, heightMask;
  const int* texels;
};

// Eight samples of one level (WideAddressable for U and V): the texels, and
// in *dropped the lanes whose sample the colour key drops (Key only).
template <TextureFilter Filter, TextureAddress U, TextureAddress V, bool Key>
RASTER_ALWAYS_INLINE __m256i SampleLevel8(const WideLevel& l, __m256i key, __m256 u, __m256 v, __m256i* dropped) {
  const __m256i one = _mm256_set1_epi32(1);
  if constexpr (Filter == TextureFilter::Nearest) {
    const __m256i x = AddressTexel8<U>(FloorToInt8(_mm256_mul_ps(u, l.fwidth)), l.width, l.widthMask);
    const __m256i y = AddressTexel8<V>(FloorToInt8(_mm256_mul_ps(v, l.fheight)), l.height, l.heightMask);
    const __m256i t = LoadTexels8(l.texels, _mm256_add_epi32(_mm256_mullo_epi32(y, l.width), x));
    if constexpr (Key) *dropped = IsKeyed8(t, key);
    return t;
  } else {
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 fu = _mm256_sub_ps(_mm256_mul_ps(u, l.fwidth), half);
    const __m256 fv = _mm256_sub_ps(_mm256_mul_ps(v, l.fheight), half);
    const __m256i ix = FloorToInt8(fu), iy = FloorToInt8(fv);
    const __m256i wx = Weight8(fu, ix), wy = Weight8(fv, iy);
    const __m256i x0 = AddressTexel8<U>(ix, l.width, l.widthMask);
    const __m256i x1 = AddressTexel8<U>(_mm256_add_epi32(ix, one), l.width, l.widthMask);
    const __m256i y0 = _mm256_mullo_epi32(AddressTexel8<V>(iy, l.height, l.heightMask), l.width);
    const __m256i y1 =
        _mm256_mullo_epi32(AddressTexel8<V>(_mm256_add_epi32(iy, one), l.height, l.heightMask), l.width);
    __m256i t00 = _mm256_i32gather_epi32(l.texels, _mm256_add_epi32(y0, x0), 4);
    __m256i t10 = _mm256_i32gather_epi32(l.texels, _mm256_add_epi32(y0, x1), 4);
    __m256i t01 = _mm256_i32gather_epi32(l.texels, _mm256_add_epi32(y1, x0), 4);
    __m256i t11 = _mm256_i32gather_epi32(l.texels, _mm256_add_epi32(y1, x1), 4);
    if constexpr (Key) {
      // As Fetch: the texel under the sample point decides, and keyed
      // neighbours take its colour.
      const __m256i threshold = _mm256_set1_epi32(127);
      const __m256i right = _mm256_cmpgt_epi32(wx, threshold), lower = _mm256_cmpgt_epi32(wy, threshold);
      const __m256i nearest = _mm256_blendv_epi8(_mm256_blendv_epi8(t00, t10, right),
                                                 _mm256_blendv_epi8(t01, t11, right), lower);
      *dropped = IsKeyed8(nearest, key);
      t00 = _mm256_blendv_epi8(t00, nearest, IsKeyed8(t00, key));
      t10 = _mm256_blendv_epi8(t10, nearest, IsKeyed8(t10, key));
      t01 = _mm256_blendv_epi8(t01, nearest, IsKeyed8(t01, key));
      t11 = _mm256_blendv_epi8(t11, nearest, IsKeyed8(t11, key));
    }
    // Both rows stay in 16-bit lanes between the two blends, as Bilinear
    // keeps them.
    const __m256i zero = _mm256_setzero_si256();
    const ChannelWeights cx = SpreadWeights(wx), cy = SpreadWeights(wy);
    const __m256i topLow = Lerp16(_mm256_unpacklo_epi8(t00, zero), _mm256_unpacklo_epi8(t10, zero), cx.low);
    const __m256i topHigh = Lerp16(_mm256_unpackhi_epi8(t00, zero), _mm256_unpackhi_epi8(t10, zero), cx.high);
    const __m256i bottomLow = Lerp16(_mm256_unpacklo_epi8(t01, zero), _mm256_unpacklo_epi8(t11, zero), cx.low);
    const __m256i bottomHigh = Lerp16(_mm256_unpackhi_epi8(t01, zero), _mm256_unpackhi_epi8(t11, zero), cx.high);
    return _mm256_packus_epi16(Lerp16(topLow, bottomLow, cy.low), Lerp16(topHigh, bottomHigh, cy.high));
  }
}

// The mip levels a sample takes, as Sample chooses them from its level of
// detail: `fine` alone when `coarse` is negative, else both, blended.
struct MipChoice {
  int fine, coarse;
  bool operator==(const MipChoice&) const = default;
};

template <MipFilter Mip>
inline MipChoice ChooseLevels(float lod, int levelCount) {
  static_assert(Mip != MipFilter::None);
  if constexpr (Mip == MipFilter::Nearest) {
    const int level = lod > 0.5f ? static_cast<int>(lod + 0.5f) : 0;
    return {level < levelCount ? level : levelCount - 1, -1};
  } else {
    if (!(lod > 0)) return {0, -1};
    const int level = static_cast<int>(lod);
    if (level >= levelCount - 1) return {levelCount - 1, -1};
    return {level, level + 1};
  }
}

// Eight samples of mip levels that all of them take alike, with the
// levels' blend weights from their levels of detail `lod`.
template <TextureFilter Filter, TextureAddress U, TextureAddress V, bool Key>
RASTER_ALWAYS_INLINE __m256i SampleMip8(const Sampler& s, MipChoice levels, __m256 u, __m256 v, __m256 lod,
                                        __m256i* dropped) {
  const __m256i key = _mm256_set1_epi32(static_cast<int>(s.key));
  const WideLevel fineLevel(s.levels[levels.fine]);
  __m256i fineDropped = _mm256_setzero_si256();
  __m256i fine = SampleLevel8<Filter, U, V, Key>(fineLevel, key, u, v, &fineDropped);
  if (levels.coarse < 0) {
    *dropped = fineDropped;
    return fine;
  }
  const WideLevel coarseLevel(s.levels[levels.coarse]);
  __m256i coarseDropped = _mm256_setzero_si256();
  __m256i coarse = SampleLevel8<Filter, U, V, Key>(coarseLevel, key, u, v, &coarseDropped);
  const __m256 t = _mm256_sub_ps(lod, _mm256_set1_ps(static_cast<float>(levels.fine)));
  if constexpr (Key) {
    // The key of the nearer level decides; a keyed level takes the other's
    // texel.
    const __m256i nearerFine = _mm256_castps_si256(_mm256_cmp_ps(t, _mm256_set1_ps(0.5f), _CMP_LT_OQ));
    *dropped = _mm256_blendv_epi8(coarseDropped, fineDropped, nearerFine);
    fine = _mm256_blendv_epi8(fine, coarse, fineDropped);
    coarse = _mm256_blendv_epi8(coarse, fine, coarseDropped);
  }
  return LerpArgb8(fine, coarse, _mm256_cvttps_epi32(_mm256_mul_ps(t, _mm256_set1_ps(256.0f))));
}

}  // namespace RASTER_ISA
}  // namespace raster::detail

#endif  // __AVX2__
