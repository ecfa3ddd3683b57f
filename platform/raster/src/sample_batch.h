// The samplers of a batch: one loop over a batch's texture look-ups for
// each combination of texel filter, mip filter, u and v addressing and
// colour key, and the choice of one of them for a draw. Built for AVX2, the
// loop takes eight look-ups at a time (wide_sampler.h) wherever their
// levels allow it.
#pragma once

#include "isa.h"

#include <cstring>

#include "fragments.h"
#include "sampler.h"
#include "wide_sampler.h"

namespace raster::detail {
inline namespace RASTER_ISA {

// One request, as the scalar code samples it.
template <TextureFilter Filter, MipFilter Mip, TextureAddress U, TextureAddress V, bool Key>
RASTER_ALWAYS_INLINE void SampleOne(const Sampler& sampler, const SampleRequests& r, int i, std::uint8_t* live,
                                    std::uint32_t* texels) {
  if (!r.wanted[i]) return;
  float lod = 0;
  if constexpr (Mip != MipFilter::None) lod = r.lod[i];
  if (!Sample<Filter, Mip, U, V, Key>(sampler, r.u[i], r.v[i], lod, &texels[i])) live[i] = 0;
}

#if defined(__AVX2__)
// Requests i .. i + 7 (those of `lanes`) eight at a time, when the levels
// they take allow it: the texels of the wanted ones in *out and the lanes
// the colour key drops in *dropped. False when they must be taken one by
// one: a level that is no power of two, or samples that want different mip
// levels.
template <TextureFilter Filter, MipFilter Mip, TextureAddress U, TextureAddress V, bool Key>
RASTER_ALWAYS_INLINE bool Sample8(const Sampler& sampler, const SampleRequests& r, int i, __m256i lanes,
                                  int wantedBits, __m256i* out, __m256i* dropped) {
  const __m256 u = _mm256_maskload_ps(r.u + i, lanes), v = _mm256_maskload_ps(r.v + i, lanes);
  if constexpr (Mip == MipFilter::None) {
    const SamplerLevel& level = sampler.levels[0];
    if (!WideAddressable<U, V>(level)) return false;
    *out = SampleLevel8<Filter, U, V, Key>(WideLevel(level), _mm256_set1_epi32(static_cast<int>(sampler.key)), u,
                                           v, dropped);
    return true;
  } else {
    const float* lod = r.lod + i;
    const MipChoice levels = ChooseLevels<Mip>(lod[__builtin_ctz(static_cast<unsigned>(wantedBits))],
                                               sampler.levelCount);
    for (int bits = wantedBits; bits != 0; bits &= bits - 1)
      if (!(ChooseLevels<Mip>(lod[__builtin_ctz(static_cast<unsigned>(bits))], sampler.levelCount) == levels))
        return false;
    if (!WideAddressable<U, V>(sampler.levels[levels.fine])) return false;
    if (levels.coarse >= 0 && !WideAddressable<U, V>(sampler.levels[levels.coarse])) return false;
    *out = SampleMip8<Filter, U, V, Key>(sampler, levels, u, v, _mm256_maskload_ps(lod, lanes), dropped);
    return true;
  }
}

// The first n lanes (0 < n <= 8) as all ones.
inline __m256i FirstLanes(int n) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Fewer requests than this at the end of a batch are taken one by one.
constexpr int kFewestWide = 4;

// SampleBatch for AVX2: the requests in groups of eight, each group taken
// eight at a time where Sample8 can, else one by one. A group at the end
// has as many lanes as requests are left; nothing past r.count is read.
template <TextureFilter Filter, MipFilter Mip, TextureAddress U, TextureAddress V, bool Key>
void WideSampleBatch(const Sampler& sampler, const SampleRequests& r, std::uint8_t* live, std::uint32_t* texels) {
  for (int i = 0; i < r.count; i += 8) {
    const int n = r.count - i < 8 ? r.count - i : 8;
    if (n < kFewestWide) {
      for (int j = i; j < r.count; ++j) SampleOne<Filter, Mip, U, V, Key>(sampler, r, j, live, texels);
      return;
    }
    std::uint64_t wantedBytes = 0;
    std::memcpy(&wantedBytes, r.wanted + i, static_cast<std::size_t>(n));
    if (wantedBytes == 0) continue;
    const __m256i lanes = FirstLanes(n);
    const __m256i wanted = _mm256_and_si256(
        lanes, _mm256_cmpgt_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(wantedBytes))),
                                  _mm256_setzero_si256()));
    const int wantedBits = _mm256_movemask_ps(_mm256_castsi256_ps(wanted));
    __m256i color, dropped = _mm256_setzero_si256();
    if (!Sample8<Filter, Mip, U, V, Key>(sampler, r, i, lanes, wantedBits, &color, &dropped)) {
      for (int j = i; j < i + n; ++j) SampleOne<Filter, Mip, U, V, Key>(sampler, r, j, live, texels);
      continue;
    }
    _mm256_maskstore_epi32(reinterpret_cast<int*>(texels + i), _mm256_andnot_si256(dropped, wanted), color);
    if constexpr (Key) {
      // The dropped lanes as bytes of all ones, cleared from `live`.
      const __m256i gone = _mm256_and_si256(dropped, wanted);
      const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(gone), _mm256_extracti128_si256(gone, 1));
      const auto droppedBytes = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packs_epi16(words, words)));
      if (droppedBytes != 0) {
        std::uint64_t liveBytes = 0;
        std::memcpy(&liveBytes, live + i, static_cast<std::size_t>(n));
        liveBytes &= ~droppedBytes;
        std::memcpy(live + i, &liveBytes, static_cast<std::size_t>(n));
      }
    }
  }
}
#endif

template <TextureFilter Filter, MipFilter Mip, TextureAddress U, TextureAddress V, bool Key>
void SampleBatch(const Sampler& sampler, const SampleRequests& r, std::uint8_t* live,
                 std::uint32_t* texels) {
#if defined(__AVX2__)
  WideSampleBatch<Filter, Mip, U, V, Key>(sampler, r, live, texels);
#else
  if constexpr (Mip == MipFilter::None) {
    // One level: locate every sample first, in a loop the compiler can
    // vectorise, then fetch.
    const SamplerLevel& level = sampler.levels[0];
    TexelPosition at[kBatch];
    for (int i = 0; i < r.count; ++i) at[i] = Locate<Filter>(level, r.u[i], r.v[i]);
    for (int i = 0; i < r.count; ++i) {
      if (!r.wanted[i]) continue;
      if (!Fetch<Filter, U, V, Key>(level, sampler.key, at[i], &texels[i])) live[i] = 0;
    }
  } else {
    for (int i = 0; i < r.count; ++i) SampleOne<Filter, Mip, U, V, Key>(sampler, r, i, live, texels);
  }
#endif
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
