// Normalising and scaling a whole surface.
#include "surf_test_support.h"

#include <surfaces/format/srf_reader.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using surf_test::ScratchDir;

// One layer of 2 x 1 blocks; block 1 stays empty. Block 0 is one editor
// triangle spanning the display-side box lo..hi.
void OneTriangle(SurfFile& surface, D3DVECTOR lo, D3DVECTOR hi) {
  // The corners lo (5, -1, 2) and hi (15, 2.7, 4) give the editor points (5, 2, -1), (15, 2, -1)
  // and (5, 4, 2.7), height last.
  Surface points;
  // Editor side: (x, z, y) of the display positions.
  points.Points = {{lo.x, lo.z, lo.y, 0}, {hi.x, lo.z, lo.y, 0}, {lo.x, hi.z, hi.y, 0}};
  std::list<Face> faces{{0, 1, 2}};
  RECT rect{};
  ASSERT_TRUE(surface.SaveBlock(0, 0, 0, points, faces, rect, true));
}

TEST(SurfNormalize, TheLargestWholeExtentBecomesOne) {
  SurfFile surface(1, 2, 1, 0, nullptr);
  OneTriangle(surface, {5, -1, 2}, {15, 2.7f, 4});  // 10 x 3.7 x 2
  surface.Normalize();
  D3DRMBOX box;
  surface.GetBox(&box);
  EXPECT_EQ(box.min.x, 0.0f);
  EXPECT_EQ(box.min.y, 0.0f);
  EXPECT_EQ(box.min.z, 0.0f);
  // All axes are divided by the same 10, which keeps the proportions: 3.7 becomes 0.37 and 2
  // becomes 0.2.
  EXPECT_FLOAT_EQ(box.max.x, 1.0f);
  EXPECT_FLOAT_EQ(box.max.y, 0.37f);
  EXPECT_FLOAT_EQ(box.max.z, 0.2f);
  PARAMS p;
  RECT rect;
  ASSERT_TRUE(surface.GetBlock(0, 0, p, rect));
  EXPECT_FLOAT_EQ(p.Vertices[1].x, 1.0f);
  EXPECT_FLOAT_EQ(p.Vertices[2].y, 0.37f);
  EXPECT_FLOAT_EQ(p.Vertices[2].z, 0.2f);
  EXPECT_EQ(p.Vertices[0].x, 0.0f);
}

TEST(SurfNormalize, ASurfaceUnderOneUnitIsMovedButNotScaled) {
  SurfFile surface(1, 2, 1, 0, nullptr);
  OneTriangle(surface, {2, 2, 2}, {2.5f, 2.5f, 2.5f});
  surface.Normalize();
  D3DRMBOX box;
  surface.GetBox(&box);
  EXPECT_EQ(box.min.x, 0.0f);
  // The box moves from 2..2.5 to 0..0.5 and keeps its size, as no axis reaches one unit.
  EXPECT_FLOAT_EQ(box.max.x, 0.5f);
  EXPECT_FLOAT_EQ(box.max.y, 0.5f);
  PARAMS p;
  RECT rect;
  ASSERT_TRUE(surface.GetBlock(0, 0, p, rect));
  EXPECT_FLOAT_EQ(p.Vertices[1].x, 0.5f);
  EXPECT_TRUE(std::isfinite(p.Vertices[2].y));
}

TEST(SurfNormalize, ASurfaceWithoutVerticesStaysAsItIs) {
  SurfFile surface(2, 2, 2, 0, nullptr);
  surface.Normalize();
  D3DRMBOX box;
  surface.GetBox(&box);
  // The box is still inverted, minimum above maximum, which marks a surface that no point has
  // entered.
  EXPECT_FLOAT_EQ(box.min.x, 1e30f);
  EXPECT_FLOAT_EQ(box.max.x, -1e30f);
}

TEST(SurfNormalize, BlockBoxesAreTakenBeforeTheVerticesMove) {
  ScratchDir dir;
  SurfFile surface(1, 2, 1, 0, nullptr);
  OneTriangle(surface, {5, -1, 2}, {15, 2.7f, 4});
  surface.Normalize();
  ASSERT_TRUE(surface.SaveToSrfFile(dir.File("boxes.srf").c_str()));
  srf::Header h;
  std::string error;
  // Parsed directly, since loading through SurfFile would normalise again and take new block
  // boxes.
  ASSERT_TRUE(srf::ParseSrf(surf_test::ReadBytes(dir.File("boxes.srf")), h, error)) << error;
  // The stored box keeps the old 5..15, although the vertices saved with it already run from 0 to
  // 1.
  EXPECT_EQ(h.lrs[0].blks[0].BlockMin.x, 5.0f);
  EXPECT_EQ(h.lrs[0].blks[0].BlockMax.x, 15.0f);
  EXPECT_FLOAT_EQ(h.lrs[0].blks[0].BlockMax.y, 2.7f);
  EXPECT_EQ(h.lrs[0].blks[1].BlockMax.x, 0.0f);  // the empty block keeps its zeros
}

TEST(SurfScale, PositionsAndTheBoxScaleAndNormalsAreRecomputed) {
  SurfFile surface(1, 1, 1, 0, nullptr);
  Surface points;
  // A flat triangle at height 0, so its normals are vertical both before and after scaling.
  points.Points = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
  std::list<Face> faces{{0, 1, 2}};
  RECT rect{};
  ASSERT_TRUE(surface.SaveBlock(0, 0, 0, points, faces, rect, true));
  surface.Scale(2, 3, -1);  // mirrors z: the face now points down
  PARAMS p;
  ASSERT_TRUE(surface.GetBlock(0, 0, p, rect));
  EXPECT_EQ(p.Vertices[1].x, 2.0f);
  EXPECT_EQ(p.Vertices[2].z, -1.0f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p.Vertices[i].nx, 0.0f);
    EXPECT_EQ(p.Vertices[i].ny, -1.0f);
    EXPECT_EQ(p.Vertices[i].nz, 0.0f);
  }
  D3DRMBOX box;
  surface.GetBox(&box);
  EXPECT_EQ(box.max.x, 2.0f);
  // 0 times -1 is negative zero, which compares equal to zero.
  EXPECT_EQ(box.min.z, -0.0f);
  EXPECT_EQ(box.max.z, -1.0f);  // max times -1: the box is not re-sorted

  // A slope: scaling the height steepens its normals.
  SurfFile slope(1, 1, 1, 0, nullptr);
  // Height equals x here. Doubled, it rises 2 for each unit of x, so the normal is (-2, 1, 0)
  // divided by its length, the root of 5.
  points.Points = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 0}};
  ASSERT_TRUE(slope.SaveBlock(0, 0, 0, points, faces, rect, true));
  slope.Scale(1, 2, 1);
  ASSERT_TRUE(slope.GetBlock(0, 0, p, rect));
  EXPECT_NEAR(p.Vertices[0].nx, -2.0f / std::sqrt(5.0f), 1e-6);
  EXPECT_NEAR(p.Vertices[0].ny, 1.0f / std::sqrt(5.0f), 1e-6);
}

}  // namespace
