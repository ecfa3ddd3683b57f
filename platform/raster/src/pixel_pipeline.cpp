/*
 * Turns a draw's render states into a set of function pointers plus the context they share, then
 * runs batches of fragments through them. Configure must come first: it fills the context and
 * picks each stage, with null standing for a stage to skip. Shade then calls the stages in a fixed
 * order and stops early once the depth test or the texture stage returns 0.
 */
#include "pixel_pipeline.h"

#include <algorithm>

#include "depth_stage.h"
#include "output_stage.h"
#include "pixel_formats.h"
#include "sample_batch.h"
#include "shading_stages.h"
#include "texture_stage.h"

namespace raster::detail {
namespace {

void FillSampler(const Texture& texture, std::optional<Argb> key, Sampler* sampler) {
  sampler->levelCount = std::min(texture.LevelCount(), Sampler::kMaxLevels);
  for (int i = 0; i < sampler->levelCount; ++i) {
    const TextureLevel& level = texture.Level(i);
    SamplerLevel& out = sampler->levels[i];
    out.texels = level.texels.data();
    out.width = level.width;
    out.height = level.height;
    // A power of two has a single bit set, so width 64 gives the wrap mask 63, while 48 gives -1
    // to mark that masking cannot be used.
    out.widthMask = (level.width & (level.width - 1)) == 0 ? level.width - 1 : -1;
    out.heightMask = (level.height & (level.height - 1)) == 0 ? level.height - 1 : -1;
    out.fwidth = static_cast<float>(level.width);
    out.fheight = static_cast<float>(level.height);
  }
  // With no key this is 0, the same value as a black key, so the choice of sampler must rest on
  // key.has_value().
  sampler->key = key ? (*key & 0x00FFFFFFu) : 0;
}

}  // namespace

void PixelPipeline::Configure(const Setup& setup) {
  const RenderStates& states = *setup.states;
  context_.color = *setup.color;
  const bool depth = setup.depth != nullptr && states.depthTest;
  if (depth) context_.depth = *setup.depth;

  // Never matters only with a depth test in force; without a depth buffer the draw goes ahead.
  drawsNothing_ = depth && states.depthFunc == CompareFunc::Never;
  depthTest_ = depth ? WithDepthFormat(setup.depth->format,
                                       [&]<DepthFormat D>() { return PickDepthTest<D>(states.depthFunc); })
                     : &NoDepthTest;
  // Turning the depth test off turns depth writes off too, whatever depthWrite says.
  depthWrite_ = depth && states.depthWrite
                    ? WithDepthFormat(setup.depth->format,
                                      []<DepthFormat D>() -> WriteFn { return &DepthWrite<D>; })
                    : nullptr;

  color_ = &InterpolateColor;
  texture_ = nullptr;
  if (setup.texture != nullptr && !setup.texture->Empty()) {
    const std::optional<Argb> key = states.colorKey ? setup.texture->ColorKey() : std::nullopt;
    FillSampler(*setup.texture, key, &context_.sampler);
    const MipFilter mip = context_.sampler.levelCount > 1 ? states.mipFilter : MipFilter::None;
    const bool split = states.magFilter != states.minFilter;
    context_.magnify = PickSampler(states.magFilter, MipFilter::None, states.addressU, states.addressV,
                                   key.has_value());
    context_.minify =
        PickSampler(states.minFilter, mip, states.addressU, states.addressV, key.has_value());
    // Differing filters take precedence over mipmapping here; mip has already gone into the minify
    // sampler.
    const LodUse lod = split ? LodUse::Split : mip != MipFilter::None ? LodUse::Mip : LodUse::None;
    texture_ = PickTextureStage(lod, states.textureBlend);
  }
  specular_ = setup.specular ? &AddSpecular : nullptr;
  fog_ = setup.fog != nullptr && setup.fog->mode != FogMode::None ? &ApplyFog : nullptr;
  if (fog_ != nullptr) context_.fogColor = setup.fog->color;
  output_ = WithColorFormat(context_.color.format, [&]<ColorFormat F>() {
    return PickOutput<F>(states.blend, states.dither);
  });
}

void PixelPipeline::Shade(const Planes& planes, Fragments& f) {
  if (drawsNothing_ || output_ == nullptr || f.count == 0) return;
  // The planes hold their base values at the origin pixel, so the stages need offsets from it, not
  // absolute positions.
  for (int i = 0; i < f.count; ++i) {
    f.ox[i] = static_cast<float>(f.x[i] - planes.originX);
    f.oy[i] = static_cast<float>(f.y[i] - planes.originY);
  }
  if (depthTest_(context_, planes, f) == 0) return;
  color_(planes, f);
  if (texture_ != nullptr && texture_(context_, planes, f) == 0) return;
  if (specular_ != nullptr) specular_(context_, planes, f);
  if (fog_ != nullptr) fog_(context_, planes, f);
  // Depth is written only after the texture stage, so a batch that stage ends leaves the depth
  // buffer untouched.
  if (depthWrite_ != nullptr) depthWrite_(context_, f);
  output_(context_, f);
}

}  // namespace raster::detail
