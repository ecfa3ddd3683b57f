// Texture filters that differ between magnification and minification, and
// addressing that differs between u and v.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "raster_test_support.h"

namespace raster::testing {
namespace {

// A w x 1 ramp: texel i has red i * step.
Texture RedRamp(int width, std::uint32_t step) {
  std::vector<Argb> texels;
  for (int i = 0; i < width; ++i) texels.push_back(MakeArgb(255, static_cast<std::uint32_t>(i) * step, 0, 0));
  return Texture(width, 1, texels);
}

struct FilterCase {
  const char* name;
  int texels;  // across the 8 pixels of the quad: 2 magnifies, 12 minifies
  TextureFilter mag, min;
  MipFilter mip;
};

class FilterChoiceTest : public ::testing::TestWithParam<FilterCase> {};

// Pixel x of an 8 pixel wide quad samples texel coordinate
// s = texels * (x + 0.5) / 8. Nearest shows texel floor(s), bilinear blends
// the texels around s - 0.5 (clamped at the ends).
TEST_P(FilterChoiceTest, MagnifiedAndMinifiedPixelsUseTheirOwnFilter) {
  const FilterCase& c = GetParam();
  const std::uint32_t step = 255 / static_cast<std::uint32_t>(c.texels - 1);
  Texture texture = RedRamp(c.texels, step);
  if (c.mip != MipFilter::None) texture.GenerateMipmaps();
  Canvas canvas(8, 8, ColorFormat::Argb8888);
  Renderer r;
  Bind(r, canvas);
  r.SetTexture(&texture);
  r.States().magFilter = c.mag;
  r.States().minFilter = c.min;
  r.States().mipFilter = c.mip;
  r.States().addressU = r.States().addressV = TextureAddress::Clamp;
  DrawQuad(r, 0, 0, 8, 8);

  const TextureFilter applies = c.texels > 8 ? c.min : c.mag;
  for (int x = 0; x < 8; ++x) {
    const float s = static_cast<float>(c.texels) * (static_cast<float>(x) + 0.5f) / 8;
    const float texel = applies == TextureFilter::Nearest
                            ? std::floor(s)
                            : std::clamp(s - 0.5f, 0.0f, static_cast<float>(c.texels - 1));
    const int expected = static_cast<int>(std::lround(texel * static_cast<float>(step)));
    EXPECT_NEAR(static_cast<int>(canvas.Red(x, 4)), expected, 1) << "pixel " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterChoiceTest,
    ::testing::Values(
        FilterCase{"MagnifiedLinearMag", 2, TextureFilter::Linear, TextureFilter::Nearest, MipFilter::None},
        FilterCase{"MagnifiedNearestMag", 2, TextureFilter::Nearest, TextureFilter::Linear, MipFilter::None},
        FilterCase{"MinifiedNearestMin", 12, TextureFilter::Linear, TextureFilter::Nearest, MipFilter::None},
        FilterCase{"MinifiedLinearMin", 12, TextureFilter::Nearest, TextureFilter::Linear, MipFilter::None},
        // Magnified, the mip filter never applies: the top level is sampled
        // with the magnification filter.
        FilterCase{"MagnifiedLinearMagWithMips", 2, TextureFilter::Linear, TextureFilter::Nearest,
                   MipFilter::Linear},
        FilterCase{"MagnifiedNearestMagWithMips", 2, TextureFilter::Nearest, TextureFilter::Linear,
                   MipFilter::Nearest}),
    [](const auto& info) { return std::string(info.param.name); });

// Minified with mip-maps, the level the mip filter picks is sampled with the
// minification filter: 3 texels of the top level per pixel pick level 2 (6
// texels wide), where pixel x falls at texel coordinate 0.75 x + 0.375.
TEST(FilterChoice, MinifiedMipLevelsUseTheMinificationFilter) {
  Texture texture = RedRamp(24, 10);
  texture.GenerateMipmaps();
  ASSERT_EQ(texture.Level(2).width, 6);
  Canvas canvas(8, 8, ColorFormat::Argb8888);
  Renderer r;
  Bind(r, canvas);
  r.SetTexture(&texture);
  r.States().magFilter = TextureFilter::Linear;
  r.States().minFilter = TextureFilter::Nearest;
  r.States().mipFilter = MipFilter::Nearest;
  r.States().addressU = r.States().addressV = TextureAddress::Clamp;
  DrawQuad(r, 0, 0, 8, 8);
  for (int x = 0; x < 8; ++x) {
    const int texel = static_cast<int>(0.75f * static_cast<float>(x) + 0.375f);
    EXPECT_EQ(canvas.At(x, 4), texture.Level(2).At(texel, 0)) << "pixel " << x;
  }
}

// A floor in perspective, near rows magnified and far rows minified: the
// batches that cross from one to the other are split between the two
// filters. Every pixel shows what a draw with its own filter for both shows,
// the far rows the minification filter's and the near rows the
// magnification filter's.
TEST(FilterChoice, ARecedingFloorSwitchesFilterWhereTexelsOutgrowPixels) {
  constexpr int kSize = 64;
  std::vector<Argb> texels;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      texels.push_back(MakeArgb(255, static_cast<std::uint32_t>(x * 37 + y * 11) & 0xFF,
                                static_cast<std::uint32_t>(x * 5 + y * 53) & 0xFF, 0));
  const Texture texture(32, 32, texels);

  const auto render = [&](TextureFilter mag, TextureFilter min) {
    Canvas canvas(kSize, kSize, ColorFormat::Xrgb8888);
    Renderer r;
    Bind(r, canvas);
    r.SetTexture(&texture);
    r.States().magFilter = mag;
    r.States().minFilter = min;
    r.SetTransform(TransformKind::Projection,
                   Matrix::PerspectiveFovLH(std::numbers::pi_v<float> / 2, 1, 0.5f, 100));
    LitVertex corners[4];
    const float xs[] = {-1, 1, 1, -1}, zs[] = {0.6f, 0.6f, 12, 12};
    for (int i = 0; i < 4; ++i) {
      corners[i].position = {xs[i], -1, zs[i]};
      corners[i].u = (xs[i] + 1) / 2;
      corners[i].v = (zs[i] - 0.6f) / 11.4f;
    }
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    r.Draw(PrimitiveType::TriangleList, std::span<const LitVertex>(corners),
           std::span<const std::uint16_t>(indices));
    return canvas;
  };
  const Canvas nearest = render(TextureFilter::Nearest, TextureFilter::Nearest);
  const Canvas linear = render(TextureFilter::Linear, TextureFilter::Linear);
  const Canvas split = render(TextureFilter::Nearest, TextureFilter::Linear);

  // Down a column the floor only comes nearer, so the texels per pixel only
  // shrink: minified pixels above, magnified ones below.
  int minified = 0, magnified = 0;
  for (int x = 0; x < kSize; ++x) {
    int lastLinearRow = -1, firstNearestRow = kSize;
    for (int y = 0; y < kSize; ++y) {
      const std::uint32_t n = nearest.Raw(x, y), l = linear.Raw(x, y), s = split.Raw(x, y);
      ASSERT_TRUE(s == n || s == l) << x << "," << y;
      if (n == l) continue;
      if (s == l) lastLinearRow = std::max(lastLinearRow, y), ++minified;
      if (s == n) firstNearestRow = std::min(firstNearestRow, y), ++magnified;
    }
    EXPECT_LT(lastLinearRow, firstNearestRow) << "column " << x;
  }
  EXPECT_GT(minified, 0);
  EXPECT_GT(magnified, 0);
}

// The texel column (or row) that pixels 0..11 see over coordinates 0..3 of a
// 4 texel wide texture, for each addressing mode.
struct AddressSequence {
  TextureAddress mode;
  int texelAt[12];
};
constexpr AddressSequence kSequences[] = {
    {TextureAddress::Wrap, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}},
    {TextureAddress::Mirror, {0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3}},
    {TextureAddress::Clamp, {0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
};

TEST(TextureAddressing, UAndVFollowTheirOwnModes) {
  // Texel (x, y) of a 4 x 4 texture is x << 16 | y << 8.
  std::vector<Argb> texels;
  for (std::uint32_t y = 0; y < 4; ++y)
    for (std::uint32_t x = 0; x < 4; ++x) texels.push_back(MakeArgb(255, x, y, 0));
  const Texture texture(4, 4, texels);
  for (const TextureFilter filter : {TextureFilter::Nearest, TextureFilter::Linear}) {
    for (const AddressSequence& u : kSequences) {
      for (const AddressSequence& v : kSequences) {
        Canvas canvas(12, 12, ColorFormat::Argb8888);
        Renderer r;
        Bind(r, canvas);
        r.SetTexture(&texture);
        r.States().magFilter = r.States().minFilter = filter;
        r.States().addressU = u.mode;
        r.States().addressV = v.mode;
        DrawQuad(r, 0, 0, 12, 12, 3, 3);
        for (int y = 0; y < 12; ++y)
          for (int x = 0; x < 12; ++x)
            ASSERT_EQ(canvas.At(x, y), texture.Level(0).At(u.texelAt[x], v.texelAt[y]))
                << "u mode " << static_cast<int>(u.mode) << ", v mode " << static_cast<int>(v.mode)
                << ", filter " << static_cast<int>(filter) << ", pixel " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace raster::testing
