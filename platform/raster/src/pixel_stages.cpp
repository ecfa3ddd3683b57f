// The choice of pixel stages for a draw. This file is built once as it
// stands, for baseline x86-64, and once more through pixel_stages_avx2.cpp
// with RASTER_ISA set to avx2 and the compiler allowed AVX2; every stage it
// names is then built for that instruction set too.
#include <algorithm>
#include <optional>

#include "depth_stage.h"
#include "isa.h"
#include "output_stage.h"
#include "pixel_formats.h"
#include "pixel_pipeline.h"
#include "sample_batch.h"
#include "shading_stages.h"
#include "texture_stage.h"

namespace raster::detail {
// Turns the render states and targets of a draw into a table of function pointers, plus the
// sampler, filter and fog values that those functions read from the context. ChooseStages fills
// both before any pixels are shaded; RunStages, itself stored in the table, then takes each batch
// of fragments through the chosen stages. Optional stages are null when the draw doesn't need
// them, so the per-batch code tests pointers rather than states.
inline namespace RASTER_ISA {
namespace {

void FillSampler(const Texture& texture, std::optional<Argb> key, Sampler* sampler) {
  sampler->levelCount = std::min(texture.LevelCount(), Sampler::kMaxLevels);
  for (int i = 0; i < sampler->levelCount; ++i) {
    const TextureLevel& level = texture.Level(i);
    SamplerLevel& out = sampler->levels[i];
    // Borrowed, not copied: the texture's levels must stay in place as long as this sampler is
    // used.
    out.texels = level.texels.data();
    out.width = level.width;
    out.height = level.height;
    // A power of two gets a mask (64 gives 63); other sizes get -1, as 48 does, since 48 & 47 is
    // 32.
    out.widthMask = (level.width & (level.width - 1)) == 0 ? level.width - 1 : -1;
    out.heightMask = (level.height & (level.height - 1)) == 0 ? level.height - 1 : -1;
    out.fwidth = static_cast<float>(level.width);
    out.fheight = static_cast<float>(level.height);
  }
  // Only the colour bits are kept. Zero may mean no key or a black one, so whether a key exists is
  // passed to PickSampler separately.
  sampler->key = key ? (*key & 0x00FFFFFFu) : 0;
}

void RunStages(const PixelContext& context, const PixelPipeline::Stages& s, const Planes& planes, Fragments& f) {
  for (int i = 0; i < f.count; ++i) {
    // Subtracted as integers, so that the offsets from the planes' origin stay exact before they
    // become floats.
    f.ox[i] = static_cast<float>(f.x[i] - planes.originX);
    f.oy[i] = static_cast<float>(f.y[i] - planes.originY);
  }
  if (s.depthTest(context, planes, f) == 0) return;
  s.color(planes, f);
  if (s.texture != nullptr && s.texture(context, planes, f) == 0) return;
  if (s.specular != nullptr) s.specular(context, planes, f);
  if (s.fog != nullptr) s.fog(context, planes, f);
  // Depth waits for the texture stage, which can end the batch: fragments dropped there must leave
  // no depth behind.
  if (s.depthWrite != nullptr) s.depthWrite(context, f);
  s.output(context, f);
}

}  // namespace

void ChooseStages(const PixelPipeline::Setup& setup, PixelContext* context, PixelPipeline::Stages* stages) {
  using WriteFn = PixelPipeline::WriteFn;
  const RenderStates& states = *setup.states;
  const bool depth = setup.depth != nullptr && states.depthTest;
  stages->depthTest = depth ? WithDepthFormat(setup.depth->format,
                                              [&]<DepthFormat D>() { return PickDepthTest<D>(states.depthFunc); })
                            : &NoDepthTest;
  // With the depth test off nothing is written either, whatever depthWrite says.
  stages->depthWrite = depth && states.depthWrite
                           ? WithDepthFormat(setup.depth->format,
                                             []<DepthFormat D>() -> WriteFn { return &DepthWrite<D>; })
                           : nullptr;

  stages->color = &InterpolateColor;
  stages->texture = nullptr;
  if (setup.texture != nullptr && !setup.texture->Empty()) {
    const std::optional<Argb> key = states.colorKey ? setup.texture->ColorKey() : std::nullopt;
    FillSampler(*setup.texture, key, &context->sampler);
    // A single level leaves nothing to choose between, so the mip filter is ignored.
    const MipFilter mip = context->sampler.levelCount > 1 ? states.mipFilter : MipFilter::None;
    const bool split = states.magFilter != states.minFilter;
    context->magnify = PickSampler(states.magFilter, MipFilter::None, states.addressU, states.addressV,
                                   key.has_value());
    context->minify = PickSampler(states.minFilter, mip, states.addressU, states.addressV, key.has_value());
    // Differing filters need the level of detail even without mips, to tell magnified from
    // minified pixels, so Split is checked first.
    const LodUse lod = split ? LodUse::Split : mip != MipFilter::None ? LodUse::Mip : LodUse::None;
    stages->texture = PickTextureStage(lod, states.textureBlend);
  }
  stages->specular = setup.specular ? &AddSpecular : nullptr;
  stages->fog = setup.fog != nullptr && setup.fog->mode != FogMode::None ? &ApplyFog : nullptr;
  if (stages->fog != nullptr) context->fogColor = setup.fog->color;
  stages->run = &RunStages;
  stages->output = WithColorFormat(setup.color->format, [&]<ColorFormat F>() {
    return PickOutput<F>(states.blend, states.dither);
  });
}

}  // namespace RASTER_ISA
}  // namespace raster::detail
