// Which pixels a triangle covers: the fill convention, tiling and culling.
#include <gtest/gtest.h>

#include <random>

#include "raster_test_support.h"

namespace raster::testing {
namespace {

// The two faces of each cell of a grid of (cells + 1)^2 vertices laid out
// row by row, the diagonal alternating from cell to cell.
std::vector<std::uint16_t> GridFaces(int cells) {
  std::vector<std::uint16_t> indices;
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      const std::uint16_t a = static_cast<std::uint16_t>(j * (cells + 1) + i), b = a + 1;
      const std::uint16_t c = static_cast<std::uint16_t>(a + cells + 1), d = c + 1;
      if ((i + j) % 2)
        indices.insert(indices.end(), {a, b, d, a, d, c});
      else
        indices.insert(indices.end(), {a, b, c, b, d, c});
    }
  return indices;
}

// A size x size canvas with the grid's faces counted into its red bytes.
Canvas DrawGrid(int size, const std::vector<ScreenVertex>& grid, int cells) {
  const std::vector<std::uint16_t> indices = GridFaces(cells);
  Canvas canvas(size, size, ColorFormat::Xrgb8888);
  Renderer r;
  Bind(r, canvas);
  CountHits(r);
  r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(grid), std::span<const std::uint16_t>(indices));
  return canvas;
}

// Draws triangles into a small canvas and compares each pixel with the coverage expected of it.
// Most tests use CountHits with kOneHit vertices, so that the red channel reads as the number of
// times a pixel was drawn: 0 is a gap in a mesh and 2 an overlap along a shared edge. The culling,
// degenerate and viewport tests only ask whether a pixel was drawn, by its raw value being
// non-zero. In each test the canvas is bound to the renderer before states are changed or faces
// drawn.
TEST(Coverage, QuadOnPixelEdgesCoversExactlyItsPixels) {
  Canvas canvas(16, 16, ColorFormat::Xrgb8888);
  Renderer r;
  Bind(r, canvas);
  CountHits(r);
  const auto quad = Quad(2, 3, 7, 9, kOneHit);
  r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(quad));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 2 && x < 7 && y >= 3 && y < 9;
      EXPECT_EQ(canvas.Red(x, y), inside ? 1u : 0u) << x << "," << y;
    }
  EXPECT_TRUE(canvas.PaddingIntact());
}

// Pixel centres exactly on an edge: the left and top edges own them.
TEST(Coverage, CentresOnEdgesFollowTheTopLeftRule) {
  struct Case {
    const char* name;
    float x0, y0, x1, y1;
    int left, top, right, bottom;  // expected covered pixels
  };
  const Case cases[] = {
      {"edges through centres", 2.5f, 2.5f, 5.5f, 6.5f, 2, 2, 5, 6},
      {"edges between centres", 2.0f, 2.0f, 5.0f, 6.0f, 2, 2, 5, 6},
      {"sub-pixel offsets", 2.6f, 2.4f, 5.4f, 6.6f, 3, 2, 5, 7},
      // Faces of a few pixels, whose centres are tested one by one.
      {"small, edges through centres", 2.5f, 2.5f, 4.5f, 4.5f, 2, 2, 4, 4},
      {"one pixel, edges through centres", 6.5f, 1.5f, 7.5f, 2.5f, 6, 1, 7, 2},
      {"one pixel, edges between centres", 3.0f, 7.0f, 4.0f, 8.0f, 3, 7, 4, 8},
  };
  for (const Case& c : cases) {
    Canvas canvas(10, 10, ColorFormat::Xrgb8888);
    Renderer r;
    Bind(r, canvas);
    CountHits(r);
    const auto quad = Quad(c.x0, c.y0, c.x1, c.y1, kOneHit);
    r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(quad));
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        EXPECT_EQ(canvas.Red(x, y), inside ? 1u : 0u) << c.name << " at " << x << "," << y;
      }
  }
}

// A grid of jittered vertices split into triangles in both diagonal
// directions tiles the target: every pixel is drawn exactly once.
TEST(Coverage, JitteredMeshCoversEveryPixelOnce) {
  constexpr int kSize = 64, kCells = 9;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> jitter(-2.5f, 2.5f);
  std::vector<ScreenVertex> grid;
  for (int j = 0; j <= kCells; ++j)
    for (int i = 0; i <= kCells; ++i) {
      float x = static_cast<float>(i) * kSize / kCells, y = static_cast<float>(j) * kSize / kCells;
      if (i > 0 && i < kCells) x += jitter(random);
      if (j > 0 && j < kCells) y += jitter(random);
      grid.push_back(At(x, y, kOneHit));
    }
  const Canvas canvas = DrawGrid(kSize, grid, kCells);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) ASSERT_EQ(canvas.Red(x, y), 1u) << x << "," << y;
}

// Faces of one or two pixels with their corners on pixel centres and on
// pixel corners, both diagonals: centres lie on their edges everywhere, and
// the top-left rule still gives every pixel of the area to exactly one face.
TEST(Coverage, TinyFacesThroughCentresCoverEveryPixelOnce) {
  constexpr int kSize = 24;
  for (const float cell : {1.0f, 2.0f, 1.5f})
    for (const float offset : {0.5f, 0.0f}) {
      SCOPED_TRACE(::testing::Message() << "cell " << cell << ", offset " << offset);
      const int cells = static_cast<int>((kSize - 4) / cell);
      std::vector<ScreenVertex> grid;
      for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
          grid.push_back(At(2 + offset + static_cast<float>(i) * cell, 2 + offset + static_cast<float>(j) * cell,
                            kOneHit));
      const Canvas canvas = DrawGrid(kSize, grid, cells);
      // The area's pixels are those whose centres lie in [start, end).
      const float start = 2 + offset, end = start + static_cast<float>(cells) * cell;
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
          const bool inside = cx >= start && cx < end && cy >= start && cy < end;
          ASSERT_EQ(canvas.Red(x, y), inside ? 1u : 0u) << x << "," << y;
        }
    }
}

// The same in perspective: a tilted grid drawn as one strip per row of
// cells, reaching far past the view and behind the camera (so that it is
// clipped at the near plane and the guard band), covers the target once.
TEST(Coverage, PerspectiveGridOfStripsCoversEveryPixelOnce) {
  constexpr int kSize = 48, kCells = 12;
  Canvas canvas(kSize, kSize, ColorFormat::Xrgb8888);
  Renderer r;
  Bind(r, canvas);
  CountHits(r);
  // The two rotations tilt the 40 by 40 grid so that its corners reach from about z = -5.8 to z =
  // 13.8. The near plane at 0.5 therefore cuts it, but the far plane at 20 does not.
  r.SetTransform(TransformKind::World, Matrix::RotationX(0.3f) * Matrix::RotationY(0.2f) *
                                           Matrix::Translation(0, 0, 4));
  r.SetTransform(TransformKind::Projection, Matrix::PerspectiveFovLH(1.2f, 1, 0.5f, 20));
  for (int j = 0; j < kCells; ++j) {
    std::vector<LitVertex> strip;
    for (int i = 0; i <= kCells; ++i)
      for (const int row : {j + 1, j}) {
        LitVertex v;
        v.position = {-20 + 40.0f * i / kCells, -20 + 40.0f * row / kCells, 0};
        v.diffuse = kOneHit;
        strip.push_back(v);
      }
    r.Draw(PrimitiveType::TriangleStrip, std::span<const LitVertex>(strip));
  }
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) ASSERT_EQ(canvas.Red(x, y), 1u) << x << "," << y;
}

// A fan around a centre has edges in every direction, each shared once.
TEST(Coverage, FanAroundACentreHasNoGapsOrOverlaps) {
  constexpr int kSize = 40;
  std::vector<ScreenVertex> fan = {At(17.3f, 21.7f, kOneHit)};
  // The ring runs along the border of the target and repeats its first point at the end. Without
  // that the fan would lack its last triangle, between (0, 7.25) and (0, 0).
  const float ring[][2] = {{0, 0}, {13.1f, 0}, {40, 0}, {40, 19.9f}, {40, 40},
                           {23.5f, 40}, {0, 40}, {0, 7.25f}, {0, 0}};
  for (const auto& p : ring) fan.push_back(At(p[0], p[1], kOneHit));
  Canvas canvas(kSize, kSize, ColorFormat::Xrgb8888);
  Renderer r;
  Bind(r, canvas);
  CountHits(r);
  r.Draw(PrimitiveType::TriangleFan, std::span<const ScreenVertex>(fan));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) ASSERT_EQ(canvas.Red(x, y), 1u) << x << "," << y;
}

TEST(Coverage, CullModesDropFacesByScreenWinding) {
  // Clockwise on the screen (y down): top-left, top-right, bottom-left.
  const std::vector<ScreenVertex> clockwise = {At(0, 0), At(8, 0), At(0, 8)};
  const std::vector<ScreenVertex> counterClockwise = {At(0, 0), At(0, 8), At(8, 0)};
  struct Case {
    CullMode mode;
    bool clockwiseDrawn, counterClockwiseDrawn;
  };
  // The mode names the winding that is dropped, not the one that is kept.
  for (const Case c : {Case{CullMode::None, true, true}, Case{CullMode::Clockwise, false, true},
                       Case{CullMode::CounterClockwise, true, false}}) {
    for (const bool cw : {true, false}) {
      Canvas canvas(8, 8, ColorFormat::Xrgb8888);
      Renderer r;
      Bind(r, canvas);
      r.States().cull = c.mode;
      r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(cw ? clockwise : counterClockwise));
      // Pixel (1, 1) lies well inside the triangle in both windings, so only culling can leave it
      // empty.
      EXPECT_EQ(canvas.Raw(1, 1) != 0, cw ? c.clockwiseDrawn : c.counterClockwiseDrawn)
          << "mode " << static_cast<int>(c.mode) << (cw ? " clockwise" : " counter-clockwise");
    }
  }
}

TEST(Coverage, DegenerateAndOutOfRangeFacesDrawNothing) {
  Canvas canvas(8, 8, ColorFormat::Xrgb8888);
  Renderer r;
  Bind(r, canvas);
  const std::vector<ScreenVertex> line = {At(0, 0), At(4, 4), At(8, 8)};
  r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(line));
  const std::vector<ScreenVertex> quad = Quad(0, 0, 8, 8);
  // The quad has four vertices, so index 99 is out of range and the whole triangle must be
  // dropped, although its other two indices are valid.
  const std::uint16_t badIndices[] = {0, 1, 99};
  r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(quad),
         std::span<const std::uint16_t>(badIndices));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<ScreenVertex> broken = {At(nan, 0), At(8, nan), At(0, 8)};
  r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(broken));
  // The three draws share one canvas and are checked together: a pixel left by one of them fails
  // the test.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas.Raw(x, y), 0u) << x << "," << y;
}

TEST(Coverage, ViewportScissorsDrawing) {
  Canvas canvas(16, 16, ColorFormat::Xrgb8888);
  Renderer r;
  Bind(r, canvas);
  // Six columns from 4 and three rows from 5, so only columns 4..9 and rows 5..7 of the oversized
  // quad may appear.
  r.SetViewport({4, 5, 6, 3, 0, 1});
  const auto quad = Quad(-100, -100, 100, 100);
  r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(quad));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(canvas.Raw(x, y) != 0, x >= 4 && x < 10 && y >= 5 && y < 8) << x << "," << y;
}

}  // namespace
}  // namespace raster::testing
