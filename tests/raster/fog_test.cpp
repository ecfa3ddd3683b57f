// Fog factors against their formulas and fogged pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "raster_test_support.h"

namespace raster::testing {
namespace {

TEST(Fog, FactorsFollowTheirFormulas) {
  struct Case {
    Fog fog;
    float depth, expected;
  };
  const Case cases[] = {
      {{FogMode::None, 0, 1, 2}, 100, 1},
      {{FogMode::Linear, 0, 10, 20}, 5, 1},     // before the start
      {{FogMode::Linear, 0, 10, 20}, 15, 0.5f},
      {{FogMode::Linear, 0, 10, 20}, 17.5f, 0.25f},
      {{FogMode::Linear, 0, 10, 20}, 30, 0},    // past the end
      {{FogMode::Exponential, 0, 0, 0, 0.1f}, 10, std::exp(-1.0f)},
      {{FogMode::Exponential2, 0, 0, 0, 0.1f}, 20, std::exp(-4.0f)},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(FogFactor(c.fog, c.depth), c.expected, 1e-6f)
        << "mode " << static_cast<int>(c.fog.mode) << " depth " << c.depth;
}

// A wall receding from depth 10 (left edge) to 20 (right edge) with linear
// fog from 10 to 20: white turns into the fog colour from left to right.
TEST(Fog, PixelsBlendTowardsTheFogColourWithDepth) {
  constexpr int kSize = 20;
  Canvas canvas(kSize, 4, ColorFormat::Argb8888);
  Renderer r;
  Bind(r, canvas);
  r.SetTransform(TransformKind::Projection, Matrix::OrthoLH(2, 2, 1, 30));
  r.SetFog({FogMode::Linear, 0xFF0000FF, 10, 20});
  LitVertex a, b, c, d;
  a.position = {-1, -1, 10}, b.position = {1, -1, 20}, c.position = {1, 1, 20}, d.position = {-1, 1, 10};
  a.diffuse = b.diffuse = c.diffuse = d.diffuse = 0x80FFFFFF;
  const std::vector<LitVertex> wall = {a, b, c, a, c, d};
  r.Draw(PrimitiveType::TriangleList, std::span<const LitVertex>(wall));
  for (int x = 0; x < kSize; ++x) {
    // The fog factor falls linearly: f = 1 - (x + 0.5) / kSize.
    const float f = 1 - (x + 0.5f) / kSize;
    const Argb got = canvas.At(x, 2);
    EXPECT_NEAR(static_cast<int>(RedOf(got)), 255 * f, 1.5) << x;
    EXPECT_EQ(BlueOf(got), 255u) << x;
    EXPECT_EQ(AlphaOf(got), 0x80u) << "fog keeps alpha, at " << x;
  }
}

TEST(Fog, ScreenVerticesCarryTheirFactorInSpecularAlpha) {
  Canvas canvas(4, 4, ColorFormat::Xrgb8888);
  Renderer r;
  Bind(r, canvas);
  r.SetFog({FogMode::Linear, 0xFF000000, 0, 1});
  auto quad = Quad(0, 0, 4, 4, 0xFFFFFFFF);
  for (ScreenVertex& v : quad) v.specular = 0x40000000;  // a quarter of the colour stays
  r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(quad));
  EXPECT_NEAR(static_cast<int>(canvas.Red(1, 1)), 64, 1);
}

}  // namespace
}  // namespace raster::testing
