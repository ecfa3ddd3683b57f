// Small helpers shared by the pixel stages.
#pragma once

#include "isa.h"

#include <cstdint>

#include "fragments.h"

namespace raster::detail {
inline namespace RASTER_ISA {

// a * b / 255, rounded, for 8-bit a and b.
inline std::uint32_t Mul255(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

inline std::uint32_t ClampByte(float v) {
  v = v > 0.0f ? v : 0.0f;
  v = v < 255.0f ? v : 255.0f;
  return static_cast<std::uint32_t>(v + 0.5f);
}

// Attribute k at fragment i.
inline float At(const Planes& p, int k, const Fragments& f, int i) {
  return p.base[k] + p.dx[k] * f.ox[i] + p.dy[k] * f.oy[i];
}

}  // namespace RASTER_ISA
}  // namespace raster::detail
