// The viewport mapping: clip space onto a rectangle of the target and the
// depth range MinZ..MaxZ.
#include <gtest/gtest.h>

#include "raster_test_support.h"

namespace raster::testing {
namespace {

LitVertex Lit(float x, float y, float z) {
  LitVertex v;
  v.position = {x, y, z};
  v.diffuse = kOneHit;
  return v;
}

// With identity transforms clip space is the model space: the square
// -1..1 fills the viewport exactly, and z = 0 and 1 land on MinZ and MaxZ.
TEST(Viewport, ClipSpaceFillsTheViewportAndTheDepthRange) {
  const Viewport cases[] = {{0, 0, 16, 12, 0, 1}, {3, 2, 8, 6, 0.25f, 0.75f}, {5, 7, 11, 5, 0.5f, 0.5f}};
  for (const Viewport& vp : cases) {
    Canvas canvas(20, 16, ColorFormat::Xrgb8888);
    DepthCanvas depth(20, 16, DepthFormat::Depth32);
    Renderer r;
    Bind(r, canvas);
    CountHits(r);
    r.SetDepthTarget(&depth.target);
    r.ClearDepth(1);
    r.States().depthTest = true;
    r.States().depthFunc = CompareFunc::Always;
    r.SetViewport(vp);
    // Depth 0 on the left edge, 1 on the right.
    const std::vector<LitVertex> square = {Lit(-1, 1, 0), Lit(1, 1, 1), Lit(1, -1, 1),
                                           Lit(-1, 1, 0), Lit(1, -1, 1), Lit(-1, -1, 0)};
    r.Draw(PrimitiveType::TriangleList, std::span<const LitVertex>(square));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 20; ++x) {
        const bool inside = x >= vp.x && x < vp.x + vp.width && y >= vp.y && y < vp.y + vp.height;
        ASSERT_EQ(canvas.Red(x, y), inside ? 1u : 0u) << vp.x << "," << vp.y << " at " << x << "," << y;
      }
    // At the centre of the viewport's first and last columns.
    const auto depthAt = [&](int x) {
      return static_cast<double>(depth.Raw(x, vp.y)) / 4294967295.0;
    };
    const double t0 = 0.5 / vp.width, t1 = 1 - 0.5 / vp.width;
    EXPECT_NEAR(depthAt(vp.x), vp.minZ + t0 * (vp.maxZ - vp.minZ), 1e-6);
    EXPECT_NEAR(depthAt(vp.x + vp.width - 1), vp.minZ + t1 * (vp.maxZ - vp.minZ), 1e-6);
  }
}

TEST(Viewport, BindingATargetCoversAllOfIt) {
  Canvas canvas(7, 5, ColorFormat::Xrgb8888);
  Renderer r;
  r.SetViewport({1, 1, 2, 2, 0, 1});
  r.SetColorTarget(canvas.target);
  const Viewport& vp = r.GetViewport();
  EXPECT_EQ(vp.x, 0);
  EXPECT_EQ(vp.width, 7);
  EXPECT_EQ(vp.height, 5);
  r.SetLight(2, Light{});
  EXPECT_TRUE(r.LightEnabled(2));
  r.EnableLight(2, false);
  EXPECT_FALSE(r.LightEnabled(2));
  EXPECT_FALSE(r.LightEnabled(99));
}

}  // namespace
}  // namespace raster::testing
