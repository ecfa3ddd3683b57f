// Texture mapping: where texels land, filtering, addressing, mip levels,
// perspective and the colour key.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "raster_test_support.h"

namespace raster::testing {
namespace {

// A w x h texture whose texel (x, y) is 0xFF000000 | x << 16 | y << 8 | tag.
Texture Numbered(int w, int h, std::uint32_t tag = 0) {
  std::vector<Argb> texels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      texels.push_back(MakeArgb(255, static_cast<std::uint32_t>(x) * 16,
                                static_cast<std::uint32_t>(y) * 16, tag));
  return Texture(w, h, texels);
}

TEST(Texture, QuadCornersSampleTextureCorners) {
  const Texture texture = Numbered(4, 4);
  for (const TextureFilter filter : {TextureFilter::Nearest, TextureFilter::Linear}) {
    for (const int scale : {1, 2}) {
      Canvas canvas(4 * scale, 4 * scale, ColorFormat::Argb8888);
      Renderer r;
      Bind(r, canvas);
      r.SetTexture(&texture);
      r.States().magFilter = r.States().minFilter = filter;
      r.States().addressU = r.States().addressV = TextureAddress::Clamp;
      DrawQuad(r, 0, 0, 4.0f * scale, 4.0f * scale);
      const int last = 4 * scale - 1;
      EXPECT_EQ(canvas.At(0, 0), texture.Level(0).At(0, 0));
      EXPECT_EQ(canvas.At(last, 0), texture.Level(0).At(3, 0));
      EXPECT_EQ(canvas.At(0, last), texture.Level(0).At(0, 3));
      EXPECT_EQ(canvas.At(last, last), texture.Level(0).At(3, 3));
      if (scale == 1) {
        // One pixel per texel: every pixel centre is a texel centre.
        for (int y = 0; y < 4; ++y)
          for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.At(x, y), texture.Level(0).At(x, y));
      }
    }
  }
}

TEST(Texture, BilinearBlendsNeighboursByDistance) {
  const Argb texels[] = {0xFF000000, 0xFFFF0000};  // black, red
  const Texture texture(2, 1, texels);
  Canvas canvas(8, 1, ColorFormat::Argb8888);
  Renderer r;
  Bind(r, canvas);
  r.SetTexture(&texture);
  r.States().magFilter = r.States().minFilter = TextureFilter::Linear;
  r.States().addressU = r.States().addressV = TextureAddress::Clamp;
  DrawQuad(r, 0, 0, 8, 1);
  // Pixel x samples u = (x + 0.5) / 8: texel space 2u - 0.5 runs from -0.25
  // to 1.25, so red rises from 0 at x = 1.5 to 255 at x = 5.5.
  const std::uint32_t expected[] = {0, 0, 32, 96, 159, 223, 255, 255};
  for (int x = 0; x < 8; ++x) EXPECT_NEAR(static_cast<int>(canvas.Red(x, 0)), static_cast<int>(expected[x]), 1) << x;
}

TEST(Texture, AddressModesRepeatMirrorOrClamp) {
  const Texture texture = Numbered(4, 1);
  struct Case {
    TextureAddress mode;
    int texelAt[8];  // texel column seen by pixels 0..7 over u = 0..2
  };
  const Case cases[] = {
      {TextureAddress::Wrap, {0, 1, 2, 3, 0, 1, 2, 3}},
      {TextureAddress::Mirror, {0, 1, 2, 3, 3, 2, 1, 0}},
      {TextureAddress::Clamp, {0, 1, 2, 3, 3, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    Canvas canvas(8, 1, ColorFormat::Argb8888);
    Renderer r;
    Bind(r, canvas);
    r.SetTexture(&texture);
    r.States().addressU = r.States().addressV = c.mode;
    DrawQuad(r, 0, 0, 8, 1, 2, 1);
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(canvas.At(x, 0), texture.Level(0).At(c.texelAt[x], 0))
          << "mode " << static_cast<int>(c.mode) << " pixel " << x;
  }
}

TEST(Texture, NonPowerOfTwoSizesWrap) {
  const Texture texture = Numbered(3, 1);
  Canvas canvas(6, 1, ColorFormat::Argb8888);
  Renderer r;
  Bind(r, canvas);
  r.SetTexture(&texture);
  DrawQuad(r, 0, 0, 6, 1, 2, 1);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(canvas.At(x, 0), texture.Level(0).At(x % 3, 0)) << x;
}

TEST(Texture, ColorKeyDropsKeyedTexels) {
  const Argb key = 0x00FF00FF;
  const Argb texels[] = {0xFFFF00FF, 0xFF0000FF, 0xFF00FF00, 0x80FF00FF};  // keyed whatever the alpha
  Texture texture(2, 2, texels);
  texture.SetColorKey(key);
  for (const TextureFilter filter : {TextureFilter::Nearest, TextureFilter::Linear}) {
    for (const bool honoured : {true, false}) {
      Canvas canvas(4, 4, ColorFormat::Xrgb8888);
      Renderer r;
      Bind(r, canvas);
      r.ClearColor(0x00123456);
      r.SetTexture(&texture);
      r.States().magFilter = r.States().minFilter = filter;
      r.States().addressU = r.States().addressV = TextureAddress::Clamp;
      r.States().colorKey = honoured;
      DrawQuad(r, 0, 0, 4, 4);
      // Texel (0, 0) covers pixels 0..1 x 0..1, texel (1, 1) pixels 2..3 x 2..3.
      EXPECT_EQ(canvas.At(0, 0) & 0xFFFFFF, honoured ? 0x123456u : 0xFF00FFu);
      EXPECT_EQ(canvas.At(3, 3) & 0xFFFFFF, honoured ? 0x123456u : 0xFF00FFu);
      EXPECT_EQ(canvas.At(3, 0) & 0xFFFFFF, 0x0000FFu);
      EXPECT_EQ(canvas.At(0, 3) & 0xFFFFFF, 0x00FF00u);
      // A filtered sample next to a keyed texel never shows the key colour.
      if (filter == TextureFilter::Linear && honoured) {
        EXPECT_EQ(canvas.At(2, 1) & 0xFF0000, 0u);
      }
    }
  }
}

TEST(Texture, GeneratedMipmapsAverageAndRespectTheKey) {
  const Argb texels[] = {0xFF000000, 0xFF0000FF, 0xFFFF0000, 0xFF00FF00,  // row 0
                         0xFF000000, 0xFF0000FF, 0xFFFF0000, 0xFF00FF00,  // row 1
                         0xFF102030, 0xFF102030, 0xFFFF00FF, 0xFFFF00FF,  // row 2
                         0xFF102030, 0xFFFF00FF, 0xFFFF00FF, 0xFFFF00FF};
  Texture texture(4, 4, texels);
  texture.SetColorKey(0xFF00FF);
  texture.GenerateMipmaps();
  ASSERT_EQ(texture.LevelCount(), 3);
  EXPECT_EQ(texture.Level(1).width, 2);
  EXPECT_EQ(texture.Level(1).At(0, 0), 0xFF000080u);  // black and blue
  EXPECT_EQ(texture.Level(1).At(1, 0), 0xFF808000u);  // red and green
  EXPECT_EQ(texture.Level(1).At(0, 1), 0xFF102030u);  // the key left out
  EXPECT_EQ(texture.Level(1).At(1, 1) & 0xFFFFFF, 0xFF00FFu);  // all keyed: stays keyed
  EXPECT_EQ(texture.Level(2).width, 1);

  // New content in place, as a surface reload gives it.
  std::span<Argb> top = texture.Texels(0);
  ASSERT_EQ(top.size(), 16u);
  top[0] = 0xFF123456;
  EXPECT_EQ(texture.Level(0).At(0, 0), 0xFF123456u);
  EXPECT_TRUE(texture.Texels(7).empty());

  Texture chain = Numbered(4, 2);
  EXPECT_FALSE(chain.AddLevel({1, 1, {0}}));
  EXPECT_TRUE(chain.AddLevel({2, 1, {0, 0}}));
  EXPECT_TRUE(chain.AddLevel({1, 1, {0}}));
  EXPECT_FALSE(chain.AddLevel({1, 1, {0}}));
}

// An 8 x 8 texture whose levels are solid red, green, blue and white.
Texture SolidLevels() {
  const Argb colors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  Texture texture(8, 8, std::vector<Argb>(64, colors[0]));
  for (int level = 1, size = 4; size >= 1; ++level, size /= 2)
    texture.AddLevel({size, size, std::vector<Argb>(static_cast<std::size_t>(size) * size, colors[level])});
  return texture;
}

TEST(Texture, MipLevelFollowsTexelsPerPixel) {
  const Texture texture = SolidLevels();
  struct Case {
    MipFilter mip;
    float uvMax;   // over a 4 x 4 quad: 8 * uvMax / 4 texels per pixel
    Argb expected;
  };
  const Case cases[] = {
      {MipFilter::None, 4, 0xFFFF0000},      // mip-mapping off: the top level
      {MipFilter::Nearest, 0.5f, 0xFFFF0000},  // magnified: level 0
      {MipFilter::Nearest, 1, 0xFF00FF00},     // 2 texels per pixel: level 1
      {MipFilter::Nearest, 2, 0xFF0000FF},     // 4: level 2
      {MipFilter::Nearest, 64, 0xFFFFFFFF},    // beyond the chain: the last level
      {MipFilter::Linear, 1, 0xFF00FF00},
      // 2^1.5 texels per pixel: half way between levels 1 and 2.
      {MipFilter::Linear, std::numbers::sqrt2_v<float>, 0xFF007F80},
  };
  for (const Case& c : cases) {
    Canvas canvas(4, 4, ColorFormat::Argb8888);
    Renderer r;
    Bind(r, canvas);
    r.SetTexture(&texture);
    r.States().mipFilter = c.mip;
    DrawQuad(r, 0, 0, 4, 4, c.uvMax, c.uvMax);
    const Argb got = canvas.At(1, 1);
    for (const int shift : {0, 8, 16})
      EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((c.expected >> shift) & 0xFF), 2)
          << "mip " << static_cast<int>(c.mip) << " uv " << c.uvMax;
  }
}

// A floor textured with an 8 x 8 checkerboard, seen in perspective. Every
// pixel must show the square that the ray through its centre hits, except
// right at a square's border, where rounding may go either way.
TEST(Texture, RecedingCheckerboardIsPerspectiveCorrect) {
  constexpr int kSize = 96;
  std::vector<Argb> board;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) board.push_back((x + y) % 2 ? 0xFFFFFFFF : 0xFF000000);
  const Texture texture(8, 8, board);

  Canvas canvas(kSize, kSize, ColorFormat::Xrgb8888);
  Renderer r;
  Bind(r, canvas);
  r.SetTexture(&texture);
  r.SetTransform(TransformKind::Projection,
                 Matrix::PerspectiveFovLH(std::numbers::pi_v<float> / 2, 1, 0.5f, 100));
  // The floor y = -1 from x = -2..2, z = 1..9; u along x, v along z.
  const float x0 = -2, x1 = 2, z0 = 1, z1 = 9, floorY = -1;
  LitVertex corners[4];
  const float xs[] = {x0, x1, x1, x0}, zs[] = {z0, z0, z1, z1};
  for (int i = 0; i < 4; ++i) {
    corners[i].position = {xs[i], floorY, zs[i]};
    corners[i].u = (xs[i] - x0) / (x1 - x0);
    corners[i].v = (zs[i] - z0) / (z1 - z0);
  }
  const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
  r.Draw(PrimitiveType::TriangleList, std::span<const LitVertex>(corners),
         std::span<const std::uint16_t>(indices));

  int checked = 0;
  for (int py = 0; py < kSize; ++py) {
    for (int px = 0; px < kSize; ++px) {
      // The view ray through the pixel centre, with the 90 degree field of view.
      const float nx = (px + 0.5f) / (kSize / 2.0f) - 1, ny = 1 - (py + 0.5f) / (kSize / 2.0f);
      if (ny >= 0) continue;
      const float t = floorY / ny;  // ray (nx, ny, 1) * t meets y = -1
      const float x = nx * t, z = t;
      if (x <= x0 || x >= x1 || z <= z0 || z >= z1) continue;
      const float tu = (x - x0) / (x1 - x0) * 8, tv = (z - z0) / (z1 - z0) * 8;
      const float border = 0.03f * std::max(1.0f, z);  // a small fraction of a texel
      if (std::fabs(tu - std::round(tu)) < border || std::fabs(tv - std::round(tv)) < border) continue;
      const bool white = (static_cast<int>(tu) + static_cast<int>(tv)) % 2 == 1;
      ASSERT_EQ(canvas.Raw(px, py), white ? 0xFFFFFFu : 0u) << px << "," << py;
      ++checked;
    }
  }
  EXPECT_GT(checked, kSize * kSize / 8);
}

}  // namespace
}  // namespace raster::testing
