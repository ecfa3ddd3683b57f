// The samplers of a batch: one loop over a batch's texture look-ups for
// each combination of texel filter, mip filter, u and v addressing and
// colour key, and the choice of one of them for a draw.
#pragma once

#include "isa.h"

#include "fragments.h"
#include "sampler.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace raster::detail {
inline namespace RASTER_ISA {

#if defined(__AVX2__)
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

// Bilinear samples of a wrapped power-of-two level, eight at a time: the
// same arithmetic as Locate, Fetch and Bilinear lane for lane, so the same
// texels. Handles the first count & ~7 requests and returns how many.
inline int BilinearWrapBatch8(const SamplerLevel& level, const SampleRequests& r, std::uint32_t* texels) {
  const int whole = r.count & ~7;
  const __m256 width = _mm256_set1_ps(level.fwidth), height = _mm256_set1_ps(level.fheight);
  const __m256 half = _mm256_set1_ps(0.5f);
  const __m256i widthMask = _mm256_set1_epi32(level.widthMask), heightMask = _mm256_set1_epi32(level.heightMask);
  const __m256i rowLength = _mm256_set1_epi32(level.width), one = _mm256_set1_epi32(1);
  const __m256i zero = _mm256_setzero_si256();
  const int* texelBase = reinterpret_cast<const int*>(level.texels);
  for (int i = 0; i < whole; i += 8) {
    const __m256 fu = _mm256_sub_ps(_mm256_mul_ps(_mm256_loadu_ps(r.u + i), width), half);
    const __m256 fv = _mm256_sub_ps(_mm256_mul_ps(_mm256_loadu_ps(r.v + i), height), half);
    const __m256i ix = FloorToInt8(fu), iy = FloorToInt8(fv);
    const __m256i wx = Weight8(fu, ix), wy = Weight8(fv, iy);
    const __m256i x0 = _mm256_and_si256(ix, widthMask);
    const __m256i x1 = _mm256_and_si256(_mm256_add_epi32(ix, one), widthMask);
    const __m256i y0 = _mm256_mullo_epi32(_mm256_and_si256(iy, heightMask), rowLength);
    const __m256i y1 = _mm256_mullo_epi32(_mm256_and_si256(_mm256_add_epi32(iy, one), heightMask), rowLength);
    const __m256i t00 = _mm256_i32gather_epi32(texelBase, _mm256_add_epi32(y0, x0), 4);
    const __m256i t10 = _mm256_i32gather_epi32(texelBase, _mm256_add_epi32(y0, x1), 4);
    const __m256i t01 = _mm256_i32gather_epi32(texelBase, _mm256_add_epi32(y1, x0), 4);
    const __m256i t11 = _mm256_i32gather_epi32(texelBase, _mm256_add_epi32(y1, x1), 4);
    // Each sample's weight in the four 16-bit lanes of its channels, in the
    // order that unpacking its texels to 16 bits gives.
    const __m256i wx2 = _mm256_or_si256(wx, _mm256_slli_epi32(wx, 16));
    const __m256i wy2 = _mm256_or_si256(wy, _mm256_slli_epi32(wy, 16));
    const __m256i wxLow = _mm256_unpacklo_epi32(wx2, wx2), wxHigh = _mm256_unpackhi_epi32(wx2, wx2);
    const __m256i wyLow = _mm256_unpacklo_epi32(wy2, wy2), wyHigh = _mm256_unpackhi_epi32(wy2, wy2);
    const __m256i topLow = Lerp16(_mm256_unpacklo_epi8(t00, zero), _mm256_unpacklo_epi8(t10, zero), wxLow);
    const __m256i topHigh = Lerp16(_mm256_unpackhi_epi8(t00, zero), _mm256_unpackhi_epi8(t10, zero), wxHigh);
    const __m256i bottomLow = Lerp16(_mm256_unpacklo_epi8(t01, zero), _mm256_unpacklo_epi8(t11, zero), wxLow);
    const __m256i bottomHigh = Lerp16(_mm256_unpackhi_epi8(t01, zero), _mm256_unpackhi_epi8(t11, zero), wxHigh);
    const __m256i low = Lerp16(topLow, bottomLow, wyLow), high = Lerp16(topHigh, bottomHigh, wyHigh);
    const __m256i result = _mm256_packus_epi16(low, high);
    // Only the requests this sampler is to take.
    const __m256i wanted = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r.wanted + i)));
    const __m256i mask = _mm256_cmpgt_epi32(wanted, zero);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(texels + i), mask, result);
  }
  return whole;
}
#endif

template <TextureFilter Filter, MipFilter Mip, TextureAddress U, TextureAddress V, bool Key>
void SampleBatch(const Sampler& sampler, const SampleRequests& r, std::uint8_t* live,
                 std::uint32_t* texels) {
  if constexpr (Mip == MipFilter::None) {
    // One level: locate every sample first, in a loop the compiler can
    // vectorise, then fetch.
    const SamplerLevel& level = sampler.levels[0];
    int first = 0;
#if defined(__AVX2__)
    if constexpr (Filter == TextureFilter::Linear && U == TextureAddress::Wrap && V == TextureAddress::Wrap && !Key)
      if (level.widthMask >= 0 && level.heightMask >= 0) first = BilinearWrapBatch8(level, r, texels);
#endif
    TexelPosition at[kBatch];
    for (int i = first; i < r.count; ++i) at[i] = Locate<Filter>(level, r.u[i], r.v[i]);
    for (int i = first; i < r.count; ++i) {
      if (!r.wanted[i]) continue;
      if (!Fetch<Filter, U, V, Key>(level, sampler.key, at[i], &texels[i])) live[i] = 0;
    }
  } else {
    for (int i = 0; i < r.count; ++i) {
      if (!r.wanted[i]) continue;
      if (!Sample<Filter, Mip, U, V, Key>(sampler, r.u[i], r.v[i], r.lod[i], &texels[i])) live[i] = 0;
    }
  }
}

template <TextureFilter Filter, MipFilter Mip, TextureAddress U, TextureAddress V>
SampleFn PickSampleKey(bool key) {
  return key ? &SampleBatch<Filter, Mip, U, V, true> : &SampleBatch<Filter, Mip, U, V, false>;
}

template <TextureFilter Filter, MipFilter Mip, TextureAddress U>
SampleFn PickSampleV(TextureAddress v, bool key) {
  switch (v) {
    case TextureAddress::Mirror: return PickSampleKey<Filter, Mip, U, TextureAddress::Mirror>(key);
    case TextureAddress::Clamp: return PickSampleKey<Filter, Mip, U, TextureAddress::Clamp>(key);
    case TextureAddress::Wrap: break;
  }
  return PickSampleKey<Filter, Mip, U, TextureAddress::Wrap>(key);
}

template <TextureFilter Filter, MipFilter Mip>
SampleFn PickSampleU(TextureAddress u, TextureAddress v, bool key) {
  switch (u) {
    case TextureAddress::Mirror: return PickSampleV<Filter, Mip, TextureAddress::Mirror>(v, key);
    case TextureAddress::Clamp: return PickSampleV<Filter, Mip, TextureAddress::Clamp>(v, key);
    case TextureAddress::Wrap: break;
  }
  return PickSampleV<Filter, Mip, TextureAddress::Wrap>(v, key);
}

template <TextureFilter Filter>
SampleFn PickSampleMip(MipFilter mip, TextureAddress u, TextureAddress v, bool key) {
  switch (mip) {
    case MipFilter::Nearest: return PickSampleU<Filter, MipFilter::Nearest>(u, v, key);
    case MipFilter::Linear: return PickSampleU<Filter, MipFilter::Linear>(u, v, key);
    case MipFilter::None: break;
  }
  return PickSampleU<Filter, MipFilter::None>(u, v, key);
}

inline SampleFn PickSampler(TextureFilter filter, MipFilter mip, TextureAddress u, TextureAddress v,
                            bool key) {
  return filter == TextureFilter::Linear ? PickSampleMip<TextureFilter::Linear>(mip, u, v, key)
                                         : PickSampleMip<TextureFilter::Nearest>(mip, u, v, key);
}

}  // namespace RASTER_ISA
}  // namespace raster::detail
