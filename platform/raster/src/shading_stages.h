// The shading stages around the texture stage: the interpolated colour,
// the specular colour and fog.
#pragma once

#include "isa.h"

#include <algorithm>

#include "pixel_pipeline.h"
#include "sampler.h"  // LerpArgb
#include "stage_helpers.h"

namespace raster::detail {
inline namespace RASTER_ISA {

inline void InterpolateColor(const Planes& p, Fragments& f) {
  for (int i = 0; i < f.count; ++i)
    f.color[i] = (ClampByte(At(p, kAlpha, f, i)) << 24) | (ClampByte(At(p, kRed, f, i)) << 16) |
                 (ClampByte(At(p, kGreen, f, i)) << 8) | ClampByte(At(p, kBlue, f, i));
}

inline void AddSpecular(const PixelContext&, const Planes& p, Fragments& f) {
  for (int i = 0; i < f.count; ++i) {
    const std::uint32_t c = f.color[i];
    f.color[i] = (c & 0xFF000000u) |
                 (std::min(255u, RedOf(c) + ClampByte(At(p, kSpecularRed, f, i))) << 16) |
                 (std::min(255u, GreenOf(c) + ClampByte(At(p, kSpecularGreen, f, i))) << 8) |
                 std::min(255u, BlueOf(c) + ClampByte(At(p, kSpecularBlue, f, i)));
  }
}

inline void ApplyFog(const PixelContext& ctx, const Planes& p, Fragments& f) {
  const std::uint32_t fog = ctx.fogColor;
  for (int i = 0; i < f.count; ++i) {
    float k = At(p, kFog, f, i) * 256.0f;
    k = k > 0 ? (k < 256 ? k : 256) : 0;
    const std::uint32_t c = f.color[i];
    // The fog colour carries the fragment's own alpha so that alpha is kept.
    f.color[i] = LerpArgb((fog & 0x00FFFFFFu) | (c & 0xFF000000u), c,
                          static_cast<std::uint32_t>(k + 0.5f));
  }
}

}  // namespace RASTER_ISA
}  // namespace raster::detail
