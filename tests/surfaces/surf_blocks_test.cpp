// Editing blocks: the crossing between the editor side (z up) and the
// display side (y up), normals, and the refusals.
#include "surf_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

namespace {

// The editor face (0, 1, 2) over (0,0,0), (1,0,0), (0,1,0): counter-clockwise
// seen from +z, so facing up.
struct WindingExample {
  Surface points;
  std::list<Face> faces{{0, 1, 2}};
  // Four different values, in the order left, top, right, bottom, so that a test can tell when two
  // sides have been mixed up.
  RECT rect{1, 2, 3, 4};
  WindingExample() { points.Points = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}}; }
};

// Saving turns an editor point (x, y, z) into (x, z, y). Swapping two axes mirrors the shape, so
// the second and third index of each triangle are swapped too, and the face (0, 1, 2) is stored as
// 0, 2, 1. The PARAMS form of GetBlock shows the stored display-side data without crossing back.
TEST(SurfBlocks, SavingSwapsTheAxesAndTurnsTheWinding) {
  SurfFile surface(1, 1, 1, 0, nullptr);
  WindingExample e;
  ASSERT_TRUE(surface.SaveBlock(0, 0, 0, e.points, e.faces, e.rect, true));
  PARAMS params;
  RECT rect;
  ASSERT_TRUE(surface.GetBlock(0, 0, 0, params, rect));
  ASSERT_EQ(params.VertexCount, 3);
  ASSERT_EQ(params.IndexCount, 3);
  EXPECT_EQ(params.Indices[0], 0);
  EXPECT_EQ(params.Indices[1], 2);
  EXPECT_EQ(params.Indices[2], 1);
  // The editor point (0, 1, 0) becomes (0, 0, 1); the other two lie on the x axis and stay as they
  // are.
  const float positions[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const D3DVERTEX& v = params.Vertices[i];
    EXPECT_EQ(v.x, positions[i][0]);
    EXPECT_EQ(v.y, positions[i][1]);
    EXPECT_EQ(v.z, positions[i][2]);
    EXPECT_EQ(v.nx, 0.0f);
    EXPECT_EQ(v.ny, 1.0f);
    EXPECT_EQ(v.nz, 0.0f);
  }
  EXPECT_EQ(rect.left, 1);
  EXPECT_EQ(rect.bottom, 4);
  D3DRMBOX box;
  surface.GetBox(&box);
  EXPECT_EQ(box.max.x, 1.0f);
  EXPECT_EQ(box.max.y, 0.0f);
  EXPECT_EQ(box.max.z, 1.0f);
  EXPECT_EQ(box.min.x, 0.0f);
}

// The two outputs are treated differently: points are replaced, while faces are added behind those
// already in the list, so a caller that reuses a list must clear it first. Positions cross back to
// the editor's axes, but the indices keep their stored order.
TEST(SurfBlocks, ReadingGivesTheStoredOrderAppended) {
  SurfFile surface(1, 1, 1, 0, nullptr);
  WindingExample e;
  ASSERT_TRUE(surface.SaveBlock(0, 0, 0, e.points, e.faces, e.rect, true));
  Surface points;
  points.Points.resize(10);  // replaced
  std::list<Face> faces{{7, 8, 9}};  // kept
  RECT rect{};
  ASSERT_TRUE(surface.GetBlock(0, 0, 0, points, faces, rect));
  ASSERT_EQ(points.NumPoints(), 3);
  EXPECT_EQ(points.Points[1].x, 1.0f);
  EXPECT_EQ(points.Points[2].y, 1.0f);
  EXPECT_EQ(points.Points[2].z, 0.0f);
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces.front().first, 7);
  // The face was saved as (0, 1, 2) and comes back as (0, 2, 1).
  const Face& stored = faces.back();
  EXPECT_EQ(stored.first, 0);
  EXPECT_EQ(stored.second, 2);
  EXPECT_EQ(stored.third, 1);
  EXPECT_EQ(rect.top, 2);
}

TEST(SurfBlocks, NormalsFaceUpTheSlopes) {
  // A roof: two slopes of 45 degrees meeting at a ridge along x.
  SurfFile surface(1, 1, 1, 0, nullptr);
  Surface points;
  // Height goes from 0 at y = 0 to 1 at y = 1 and back to 0 at y = 2. Points 0 and 1 belong to the
  // near slope alone, 4 and 5 to the far slope alone, and 2 and 3 form the ridge.
  points.Points = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 1, 0}, {1, 1, 1, 0}, {0, 2, 0, 0}, {1, 2, 0, 0}};
  std::list<Face> faces{{0, 1, 3}, {0, 3, 2}, {2, 3, 5}, {2, 5, 4}};
  RECT rect{};
  ASSERT_TRUE(surface.SaveBlock(0, 0, 0, points, faces, rect, true));
  PARAMS p;
  ASSERT_TRUE(surface.GetBlock(0, 0, p, rect));
  const float s = 1.0f / std::sqrt(2.0f);
  // Display side (y up, z the editor's y): the near slope rises toward +z,
  // so it faces up and toward -z; the far slope faces up and toward +z.
  EXPECT_NEAR(p.Vertices[0].nx, 0.0f, 1e-6);
  EXPECT_NEAR(p.Vertices[0].ny, s, 1e-6);
  EXPECT_NEAR(p.Vertices[0].nz, -s, 1e-6);
  EXPECT_NEAR(p.Vertices[5].ny, s, 1e-6);
  EXPECT_NEAR(p.Vertices[5].nz, s, 1e-6);
  // Vertex 2 lies on one near face and two far ones. Adding the three with equal weight gives 3 /
  // sqrt(10), about 0.949, so the vertex leans a little and the bound is not 1.
  EXPECT_GT(p.Vertices[2].ny, 0.9f);  // on the ridge: mostly up
  // The same normals as the stored triangles give (Scale recomputes them).
  std::vector<D3DVERTEX> saved(p.Vertices, p.Vertices + p.VertexCount);
  // A scale of 1 keeps all positions, so a difference in the normals can only come from computing
  // them anew. The vertices were copied beforehand because p is filled again after this call.
  surface.Scale(1, 1, 1);
  ASSERT_TRUE(surface.GetBlock(0, 0, p, rect));
  for (int i = 0; i < p.VertexCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(p.Vertices[i].nx, saved[i].nx, 1e-6);
    EXPECT_NEAR(p.Vertices[i].ny, saved[i].ny, 1e-6);
    EXPECT_NEAR(p.Vertices[i].nz, saved[i].nz, 1e-6);
  }
  // Without normals every vertex points up.
  ASSERT_TRUE(surface.SaveBlock(0, 0, 0, points, faces, rect, false));
  ASSERT_TRUE(surface.GetBlock(0, 0, p, rect));
  EXPECT_EQ(p.Vertices[0].ny, 1.0f);
  EXPECT_EQ(p.Vertices[0].nz, 0.0f);
}

// Point 3 is on no face, and the one face has no area, so no vertex has a usable direction to
// normalise. Each must get (0, 1, 0), not the result of a division by zero length.
TEST(SurfBlocks, AVertexOnNoFaceOrOnlyFlatOnesPointsUp) {
  SurfFile surface(1, 1, 1, 0, nullptr);
  Surface points;
  points.Points = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {5, 5, 5, 0}};
  std::list<Face> faces{{0, 1, 2}};  // all on one line: a zero normal
  RECT rect{};
  ASSERT_TRUE(surface.SaveBlock(0, 0, 0, points, faces, rect, true));
  PARAMS p;
  ASSERT_TRUE(surface.GetBlock(0, 0, p, rect));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p.Vertices[i].nx, 0.0f);
    EXPECT_EQ(p.Vertices[i].ny, 1.0f);
    EXPECT_EQ(p.Vertices[i].nz, 0.0f);
  }
}

// One call of SaveBlock that must fail: the target block, the number of points to pass and the
// single face to go with them.
struct BadSave {
  const char* what;
  int layer, col, row;
  int points;
  Face face;
};

// The surface has 2 layers, 3 columns and 2 rows, so the first positions out of range are layer 2,
// column 3 and row 2. With 65537 points the last index would be 65536, one more than 16 bits hold.
const BadSave kBadSaves[] = {
    {"layer below 0", -1, 0, 0, 3, {0, 1, 2}},
    {"layer past the last", 2, 0, 0, 3, {0, 1, 2}},
    {"column below 0", 0, -1, 0, 3, {0, 1, 2}},
    {"column past the last", 0, 3, 0, 3, {0, 1, 2}},
    {"row past the last", 0, 0, 2, 3, {0, 1, 2}},
    {"negative index", 0, 0, 0, 3, {0, -1, 2}},
    {"index past the points", 0, 0, 0, 3, {0, 1, 3}},
    {"faces without points", 0, 0, 0, 0, {0, 0, 0}},
    {"more points than 16-bit indices reach", 0, 0, 0, 65537, {0, 1, 2}},
};

TEST(SurfBlocks, ASaveThatCannotBeStoredChangesNothing) {
  SurfFile surface(2, 3, 2, 0, nullptr);
  WindingExample e;
  ASSERT_TRUE(surface.SaveBlock(0, 0, 0, e.points, e.faces, e.rect, true));
  D3DRMBOX before;
  surface.GetBox(&before);
  for (const BadSave& bad : kBadSaves) {
    SCOPED_TRACE(bad.what);
    Surface points;
    // The filler point lies outside the box of the saved block and the rectangle differs from the
    // stored one, so even a partly done save would show in the checks below.
    points.Points.resize(static_cast<std::size_t>(bad.points), SurfPoint{9, 9, 9, 0});
    std::list<Face> faces{bad.face};
    RECT rect{5, 5, 5, 5};
    EXPECT_FALSE(surface.SaveBlock(bad.layer, bad.col, bad.row, points, faces, rect, true));
    PARAMS p;
    RECT stored;
    ASSERT_TRUE(surface.GetBlock(0, 0, p, stored));
    EXPECT_EQ(p.VertexCount, 3);
    EXPECT_EQ(p.Indices[1], 2);
    EXPECT_EQ(stored.left, 1);
    D3DRMBOX box;
    surface.GetBox(&box);
    EXPECT_EQ(std::memcmp(&box, &before, sizeof box), 0);
  }
  // 65,536 points are the most a block takes.
  Surface most;
  most.Points.resize(65536);
  // Index 65535 is the last valid one with 65536 points. Stored with the winding turned, the face
  // reads 0, 1, 65535.
  std::list<Face> faces{{0, 65535, 1}};
  RECT rect{};
  EXPECT_TRUE(surface.SaveBlock(0, 1, 1, most, faces, rect, false));
  PARAMS p;
  ASSERT_TRUE(surface.GetBlock(0, 1, 1, p, rect));
  EXPECT_EQ(p.Indices[1], 1);
  EXPECT_EQ(p.Indices[2], 65535);
}

TEST(SurfBlocks, ReadsOutsideTheSurfaceChangeNothing) {
  SurfFile surface(1, 2, 2, 0, nullptr);
  Surface points;
  points.Points.resize(2);
  std::list<Face> faces{{1, 1, 1}};
  RECT rect{3, 3, 3, 3};
  PARAMS params;
  params.VertexCount = 42;
  // One position out of range in each of layer, column and row, on a surface of 1 layer and 2 x 2
  // blocks. The outputs were filled beforehand so that any write to them is noticed.
  for (auto [layer, col, row] : {std::tuple{1, 0, 0}, {0, 2, 0}, {0, 0, -1}}) {
    EXPECT_FALSE(surface.GetBlock(layer, col, row, points, faces, rect));
    EXPECT_FALSE(surface.GetBlock(layer, col, row, params, rect));
  }
  // This overload takes a block number within the layer instead of column and row. A 2 x 2 layer
  // has numbers 0 to 3, so 4 is the first one refused.
  EXPECT_FALSE(surface.GetBlock(0, 4, params, rect));
  EXPECT_FALSE(surface.GetBlock(0, -1, params, rect));
  EXPECT_FALSE(surface.GetBlock(1, 0, params, rect));
  EXPECT_EQ(points.NumPoints(), 2);
  EXPECT_EQ(faces.size(), 1u);
  EXPECT_EQ(rect.left, 3);
  EXPECT_EQ(params.VertexCount, 42);
}

// A new Block already has an empty surface and face list, so it can be filled at once. Its
// SaveBlock overload takes no flag for normals.
TEST(SurfBlocks, ABlockHandleRoundTripsWithoutNormals) {
  SurfFile surface(1, 2, 1, 0, nullptr);
  Block block;
  EXPECT_EQ(block.surface->NumPoints(), 0);
  EXPECT_TRUE(block.faces->empty());
  block.surface->Points = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 0}};
  block.faces->push_back({0, 1, 2});
  block.rect = {0, 0, 8, 8};
  ASSERT_TRUE(surface.SaveBlock(0, 1, 0, block));
  // Emptied before the read, so that the points and the single face found afterwards can only have
  // come from the surface.
  surface.ClearBlock(block);
  EXPECT_EQ(block.surface->NumPoints(), 0);
  EXPECT_TRUE(block.faces->empty());
  ASSERT_TRUE(surface.GetBlock(0, 1, 0, block));
  ASSERT_EQ(block.surface->NumPoints(), 3);
  EXPECT_EQ(block.surface->Points[1].z, 1.0f);
  ASSERT_EQ(block.faces->size(), 1u);
  EXPECT_EQ(block.faces->front().second, 2);
  EXPECT_EQ(block.rect.right, 8);
  PARAMS p;
  RECT rect;
  ASSERT_TRUE(surface.GetBlock(0, 1, p, rect));
  EXPECT_EQ(p.Vertices[1].ny, 1.0f);  // not computed: straight up
  // Saved again, every triangle's winding is reversed.
  ASSERT_TRUE(surface.SaveBlock(0, 1, 0, block));
  ASSERT_TRUE(surface.GetBlock(0, 1, p, rect));
  // The handle held the face as read, (0, 2, 1), and saving swapped the last two indices once
  // more, giving 0, 1, 2. Reading and saving a block therefore does not leave it unchanged.
  EXPECT_EQ(p.Indices[1], 1);
  EXPECT_EQ(p.Indices[2], 2);
}

}  // namespace
