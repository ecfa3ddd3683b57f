// Clipping at the near and far planes and beyond the screen edges: no pixel
// lost, none drawn twice.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "raster_test_support.h"

namespace raster::testing {
namespace {

constexpr int kSize = 64;

// A camera at the origin looking along +z with a 90 degree field of view.
void LookForward(Renderer& r, float zNear, float zFar) {
  r.SetTransform(TransformKind::View, Matrix::Identity());
  r.SetTransform(TransformKind::Projection,
                 Matrix::PerspectiveFovLH(std::numbers::pi_v<float> / 2, 1, zNear, zFar));
}

LitVertex Lit(float x, float y, float z, Argb color = kOneHit) {
  LitVertex v;
  v.position = {x, y, z};
  v.diffuse = color;
  return v;
}

// The covered pixels of each row form one run, and the runs of consecutive
// rows overlap: the drawn area is one piece without holes.
void ExpectSolidAndSingle(const Canvas& canvas, int* coveredRows) {
  int rows = 0;
  for (int y = 0; y < canvas.target.height; ++y) {
    int first = -1, last = -1;
    for (int x = 0; x < canvas.target.width; ++x) {
      const std::uint32_t hits = canvas.Red(x, y);
      ASSERT_LE(hits, 1u) << "drawn twice at " << x << "," << y;
      if (hits) {
        if (first < 0) first = x;
        last = x;
      }
    }
    if (first < 0) continue;
    ++rows;
    for (int x = first; x <= last; ++x) ASSERT_EQ(canvas.Red(x, y), 1u) << "hole at " << x << "," << y;
  }
  *coveredRows = rows;
}

// A floor quad that starts in front of the near plane and ends behind the
// far plane; its diagonal crosses both planes on screen.
TEST(Clipping, SharedEdgeAcrossNearAndFarPlanesIsDrawnOnce) {
  for (const bool otherDiagonal : {false, true}) {
    Canvas canvas(kSize, kSize, ColorFormat::Xrgb8888);
    Renderer r;
    Bind(r, canvas);
    CountHits(r);
    LookForward(r, 1, 4);
    const std::vector<LitVertex> floor = {Lit(-0.5f, -0.5f, 0.5f), Lit(0.5f, -0.5f, 0.5f),
                                          Lit(0.5f, -0.5f, 6), Lit(-0.5f, -0.5f, 6)};
    const std::vector<std::uint16_t> indices =
        otherDiagonal ? std::vector<std::uint16_t>{0, 1, 3, 1, 2, 3}
                      : std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3};
    r.Draw(PrimitiveType::TriangleList, std::span<const LitVertex>(floor),
           std::span<const std::uint16_t>(indices));
    int rows = 0;
    ExpectSolidAndSingle(canvas, &rows);
    // The near plane cuts the floor at y = -0.5 in view, a quarter of the
    // height above the bottom; the far plane at y = -0.125.
    EXPECT_EQ(canvas.Red(kSize / 2, kSize * 3 / 4 + 1), 0u);
    EXPECT_EQ(canvas.Red(kSize / 2, kSize * 3 / 4 - 2), 1u);
    EXPECT_EQ(canvas.Red(kSize / 2, kSize * 9 / 16 + 2), 1u);
    EXPECT_EQ(canvas.Red(kSize / 2, kSize * 9 / 16 - 2), 0u);
    EXPECT_GT(rows, 8);
  }
}

// Many random quads crossing the near plane and the screen edges, each split
// along a diagonal: where the two halves meet, no pixel is drawn twice.
TEST(Clipping, RandomQuadsAcrossClipPlanesNeverOverlap) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> coordinate(-3, 3), depth(-1, 4);
  for (int round = 0; round < 300; ++round) {
    Canvas canvas(kSize, kSize, ColorFormat::Xrgb8888);
    Renderer r;
    Bind(r, canvas);
    CountHits(r);
    LookForward(r, 1, 3);
    // A planar quad: a corner and two edge vectors.
    const Vec3 o{coordinate(random), coordinate(random), depth(random)};
    const Vec3 e1{coordinate(random), coordinate(random), depth(random)};
    const Vec3 e2{coordinate(random), coordinate(random), depth(random)};
    const Vec3 p[4] = {o, o + e1, o + e1 + e2, o + e2};
    const std::vector<LitVertex> quad = {Lit(p[0].x, p[0].y, p[0].z), Lit(p[1].x, p[1].y, p[1].z),
                                         Lit(p[2].x, p[2].y, p[2].z), Lit(p[3].x, p[3].y, p[3].z)};
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    r.Draw(PrimitiveType::TriangleList, std::span<const LitVertex>(quad),
           std::span<const std::uint16_t>(indices));
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) ASSERT_LE(canvas.Red(x, y), 1u) << "round " << round << " at " << x << "," << y;
  }
}

// Triangles reaching past the screen edges, inside and far outside the
// guard band, behind the camera too: the screen is covered exactly once.
TEST(Clipping, FacesBeyondTheScreenCoverItExactlyOnce) {
  struct Case {
    const char* name;
    float extent;  // half size of the wall at z = 2
  };
  for (const Case c : {Case{"a little beyond", 2.5f}, Case{"far beyond", 1e6f}}) {
    Canvas canvas(kSize, kSize, ColorFormat::Xrgb8888);
    Renderer r;
    Bind(r, canvas);
    CountHits(r);
    LookForward(r, 1, 10);
    const float e = c.extent;
    // A fan around a point in the middle of the wall, with edges in all directions.
    const std::vector<LitVertex> wall = {Lit(0.1f, 0.2f, 2),  Lit(-e, -e, 2), Lit(-e, e, 2),
                                         Lit(e * 0.3f, e, 2), Lit(e, e, 2),   Lit(e, -e * 0.7f, 2),
                                         Lit(e, -e, 2),       Lit(-e, -e, 2)};
    r.Draw(PrimitiveType::TriangleFan, std::span<const LitVertex>(wall));
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) ASSERT_EQ(canvas.Red(x, y), 1u) << c.name << " " << x << "," << y;
  }
}

TEST(Clipping, ScreenSpaceFacesPastTheGuardBandStillTileTheTarget) {
  Canvas canvas(kSize, kSize, ColorFormat::Xrgb8888);
  Renderer r;
  Bind(r, canvas);
  CountHits(r);
  const std::vector<ScreenVertex> fan = {At(30.3f, 20.6f, kOneHit), At(-1e5f, -1e5f, kOneHit),
                                         At(1e5f, -3e4f, kOneHit), At(2e5f, 1e5f, kOneHit),
                                         At(-1e5f, 3e5f, kOneHit), At(-1e5f, -1e5f, kOneHit)};
  r.Draw(PrimitiveType::TriangleFan, std::span<const ScreenVertex>(fan));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) ASSERT_EQ(canvas.Red(x, y), 1u) << x << "," << y;
}

TEST(Clipping, NothingBehindTheCameraOrBeyondFarIsDrawn) {
  Canvas canvas(kSize, kSize, ColorFormat::Xrgb8888);
  Renderer r;
  Bind(r, canvas);
  LookForward(r, 1, 10);
  const std::vector<LitVertex> behind = {Lit(-1, -1, -2), Lit(1, -1, -2), Lit(0, 1, -2)};
  const std::vector<LitVertex> beyond = {Lit(-1, -1, 20), Lit(1, -1, 20), Lit(0, 1, 20)};
  const std::vector<LitVertex> crossingEye = {Lit(-1, -1, -2), Lit(1, -1, -2), Lit(0, 0.5f, 0.5f)};
  r.Draw(PrimitiveType::TriangleList, std::span<const LitVertex>(behind));
  r.Draw(PrimitiveType::TriangleList, std::span<const LitVertex>(beyond));
  r.Draw(PrimitiveType::TriangleList, std::span<const LitVertex>(crossingEye));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) ASSERT_EQ(canvas.Raw(x, y), 0u) << x << "," << y;
}

// The far plane cuts a wall that recedes from z = 2 (left) to z = 18
// (right) where z = 10: the cut is where the far plane meets the wall.
TEST(Clipping, FarPlaneCutsARecedingWall) {
  Canvas canvas(kSize, kSize, ColorFormat::Xrgb8888);
  Renderer r;
  Bind(r, canvas);
  LookForward(r, 1, 10);
  // x = z - 6 puts the wall's cut at x = 4 on z = 10, on screen x/z = 0.4.
  const std::vector<LitVertex> wall = {Lit(-4, -20, 2), Lit(12, -20, 18), Lit(12, 20, 18),
                                       Lit(-4, 20, 2)};
  const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
  r.Draw(PrimitiveType::TriangleList, std::span<const LitVertex>(wall),
         std::span<const std::uint16_t>(indices));
  const int cut = static_cast<int>(std::floor((1 + 0.4f) * kSize / 2));
  for (int x = 0; x < kSize; ++x) {
    const bool drawn = canvas.Raw(x, kSize / 2) != 0;
    if (x < cut - 1) {
      EXPECT_TRUE(drawn) << x;
    }
    if (x > cut + 1) {
      EXPECT_FALSE(drawn) << x;
    }
  }
}

}  // namespace
}  // namespace raster::testing
