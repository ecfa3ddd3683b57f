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

template <DepthFormat D, CompareFunc C>
int DepthTest(const PixelContext& ctx, const Planes& p, Fragments& f) {
  using Traits = DepthTraits<D>;
  for (int i = 0; i < f.count; ++i) f.depth[i] = ToDepth<D>(At(p, kZ, f, i));
  int live = 0;
  for (int i = 0; i < f.count; ++i) {
    const std::uint32_t z = f.depth[i];
    const bool pass = Passes<C>(z, Traits::Load(ctx.depth.Row(f.y[i]) + f.x[i] * Traits::kBytes));
    f.live[i] = pass;
    live += pass;
  }
  return live;
}

inline int NoDepthTest(const PixelContext&, const Planes&, Fragments& f) {
  std::fill_n(f.live, f.count, std::uint8_t{1});
  return f.count;
}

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

template <DepthFormat D>
void DepthWrite(const PixelContext& ctx, const Fragments& f) {
  using Traits = DepthTraits<D>;
  for (int i = 0; i < f.count; ++i)
    if (f.live[i]) Traits::Store(ctx.depth.Row(f.y[i]) + f.x[i] * Traits::kBytes, f.depth[i]);
}

}  // namespace RASTER_ISA
}  // namespace raster::detail
