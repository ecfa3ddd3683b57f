// Small helpers shared by the pixel stages.
#pragma once

#include "isa.h"

#include <cstdint>

#include "fragments.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace raster::detail {
inline namespace RASTER_ISA {

// a * b / 255, rounded, for 8-bit a and b.
inline std::uint32_t Mul255(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// v clamped to 0..255 (NaN to 0) and rounded. The sum is at most 255.5, so
// a signed conversion gives the same integer, and unlike an unsigned one it
// is a single vector instruction.
inline std::uint32_t ClampByte(float v) {
  v = v > 0.0f ? v : 0.0f;
  v = v < 255.0f ? v : 255.0f;
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(v + 0.5f));
}

// True when fragments i .. i + 7 are eight neighbours in one row, left to
// right: a batch holds a primitive's pixels row after row and each row's
// from left to right, so the same row and x seven apart say just that.
inline bool Contiguous8(const Fragments& f, int i) {
  return f.y[i] == f.y[i + 7] && f.x[i + 7] - f.x[i] == 7;
}

// Attribute k at fragment i.
inline float At(const Planes& p, int k, const Fragments& f, int i) {
  return p.base[k] + p.dx[k] * f.ox[i] + p.dy[k] * f.oy[i];
}

#if defined(__AVX2__)
// The live flags of fragments i .. i + 7 as lanes of all ones or zeros.
inline __m256i LiveMask8(const Fragments& f, int i) {
  const __m256i live = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(f.live + i)));
  return _mm256_cmpgt_epi32(live, _mm256_setzero_si256());
}
#endif

}  // namespace RASTER_ISA
}  // namespace raster::detail
