// The shading stages: the interpolated colour, the texture and how its
// texels combine with that colour, the specular colour and fog.
#pragma once

#include <algorithm>

#include "pixel_pipeline.h"
#include "sampler.h"
#include "stage_helpers.h"

namespace raster::detail {

inline void InterpolateColor(const Planes& p, Fragments& f) {
  for (int i = 0; i < f.count; ++i)
    f.color[i] = (ClampByte(At(p, kAlpha, f, i)) << 24) | (ClampByte(At(p, kRed, f, i)) << 16) |
                 (ClampByte(At(p, kGreen, f, i)) << 8) | ClampByte(At(p, kBlue, f, i));
}

template <TextureBlend B>
inline std::uint32_t Combine(std::uint32_t texel, std::uint32_t color) {
  if constexpr (B == TextureBlend::Decal) {
    return texel;
  } else {
    const std::uint32_t a = Mul255(AlphaOf(texel), AlphaOf(color));
    if constexpr (B == TextureBlend::Modulate) {
      return (a << 24) | (Mul255(RedOf(texel), RedOf(color)) << 16) |
             (Mul255(GreenOf(texel), GreenOf(color)) << 8) | Mul255(BlueOf(texel), BlueOf(color));
    } else {
      return (a << 24) | (std::min(255u, RedOf(texel) + RedOf(color)) << 16) |
             (std::min(255u, GreenOf(texel) + GreenOf(color)) << 8) |
             std::min(255u, BlueOf(texel) + BlueOf(color));
    }
  }
}

// Samples the texture for every live fragment and combines the texel with
// the fragment's colour; keyed texels drop their fragments.
//
// The perspective division and the level of detail are worked out for the
// whole chunk first, in a loop the compiler can vectorise; the fetches,
// which index memory texel by texel, come after.
template <TextureFilter Filter, MipFilter Mip, TextureAddress A, bool Key, TextureBlend B>
int SampleAndCombine(const PixelContext& ctx, const Planes& p, Fragments& f) {
  const Sampler& sampler = ctx.sampler;
  alignas(64) float us[kBatch], vs[kBatch];
  [[maybe_unused]] alignas(64) float lods[kBatch];
  for (int i = 0; i < f.count; ++i) {
    const float w = 1.0f / At(p, kQ, f, i);
    us[i] = At(p, kUQ, f, i) * w;
    vs[i] = At(p, kVQ, f, i) * w;
  }
  if constexpr (Mip != MipFilter::None) {
    const float scaleU = sampler.levels[0].fwidth, scaleV = sampler.levels[0].fheight;
    for (int i = 0; i < f.count; ++i) {
      // d(u)/dx = (d(UQ)/dx - u d(Q)/dx) / Q, and likewise for v and y.
      const float w = 1.0f / At(p, kQ, f, i);
      const float u = us[i], v = vs[i];
      const float dudx = (p.dx[kUQ] - u * p.dx[kQ]) * w * scaleU;
      const float dvdx = (p.dx[kVQ] - v * p.dx[kQ]) * w * scaleV;
      const float dudy = (p.dy[kUQ] - u * p.dy[kQ]) * w * scaleU;
      const float dvdy = (p.dy[kVQ] - v * p.dy[kQ]) * w * scaleV;
      const float rho2 = std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
      lods[i] = 0.5f * FastLog2(rho2);
    }
  }
  int live = 0;
  if constexpr (Mip == MipFilter::None) {
    // One level: locate every sample first, then fetch.
    const SamplerLevel& level = sampler.levels[0];
    TexelPosition at[kBatch];
    for (int i = 0; i < f.count; ++i) at[i] = Locate<Filter>(level, us[i], vs[i]);
    for (int i = 0; i < f.count; ++i) {
      if (!f.live[i]) continue;
      std::uint32_t texel;
      if (!Fetch<Filter, A, Key>(level, sampler.key, at[i], &texel)) {
        f.live[i] = 0;
        continue;
      }
      f.color[i] = Combine<B>(texel, f.color[i]);
      ++live;
    }
    return live;
  }
  for (int i = 0; i < f.count; ++i) {
    if (!f.live[i]) continue;
    float lod = 0;
    if constexpr (Mip != MipFilter::None) lod = lods[i];
    std::uint32_t texel;
    if (!Sample<Filter, Mip, A, Key>(sampler, us[i], vs[i], lod, &texel)) {
      f.live[i] = 0;
      continue;
    }
    f.color[i] = Combine<B>(texel, f.color[i]);
    ++live;
  }
  return live;
}

template <TextureFilter Filter, MipFilter Mip, TextureAddress A, bool Key>
PixelPipeline::TextureFn PickTextureBlend(TextureBlend b) {
  switch (b) {
    case TextureBlend::Decal: return &SampleAndCombine<Filter, Mip, A, Key, TextureBlend::Decal>;
    case TextureBlend::Add: return &SampleAndCombine<Filter, Mip, A, Key, TextureBlend::Add>;
    case TextureBlend::Modulate: break;
  }
  return &SampleAndCombine<Filter, Mip, A, Key, TextureBlend::Modulate>;
}

template <TextureFilter Filter, MipFilter Mip, TextureAddress A>
PixelPipeline::TextureFn PickTextureKey(bool key, TextureBlend b) {
  return key ? PickTextureBlend<Filter, Mip, A, true>(b) : PickTextureBlend<Filter, Mip, A, false>(b);
}

template <TextureFilter Filter, MipFilter Mip>
PixelPipeline::TextureFn PickTextureAddress(TextureAddress a, bool key, TextureBlend b) {
  switch (a) {
    case TextureAddress::Mirror: return PickTextureKey<Filter, Mip, TextureAddress::Mirror>(key, b);
    case TextureAddress::Clamp: return PickTextureKey<Filter, Mip, TextureAddress::Clamp>(key, b);
    case TextureAddress::Wrap: break;
  }
  return PickTextureKey<Filter, Mip, TextureAddress::Wrap>(key, b);
}

template <TextureFilter Filter>
PixelPipeline::TextureFn PickTextureMip(MipFilter m, TextureAddress a, bool key, TextureBlend b) {
  switch (m) {
    case MipFilter::Nearest: return PickTextureAddress<Filter, MipFilter::Nearest>(a, key, b);
    case MipFilter::Linear: return PickTextureAddress<Filter, MipFilter::Linear>(a, key, b);
    case MipFilter::None: break;
  }
  return PickTextureAddress<Filter, MipFilter::None>(a, key, b);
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

}  // namespace raster::detail
