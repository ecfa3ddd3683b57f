// The depth stages: the depth test, which drops the fragments that lose
// against the depth buffer, and the depth write for the ones that are drawn.
#pragma once

#include "isa.h"

#include <algorithm>

#include "pixel_formats.h"
#include "pixel_pipeline.h"
#include "stage_helpers.h"

namespace raster::detail {
inline namespace RASTER_ISA {

// Depth words compare as unsigned because Depth32 uses all 32 bits: as signed numbers, 0x80000000
// would count as nearer than 0. CompareFunc::Always matches none of the tests and reaches the
// final return.
template <CompareFunc C>
inline bool Passes(std::uint32_t incoming, std::uint32_t stored) {
  if constexpr (C == CompareFunc::Never) return false;
  if constexpr (C == CompareFunc::Less) return incoming < stored;
  if constexpr (C == CompareFunc::Equal) return incoming == stored;
  if constexpr (C == CompareFunc::LessEqual) return incoming <= stored;
  if constexpr (C == CompareFunc::Greater) return incoming > stored;
  if constexpr (C == CompareFunc::NotEqual) return incoming != stored;
  if constexpr (C == CompareFunc::GreaterEqual) return incoming >= stored;
  return true;
}

#if defined(__AVX2__)
// Where the depth of a pixel sits, and the stored depths of eight
// neighbours in a row from there.
template <DepthFormat D>
inline std::uint8_t* DepthAt(const PixelContext& ctx, const Fragments& f, int i) {
  return ctx.depth.Row(f.y[i]) + f.x[i] * DepthTraits<D>::kBytes;
}

// Each lane must equal what DepthTraits<D>::Load gives for that pixel, or the wide and the scalar
// paths would disagree. It reads 16 bytes for Depth16 and 32 bytes otherwise, from an address that
// needs no alignment.
template <DepthFormat D>
inline __m256i LoadDepth8(const std::uint8_t* p) {
  if constexpr (D == DepthFormat::Depth16) {
    // Zero extension keeps a stored 0xFFFF at 65535; sign extension would turn it into 0xFFFFFFFF.
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  } else {
    const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    if constexpr (D == DepthFormat::Depth24) return _mm256_and_si256(words, _mm256_set1_epi32(0x00FFFFFF));
    return words;
  }
}

// Passes<C> on eight unsigned lanes: all ones where the fragment passes.
template <CompareFunc C>
inline __m256i Passes8(__m256i incoming, __m256i stored) {
  const __m256i all = _mm256_set1_epi32(-1);
  // AVX2 compares 32-bit lanes for order only as signed numbers, so the order comes from the
  // unsigned maximum and an equality test. With incoming 5 and stored 9 the maximum is 9: it
  // differs from incoming, so Less passes, and it equals stored, so LessEqual passes too.
  const __m256i larger = _mm256_max_epu32(incoming, stored);
  if constexpr (C == CompareFunc::Never) return _mm256_setzero_si256();
  if constexpr (C == CompareFunc::Less) return _mm256_andnot_si256(_mm256_cmpeq_epi32(larger, incoming), all);
  if constexpr (C == CompareFunc::Equal) return _mm256_cmpeq_epi32(incoming, stored);
  if constexpr (C == CompareFunc::LessEqual) return _mm256_cmpeq_epi32(larger, stored);
  if constexpr (C == CompareFunc::Greater) return _mm256_andnot_si256(_mm256_cmpeq_epi32(larger, stored), all);
  if constexpr (C == CompareFunc::NotEqual) return _mm256_andnot_si256(_mm256_cmpeq_epi32(incoming, stored), all);
  if constexpr (C == CompareFunc::GreaterEqual) return _mm256_cmpeq_epi32(larger, incoming);
  return all;
}
#endif

// Sets f.live for every fragment of the batch and returns how many passed. The depth buffer is
// only read here; DepthWrite stores the words left in f.depth.
template <DepthFormat D, CompareFunc C>
int DepthTest(const PixelContext& ctx, const Planes& p, Fragments& f) {
  using Traits = DepthTraits<D>;
  for (int i = 0; i < f.count; ++i) f.depth[i] = ToDepth<D>(At(p, kZ, f, i));
  int live = 0;
  auto test = [&](int i) {
    const bool pass = Passes<C>(f.depth[i], Traits::Load(ctx.depth.Row(f.y[i]) + f.x[i] * Traits::kBytes));
    f.live[i] = pass;
    live += pass;
  };
  int i = 0;
#if defined(__AVX2__)
  // Eight neighbours in a row at a time, the same comparisons lane by lane.
  for (; i + 8 <= f.count; i += 8) {
    // The wide path takes one address, that of fragment i, for all eight pixels, so a group that
    // is not contiguous goes through the scalar test instead.
    if (!Contiguous8(f, i)) {
      for (int k = i; k < i + 8; ++k) test(k);
      continue;
    }
    // The aligned load holds because f.depth is aligned to 64 bytes and i is a multiple of 8,
    // which makes each offset a multiple of 32 bytes.
    const __m256i incoming = _mm256_load_si256(reinterpret_cast<const __m256i*>(f.depth + i));
    const __m256i pass = Passes8<C>(incoming, LoadDepth8<D>(DepthAt<D>(ctx, f, i)));
    // A passing lane is all ones, so its sign bit gives one mask bit: a mask of 00000101 adds 2 to
    // the count.
    live += __builtin_popcount(static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(pass))));
    const __m256i ones = _mm256_and_si256(pass, _mm256_set1_epi32(1));
    // The halves are packed one after the other because a 256-bit pack works within each 128-bit
    // half and would mix up the order of the lanes. The result is eight bytes of 0 or 1, as the
    // scalar test stores.
    const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(ones), _mm256_extracti128_si256(ones, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(f.live + i), _mm_packs_epi16(words, words));
  }
#endif
  for (; i < f.count; ++i) test(i);
  return live;
}

// Leaves f.depth unfilled, so DepthWrite depends on a DepthTest having run on the batch.
inline int NoDepthTest(const PixelContext&, const Planes&, Fragments& f) {
  std::fill_n(f.live, f.count, std::uint8_t{1});
  return f.count;
}

// Always still gets a real DepthTest, since that is what fills f.depth for the depth write.
template <DepthFormat D>
PixelPipeline::DepthTestFn PickDepthTest(CompareFunc c) {
  switch (c) {
    case CompareFunc::Never: return &DepthTest<D, CompareFunc::Never>;
    case CompareFunc::Less: return &DepthTest<D, CompareFunc::Less>;
    case CompareFunc::Equal: return &DepthTest<D, CompareFunc::Equal>;
    case CompareFunc::LessEqual: return &DepthTest<D, CompareFunc::LessEqual>;
    case CompareFunc::Greater: return &DepthTest<D, CompareFunc::Greater>;
    case CompareFunc::NotEqual: return &DepthTest<D, CompareFunc::NotEqual>;
    case CompareFunc::GreaterEqual: return &DepthTest<D, CompareFunc::GreaterEqual>;
    case CompareFunc::Always: break;
  }
  return &DepthTest<D, CompareFunc::Always>;
}

// Reads f.live as it stands when called, so a fragment dropped by a stage between the depth test
// and this one leaves the buffer unchanged.
template <DepthFormat D>
void DepthWrite(const PixelContext& ctx, const Fragments& f) {
  using Traits = DepthTraits<D>;
  auto write = [&](int i) {
    if (f.live[i]) Traits::Store(ctx.depth.Row(f.y[i]) + f.x[i] * Traits::kBytes, f.depth[i]);
  };
  int i = 0;
#if defined(__AVX2__)
  // Eight neighbours in a row at a time: the stored words with the live
  // lanes replaced as Store would (Depth24 keeps each word's top byte).
  for (; i + 8 <= f.count; i += 8) {
    if (!Contiguous8(f, i)) {
      for (int k = i; k < i + 8; ++k) write(k);
      continue;
    }
    std::uint8_t* at = DepthAt<D>(ctx, f, i);
    const __m256i live = LiveMask8(f, i);
    const __m256i depth = _mm256_load_si256(reinterpret_cast<const __m256i*>(f.depth + i));
    if constexpr (D == DepthFormat::Depth16) {
      const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      // Unsigned saturation keeps depths above 32767 intact, and ToDepth gives at most 65535 here,
      // so no value is cut off.
      const __m128i packed = _mm_packus_epi32(_mm256_castsi256_si128(depth), _mm256_extracti128_si256(depth, 1));
      // Signed packing keeps a lane of all ones as 16 ones, which the byte blend needs in both
      // bytes of a pixel.
      const __m128i mask = _mm_packs_epi32(_mm256_castsi256_si128(live), _mm256_extracti128_si256(live, 1));
      // All eight pixels are written, the dead ones with the value just read.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_blendv_epi8(stored, packed, mask));
    } else {
      const __m256i stored = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      __m256i words = depth;
      if constexpr (D == DepthFormat::Depth24)
        words = _mm256_or_si256(_mm256_and_si256(stored, _mm256_set1_epi32(static_cast<int>(0xFF000000u))), depth);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_blendv_epi8(stored, words, live));
    }
  }
#endif
  for (; i < f.count; ++i) write(i);
}

}  // namespace RASTER_ISA
}  // namespace raster::detail
