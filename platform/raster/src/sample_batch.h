// The samplers of a batch: one loop over a batch's texture look-ups for
// each combination of texel filter, mip filter, u and v addressing and
// colour key, and the choice of one of them for a draw.
#pragma once

#include "isa.h"

#include "fragments.h"
#include "sampler.h"

namespace raster::detail {
inline namespace RASTER_ISA {

template <TextureFilter Filter, MipFilter Mip, TextureAddress U, TextureAddress V, bool Key>
void SampleBatch(const Sampler& sampler, const SampleRequests& r, std::uint8_t* live,
                 std::uint32_t* texels) {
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
