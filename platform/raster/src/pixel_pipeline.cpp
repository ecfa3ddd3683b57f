#include "pixel_pipeline.h"

#include <algorithm>

#include "pixel_formats.h"

namespace raster::detail {
namespace {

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

// ---- depth test ------------------------------------------------------------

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

int NoDepthTest(const PixelContext&, const Planes&, Fragments& f) {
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

// ---- colour, texture, specular, fog ---------------------------------------

void InterpolateColor(const Planes& p, Fragments& f) {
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

void AddSpecular(const PixelContext&, const Planes& p, Fragments& f) {
  for (int i = 0; i < f.count; ++i) {
    const std::uint32_t c = f.color[i];
    f.color[i] = (c & 0xFF000000u) |
                 (std::min(255u, RedOf(c) + ClampByte(At(p, kSpecularRed, f, i))) << 16) |
                 (std::min(255u, GreenOf(c) + ClampByte(At(p, kSpecularGreen, f, i))) << 8) |
                 std::min(255u, BlueOf(c) + ClampByte(At(p, kSpecularBlue, f, i)));
  }
}

void ApplyFog(const PixelContext& ctx, const Planes& p, Fragments& f) {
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

// ---- output -----------------------------------------------------------------

constexpr std::uint8_t kBayer4[4][4] = {
    {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

template <BlendMode B>
inline std::uint32_t Blend(std::uint32_t src, std::uint32_t dst) {
  if constexpr (B == BlendMode::Alpha) {
    const std::uint32_t a = AlphaOf(src);
    return LerpArgb(dst, src, a + (a >> 7));
  } else {
    return (std::min(255u, AlphaOf(src) + AlphaOf(dst)) << 24) |
           (std::min(255u, RedOf(src) + RedOf(dst)) << 16) |
           (std::min(255u, GreenOf(src) + GreenOf(dst)) << 8) |
           std::min(255u, BlueOf(src) + BlueOf(dst));
  }
}

template <ColorFormat F, BlendMode B, bool Dither>
void Output(const PixelContext& ctx, const Fragments& f) {
  using Traits = FormatTraits<F>;
  const NearestColorTable* palette = ctx.color.palette;
  for (int i = 0; i < f.count; ++i) {
    if (!f.live[i]) continue;
    std::uint8_t* pixel = ctx.color.Row(f.y[i]) + f.x[i] * Traits::kBytes;
    std::uint32_t c = f.color[i];
    if constexpr (B != BlendMode::Opaque) c = Blend<B>(c, Traits::Load(pixel, palette));
    if constexpr (Dither)
      Traits::StoreDithered(pixel, c, kBayer4[f.y[i] & 3][f.x[i] & 3], palette);
    else
      Traits::Store(pixel, c, palette);
  }
}

template <ColorFormat F>
PixelPipeline::WriteFn PickOutput(BlendMode b, bool dither) {
  constexpr bool kDitherable = FormatTraits<F>::kBytes <= 2;
  if (kDitherable && dither) {
    switch (b) {
      case BlendMode::Alpha: return &Output<F, BlendMode::Alpha, kDitherable>;
      case BlendMode::Additive: return &Output<F, BlendMode::Additive, kDitherable>;
      case BlendMode::Opaque: break;
    }
    return &Output<F, BlendMode::Opaque, kDitherable>;
  }
  switch (b) {
    case BlendMode::Alpha: return &Output<F, BlendMode::Alpha, false>;
    case BlendMode::Additive: return &Output<F, BlendMode::Additive, false>;
    case BlendMode::Opaque: break;
  }
  return &Output<F, BlendMode::Opaque, false>;
}

void FillSampler(const Texture& texture, std::optional<Argb> key, Sampler* sampler) {
  sampler->levelCount = std::min(texture.LevelCount(), Sampler::kMaxLevels);
  for (int i = 0; i < sampler->levelCount; ++i) {
    const TextureLevel& level = texture.Level(i);
    SamplerLevel& out = sampler->levels[i];
    out.texels = level.texels.data();
    out.width = level.width;
    out.height = level.height;
    out.widthMask = (level.width & (level.width - 1)) == 0 ? level.width - 1 : -1;
    out.heightMask = (level.height & (level.height - 1)) == 0 ? level.height - 1 : -1;
    out.fwidth = static_cast<float>(level.width);
    out.fheight = static_cast<float>(level.height);
  }
  sampler->key = key ? (*key & 0x00FFFFFFu) : 0;
}

}  // namespace

void PixelPipeline::Configure(const Setup& setup) {
  const RenderStates& states = *setup.states;
  context_.color = *setup.color;
  const bool depth = setup.depth != nullptr && states.depthTest;
  if (depth) context_.depth = *setup.depth;

  drawsNothing_ = depth && states.depthFunc == CompareFunc::Never;
  depthTest_ = depth ? WithDepthFormat(setup.depth->format,
                                       [&]<DepthFormat D>() { return PickDepthTest<D>(states.depthFunc); })
                     : &NoDepthTest;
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
    texture_ = states.filter == TextureFilter::Linear
                   ? PickTextureMip<TextureFilter::Linear>(mip, states.address, key.has_value(),
                                                           states.textureBlend)
                   : PickTextureMip<TextureFilter::Nearest>(mip, states.address, key.has_value(),
                                                            states.textureBlend);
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
  for (int i = 0; i < f.count; ++i) {
    f.ox[i] = static_cast<float>(f.x[i] - planes.originX);
    f.oy[i] = static_cast<float>(f.y[i] - planes.originY);
  }
  if (depthTest_(context_, planes, f) == 0) return;
  color_(planes, f);
  if (texture_ != nullptr && texture_(context_, planes, f) == 0) return;
  if (specular_ != nullptr) specular_(context_, planes, f);
  if (fog_ != nullptr) fog_(context_, planes, f);
  if (depthWrite_ != nullptr) depthWrite_(context_, f);
  output_(context_, f);
}

}  // namespace raster::detail
