// The output stage: blending with the target, dithering and packing into
// the target's format.
#pragma once

#include "isa.h"

#include <algorithm>

#include "pixel_formats.h"
#include "pixel_pipeline.h"
#include "sampler.h"  // LerpArgb

namespace raster::detail {
inline namespace RASTER_ISA {


// Sixteen distinct thresholds, tiled over the target by the low two bits of y and x: pixel (5, 2)
// uses row 2, column 1, which is 11.
constexpr std::uint8_t kBayer4[4][4] = {
    {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

template <BlendMode B>
inline std::uint32_t Blend(std::uint32_t src, std::uint32_t dst) {
  if constexpr (B == BlendMode::Alpha) {
    const std::uint32_t a = AlphaOf(src);
    // Widens alpha from 0..255 to 0..256: 127 stays 127, 128 becomes 129 and 255 becomes 256.
    return LerpArgb(dst, src, a + (a >> 7));
  } else {
    // Each channel saturates on its own, so 200 + 100 gives 255 and cannot carry into its
    // neighbour. Source alpha does not scale the colours.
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
  auto output = [&](int i) {
    if (!f.live[i]) return;
    std::uint8_t* pixel = ctx.color.Row(f.y[i]) + f.x[i] * Traits::kBytes;
    std::uint32_t c = f.color[i];
    if constexpr (B != BlendMode::Opaque) c = Blend<B>(c, Traits::Load(pixel, palette));
    if constexpr (Dither)
      Traits::StoreDithered(pixel, c, kBayer4[f.y[i] & 3][f.x[i] & 3], palette);
    else
      Traits::Store(pixel, c, palette);
  };
  int i = 0;
#if defined(__AVX2__)
  // Opaque ARGB and XRGB pixels are the colours as they stand (XRGB's top
  // byte cleared): eight neighbours in a row at a time, dead ones rewritten
  // with what they hold.
  if constexpr (B == BlendMode::Opaque && (F == ColorFormat::Xrgb8888 || F == ColorFormat::Argb8888)) {
    const __m256i kept = _mm256_set1_epi32(F == ColorFormat::Xrgb8888 ? 0x00FFFFFF : -1);
    for (; i + 8 <= f.count; i += 8) {
      if (!Contiguous8(f, i)) {
        for (int k = i; k < i + 8; ++k) output(k);
        continue;
      }
      __m256i* at = reinterpret_cast<__m256i*>(ctx.color.Row(f.y[i]) + f.x[i] * 4);
      const __m256i colors =
          _mm256_and_si256(_mm256_load_si256(reinterpret_cast<const __m256i*>(f.color + i)), kept);
      const __m256i live = LiveMask8(f, i);
      // Where all eight are drawn, nothing waits for the old pixels.
      if (_mm256_movemask_epi8(live) == -1)
        _mm256_storeu_si256(at, colors);
      else
        _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_loadu_si256(at), colors, live));
    }
  }
#endif
  for (; i < f.count; ++i) output(i);
}

template <ColorFormat F>
PixelPipeline::WriteFn PickOutput(BlendMode b, bool dither) {
  // Only formats of one or two bytes are dithered; wider ones ignore the flag. Passing kDitherable
  // instead of true below keeps dithered instances from being built for them.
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

}  // namespace RASTER_ISA
}  // namespace raster::detail
