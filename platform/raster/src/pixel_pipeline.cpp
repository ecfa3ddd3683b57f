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
int DepthTest(const PixelContext& ctx, const Span& s, Fragments& f) {
  using Traits = DepthTraits<D>;
  const std::uint8_t* p = ctx.depth.Row(s.y) + s.x * Traits::kBytes;
  const float z0 = s.value[kZ], dz = s.dx[kZ];
  int live = 0;
  for (int i = 0; i < s.count; ++i) {
    const std::uint32_t z = ToDepth<D>(z0 + dz * static_cast<float>(i));
    f.depth[i] = z;
    const bool pass = Passes<C>(z, Traits::Load(p + i * Traits::kBytes));
    f.live[i] = pass;
    live += pass;
  }
  return live;
}

int NoDepthTest(const PixelContext&, const Span& s, Fragments& f) {
  std::fill_n(f.live, s.count, std::uint8_t{1});
  return s.count;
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
void DepthWrite(const PixelContext& ctx, const Span& s, const Fragments& f) {
  using Traits = DepthTraits<D>;
  std::uint8_t* p = ctx.depth.Row(s.y) + s.x * Traits::kBytes;
  for (int i = 0; i < s.count; ++i)
    if (f.live[i]) Traits::Store(p + i * Traits::kBytes, f.depth[i]);
}

// ---- colour, texture, specular, fog ---------------------------------------

void InterpolateColor(const Span& s, Fragments& f) {
  const float r = s.value[kRed], g = s.value[kGreen], b = s.value[kBlue], a = s.value[kAlpha];
  const float dr = s.dx[kRed], dg = s.dx[kGreen], db = s.dx[kBlue], da = s.dx[kAlpha];
  for (int i = 0; i < s.count; ++i) {
    const float t = static_cast<float>(i);
    f.color[i] = (ClampByte(a + da * t) << 24) | (ClampByte(r + dr * t) << 16) |
                 (ClampByte(g + dg * t) << 8) | ClampByte(b + db * t);
  }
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
template <TextureFilter Filter, MipFilter Mip, TextureAddress A, bool Key, TextureBlend B>
int SampleAndCombine(const PixelContext& ctx, const Span& s, Fragments& f) {
  const Sampler& sampler = ctx.sampler;
  const float q0 = s.value[kQ], uq0 = s.value[kUQ], vq0 = s.value[kVQ];
  const float dq = s.dx[kQ], duq = s.dx[kUQ], dvq = s.dx[kVQ];
  [[maybe_unused]] const float scaleU = sampler.levels[0].fwidth;
  [[maybe_unused]] const float scaleV = sampler.levels[0].fheight;
  int live = 0;
  for (int i = 0; i < s.count; ++i) {
    if (!f.live[i]) continue;
    const float t = static_cast<float>(i);
    const float q = q0 + dq * t;
    const float w = 1.0f / q;
    const float u = (uq0 + duq * t) * w;
    const float v = (vq0 + dvq * t) * w;
    float lod = 0;
    if constexpr (Mip != MipFilter::None) {
      // d(u)/dx = (d(UQ)/dx - u d(Q)/dx) / Q, and likewise for v and y.
      const float dudx = (duq - u * dq) * w * scaleU, dvdx = (dvq - v * dq) * w * scaleV;
      const float dudy = (s.duqdy - u * s.dqdy) * w * scaleU;
      const float dvdy = (s.dvqdy - v * s.dqdy) * w * scaleV;
      const float rho2 = std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
      lod = 0.5f * FastLog2(rho2);
    }
    std::uint32_t texel;
    if (!Sample<Filter, Mip, A, Key>(sampler, u, v, lod, &texel)) {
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

void AddSpecular(const PixelContext&, const Span& s, Fragments& f) {
  const float r = s.value[kSpecularRed], g = s.value[kSpecularGreen], b = s.value[kSpecularBlue];
  const float dr = s.dx[kSpecularRed], dg = s.dx[kSpecularGreen], db = s.dx[kSpecularBlue];
  for (int i = 0; i < s.count; ++i) {
    const float t = static_cast<float>(i);
    const std::uint32_t c = f.color[i];
    f.color[i] = (c & 0xFF000000u) | (std::min(255u, RedOf(c) + ClampByte(r + dr * t)) << 16) |
                 (std::min(255u, GreenOf(c) + ClampByte(g + dg * t)) << 8) |
                 std::min(255u, BlueOf(c) + ClampByte(b + db * t));
  }
}

void ApplyFog(const PixelContext& ctx, const Span& s, Fragments& f) {
  const std::uint32_t fog = ctx.fogColor;
  const float f0 = s.value[kFog] * 256.0f, df = s.dx[kFog] * 256.0f;
  for (int i = 0; i < s.count; ++i) {
    float k = f0 + df * static_cast<float>(i);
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
void Output(const PixelContext& ctx, const Span& s, const Fragments& f) {
  using Traits = FormatTraits<F>;
  std::uint8_t* p = ctx.color.Row(s.y) + s.x * Traits::kBytes;
  const NearestColorTable* palette = ctx.color.palette;
  [[maybe_unused]] const std::uint8_t* bayerRow = kBayer4[s.y & 3];
  for (int i = 0; i < s.count; ++i) {
    if (!f.live[i]) continue;
    std::uint8_t* pixel = p + i * Traits::kBytes;
    std::uint32_t c = f.color[i];
    if constexpr (B != BlendMode::Opaque) c = Blend<B>(c, Traits::Load(pixel, palette));
    if constexpr (Dither)
      Traits::StoreDithered(pixel, c, bayerRow[(s.x + i) & 3], palette);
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

void PixelPipeline::DrawSpan(const Span& span) {
  if (drawsNothing_ || output_ == nullptr) return;
  if (span.count <= kChunk) {
    DrawChunk(span);
    return;
  }
  Span chunk = span;
  for (int offset = 0; offset < span.count; offset += kChunk) {
    chunk.x = span.x + offset;
    chunk.count = std::min(kChunk, span.count - offset);
    for (int k = 0; k < kAttributeCount; ++k)
      chunk.value[k] = span.value[k] + span.dx[k] * static_cast<float>(offset);
    DrawChunk(chunk);
  }
}

void PixelPipeline::DrawChunk(const Span& s) {
  Fragments f;
  if (depthTest_(context_, s, f) == 0) return;
  color_(s, f);
  if (texture_ != nullptr && texture_(context_, s, f) == 0) return;
  if (specular_ != nullptr) specular_(context_, s, f);
  if (fog_ != nullptr) fog_(context_, s, f);
  if (depthWrite_ != nullptr) depthWrite_(context_, s, f);
  output_(context_, s, f);
}

}  // namespace raster::detail
