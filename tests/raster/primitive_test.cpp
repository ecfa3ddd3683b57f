// Lines, points, wireframe and point fill, strips and fans, index widths.
#include <gtest/gtest.h>

#include "raster_test_support.h"

namespace raster::testing {
namespace {

// Draws small screen-space shapes onto tiny canvases and checks exactly which pixels they cover.
// The coverage tests turn on CountHits, so every draw adds 1 to a pixel's red and a pixel hit
// twice reads 2. Picture turns these counts into rows of digits to compare with a map in the test;
// it needs counts of at most 9, as a larger one prints a character past '9'. The index test
// compares the raw memory of two canvases instead.
std::string Picture(const Canvas& canvas) {
  std::string s;
  for (int y = 0; y < canvas.target.height; ++y) {
    for (int x = 0; x < canvas.target.width; ++x) s += static_cast<char>('0' + canvas.Red(x, y));
    s += '\n';
  }
  return s;
}

TEST(Primitives, LinesCoverAHalfOpenRangeOfTheirMajorAxis) {
  Canvas canvas(8, 4, ColorFormat::Xrgb8888);
  Renderer r;
  Bind(r, canvas);
  CountHits(r);
  // The first line covers columns 0 to 4 and leaves out column 5, where it ends. The second steps
  // from column 7 down to 4 while y falls by half a pixel per column: 3.5, 3, 2.5, 2, which gives
  // rows 3, 3, 2, 2. Its end in column 3 stays empty.
  const std::vector<ScreenVertex> lines = {At(0.5f, 0.5f, kOneHit), At(5.5f, 0.5f, kOneHit),   // 0..4
                                           At(7.5f, 3.5f, kOneHit), At(3.5f, 1.5f, kOneHit)};  // x-major, backwards
  r.Draw(PrimitiveType::LineList, std::span<const ScreenVertex>(lines));
  EXPECT_EQ(Picture(canvas),
            "11111000\n"
            "00000000\n"
            "00001100\n"
            "00000011\n");
}

TEST(Primitives, ClosedLineStripDrawsEachCornerOnce) {
  Canvas canvas(6, 6, ColorFormat::Xrgb8888);
  Renderer r;
  Bind(r, canvas);
  CountHits(r);
  // The first vertex is repeated to close the strip. Each segment leaves out its last pixel and
  // the next one starts there, so corners read 1; with both ends included they would read 2.
  const std::vector<ScreenVertex> square = {At(1.5f, 1.5f, kOneHit), At(4.5f, 1.5f, kOneHit),
                                            At(4.5f, 4.5f, kOneHit), At(1.5f, 4.5f, kOneHit),
                                            At(1.5f, 1.5f, kOneHit)};
  r.Draw(PrimitiveType::LineStrip, std::span<const ScreenVertex>(square));
  EXPECT_EQ(Picture(canvas),
            "000000\n"
            "011110\n"
            "010010\n"
            "010010\n"
            "011110\n"
            "000000\n");
}

TEST(Primitives, PointsLightThePixelThatHoldsThem) {
  Canvas canvas(6, 4, ColorFormat::Xrgb8888);
  Renderer r;
  Bind(r, canvas);
  CountHits(r);
  // A point lights the pixel at the floor of its coordinates: (3.7, 2.2) goes to column 3, row 2.
  // The last two lie just outside, at x = 6 and x = -0.1. Truncating -0.1 towards zero would
  // wrongly light column 0 of row 1.
  const std::vector<ScreenVertex> points = {At(3.7f, 2.2f, kOneHit), At(0, 0, kOneHit),
                                            At(5.9f, 3.9f, kOneHit), At(6, 1, kOneHit),
                                            At(-0.1f, 1, kOneHit)};
  r.Draw(PrimitiveType::PointList, std::span<const ScreenVertex>(points));
  EXPECT_EQ(Picture(canvas),
            "100000\n"
            "000000\n"
            "000100\n"
            "000001\n");
}

TEST(Primitives, WireframeAndPointFillDrawEdgesAndCorners) {
  // The corners sit on pixel centres, so the slanted edge passes through the centres of the pixels
  // with x + y = 6. The three edges form a closed loop, and each corner is again counted once.
  const std::vector<ScreenVertex> tri = {At(0.5f, 0.5f, kOneHit), At(6.5f, 0.5f, kOneHit),
                                         At(0.5f, 6.5f, kOneHit)};
  {
    Canvas canvas(8, 8, ColorFormat::Xrgb8888);
    Renderer r;
    Bind(r, canvas);
    r.States().fill = FillMode::Wireframe;
    CountHits(r);
    r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(tri));
    EXPECT_EQ(Picture(canvas),
              "11111110\n"
              "10000100\n"
              "10001000\n"
              "10010000\n"
              "10100000\n"
              "11000000\n"
              "10000000\n"
              "00000000\n");
  }
  {
    Canvas canvas(8, 8, ColorFormat::Xrgb8888);
    Renderer r;
    Bind(r, canvas);
    // Only the three corners may be lit: (1, 1) checks the inside and (3, 0) the middle of an
    // edge.
    r.States().fill = FillMode::Point;
    CountHits(r);
    r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(tri));
    EXPECT_EQ(canvas.Red(0, 0), 1u);
    EXPECT_EQ(canvas.Red(6, 0), 1u);
    EXPECT_EQ(canvas.Red(0, 6), 1u);
    EXPECT_EQ(canvas.Red(1, 1), 0u);
    EXPECT_EQ(canvas.Red(3, 0), 0u);
  }
}

// Strips and fans keep one winding, so culling keeps or drops all of them.
TEST(Primitives, StripsAndFansKeepTheirWinding) {
  // A clockwise strip of two triangles and a clockwise fan of two.
  const std::vector<ScreenVertex> strip = {At(0, 0, kOneHit), At(8, 0, kOneHit), At(0, 8, kOneHit),
                                           At(8, 8, kOneHit)};
  const std::vector<ScreenVertex> fan = {At(0, 0, kOneHit), At(8, 0, kOneHit), At(8, 8, kOneHit),
                                         At(0, 8, kOneHit)};
  for (const auto* mesh : {&strip, &fan}) {
    // Taken in order, strip vertices 1, 2, 3 wind the opposite way to 0, 1, 2, so the second
    // triangle has to be turned round before culling. Without that, either cull mode would drop
    // one triangle and leave about half of the square. The fan's triangles 0, 1, 2 and 0, 2, 3
    // already agree.
    const PrimitiveType type = mesh == &strip ? PrimitiveType::TriangleStrip : PrimitiveType::TriangleFan;
    for (const CullMode cull : {CullMode::CounterClockwise, CullMode::Clockwise}) {
      Canvas canvas(8, 8, ColorFormat::Xrgb8888);
      Renderer r;
      Bind(r, canvas);
      CountHits(r);
      r.States().cull = cull;
      r.Draw(type, std::span<const ScreenVertex>(*mesh));
      // This adds up hits rather than lit pixels. The sum 64 = 8 * 8 needs both triangles, and a
      // shared diagonal drawn twice would push it higher.
      int covered = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) covered += static_cast<int>(canvas.Red(x, y));
      EXPECT_EQ(covered, cull == CullMode::CounterClockwise ? 64 : 0)
          << (mesh == &strip ? "strip" : "fan") << " cull " << static_cast<int>(cull);
    }
  }
}

TEST(Primitives, SixteenAndThirtyTwoBitIndicesDrawTheSame) {
  const auto quad = Quad(0, 0, 4, 4);
  // Quad returns a, b, c, a, c, d, so elements 0, 1, 2 and 5 are the four distinct corners.
  const std::vector<ScreenVertex> corners = {quad[0], quad[1], quad[2], quad[5]};
  const std::uint16_t narrow[] = {0, 1, 2, 0, 2, 3};
  const std::uint32_t wide[] = {0, 1, 2, 0, 2, 3};
  Canvas a(4, 4, ColorFormat::Xrgb8888), b(4, 4, ColorFormat::Xrgb8888);
  Renderer r;
  Bind(r, a);
  r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(corners), std::span<const std::uint16_t>(narrow));
  Bind(r, b);
  r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(corners), std::span<const std::uint32_t>(wide));
  EXPECT_EQ(a.memory, b.memory);
  // Equal memory would also result if neither call drew anything, so this makes sure that white
  // arrived. Raw reads all four bytes, so the unused top byte has to be 0.
  EXPECT_EQ(a.Raw(3, 3), 0xFFFFFFu);
}

}  // namespace
}  // namespace raster::testing
