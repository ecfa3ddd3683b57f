// The texture stage: samples the bound texture for a batch of fragments and
// combines each texel with the fragment's colour.
//
// The stage works out texture coordinates (and, where the draw needs it, the
// level of detail) for the whole batch, hands the look-ups to the samplers
// the draw chose, and then combines. Where the magnification and
// minification filters differ, the batch is split by level of detail and
// each part goes to its own sampler; a batch that lies all on one side
// makes a single call.
#pragma once

#include "isa.h"

#include <algorithm>

#include "pixel_pipeline.h"
#include "sampler.h"
#include "stage_helpers.h"

namespace raster::detail {
inline namespace RASTER_ISA {

// What the texture stage needs the level of detail for.
enum class LodUse {
  None,   // one sampler, one level: not at all
  Mip,    // one sampler, which picks mip levels by it
  Split,  // to send magnified and minified fragments to different samplers
};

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

// log2 of the texels of the top level that each fragment's pixel spans, from
// the screen-space derivatives of u and v: at or below 0 the texture is
// magnified, above it minified.
inline void LevelsOfDetail(const Sampler& sampler, const Planes& p, const Fragments& f, const float* us,
                           const float* vs, float* lods) {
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

// Samples the texture for every live fragment and combines the texel with
// the fragment's colour; keyed texels drop their fragments. The perspective
// division and the level of detail are loops the compiler can vectorise.
template <LodUse L, TextureBlend B>
int SampleAndCombine(const PixelContext& ctx, const Planes& p, Fragments& f) {
  const Sampler& sampler = ctx.sampler;
  alignas(64) float us[kBatch], vs[kBatch];
  [[maybe_unused]] alignas(64) float lods[kBatch];
  alignas(64) std::uint32_t texels[kBatch];
  for (int i = 0; i < f.count; ++i) {
    const float w = 1.0f / At(p, kQ, f, i);
    us[i] = At(p, kUQ, f, i) * w;
    vs[i] = At(p, kVQ, f, i) * w;
  }
  if constexpr (L != LodUse::None) LevelsOfDetail(sampler, p, f, us, vs, lods);

  SampleRequests requests{f.count, us, vs, L == LodUse::None ? nullptr : lods, f.live};
  if constexpr (L == LodUse::Split) {
    alignas(64) std::uint8_t magnified[kBatch], minified[kBatch];
    int magnifiedCount = 0, minifiedCount = 0;
    for (int i = 0; i < f.count; ++i) {
      const std::uint8_t minifies = lods[i] > 0;
      minified[i] = f.live[i] & minifies;
      magnified[i] = f.live[i] & (minifies ^ 1);
      minifiedCount += minified[i];
      magnifiedCount += magnified[i];
    }
    if (magnifiedCount > 0) {
      requests.wanted = magnified;
      ctx.magnify(sampler, requests, f.live, texels);
    }
    if (minifiedCount > 0) {
      requests.wanted = minified;
      ctx.minify(sampler, requests, f.live, texels);
    }
  } else {
    ctx.minify(sampler, requests, f.live, texels);
  }

  int live = 0;
  for (int i = 0; i < f.count; ++i) {
    if (!f.live[i]) continue;
    f.color[i] = Combine<B>(texels[i], f.color[i]);
    ++live;
  }
  return live;
}

template <LodUse L>
PixelPipeline::TextureFn PickTextureBlend(TextureBlend b) {
  switch (b) {
    case TextureBlend::Decal: return &SampleAndCombine<L, TextureBlend::Decal>;
    case TextureBlend::Add: return &SampleAndCombine<L, TextureBlend::Add>;
    case TextureBlend::Modulate: break;
  }
  return &SampleAndCombine<L, TextureBlend::Modulate>;
}

inline PixelPipeline::TextureFn PickTextureStage(LodUse lod, TextureBlend b) {
  switch (lod) {
    case LodUse::Mip: return PickTextureBlend<LodUse::Mip>(b);
    case LodUse::Split: return PickTextureBlend<LodUse::Split>(b);
    case LodUse::None: break;
  }
  return PickTextureBlend<LodUse::None>(b);
}

}  // namespace RASTER_ISA
}  // namespace raster::detail
