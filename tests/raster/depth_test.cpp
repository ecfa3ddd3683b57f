// Depth buffers: stored values per format, the comparisons, write masking
// and the rule that nearer fragments win.
#include <gtest/gtest.h>

#include "raster_test_support.h"

namespace raster::testing {
namespace {

// Pairs a 4 by 4 colour canvas with a depth buffer of a chosen format, so that a test can clear
// the depth, set the depth states, draw a full square at one z and read back both buffers. The
// colour tells whether the fragment passed, the depth what was stored. The tests with crossing
// faces and mismatched sizes build their own targets instead.
struct Scene {
  explicit Scene(DepthFormat format) : canvas(4, 4, ColorFormat::Xrgb8888), depth(4, 4, format) {
    Bind(r, canvas);
    // The colour target is bound first, because a depth target is checked against its size.
    r.SetDepthTarget(&depth.target);
    r.States().depthTest = true;
  }
  void Square(float z, Argb color) {
    const auto quad = Quad(0, 0, 4, 4, color, z);
    r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(quad));
  }
  // The renderer is given a pointer to the depth target, so it is declared last and destroyed
  // before the buffers it draws to.
  Canvas canvas;
  DepthCanvas depth;
  Renderer r;
};

TEST(Depth, EachFormatStoresTheScaledDepth) {
  struct Case {
    DepthFormat format;
    float z;
    std::uint32_t stored;
  };
  // The stored value is z times the largest value of the format, rounded: 0.25 * 65535 = 16383.75
  // gives 16384. At z = 1 it is exactly the largest value and must not wrap to 0.
  const Case cases[] = {
      {DepthFormat::Depth16, 0.25f, 16384},      {DepthFormat::Depth16, 1.0f, 65535},
      {DepthFormat::Depth24, 0.25f, 4194304},    {DepthFormat::Depth24, 1.0f, 0xFFFFFF},
      {DepthFormat::Depth32, 0.25f, 1073741824}, {DepthFormat::Depth32, 1.0f, 0xFFFFFFFF}, {DepthFormat::Depth32, 0.0f, 0},
  };
  for (const Case& c : cases) {
    Scene s(c.format);
    s.r.ClearDepth(1);
    // With Less, the cases at z = 1 would fail against the buffer just cleared to 1 and nothing
    // would be written by the draw.
    s.r.States().depthFunc = CompareFunc::LessEqual;
    s.Square(c.z, 0xFFFFFFFF);
    EXPECT_EQ(s.depth.Raw(2, 2), c.stored) << DepthBits(c.format) << " bits, z " << c.z;
    EXPECT_EQ(DepthValue(c.format, c.z), c.stored);
  }
}

TEST(Depth, Depth24LeavesTheTopByteAlone) {
  Scene s(DepthFormat::Depth24);
  std::fill(s.depth.memory.begin(), s.depth.memory.end(), 0xAB);
  s.r.ClearDepth(1);
  // Depth takes the low 24 bits of a 32-bit word; clearing and drawing must both keep the 0xAB
  // above them.
  EXPECT_EQ(s.depth.Raw(0, 0), 0xABFFFFFFu);
  s.Square(0.5f, 0xFFFFFFFF);
  EXPECT_EQ(s.depth.Raw(1, 1), 0xAB000000u | DepthValue(DepthFormat::Depth24, 0.5f));
}

TEST(Depth, CompareFunctionsDecideWhoPasses) {
  struct Case {
    CompareFunc func;
    bool nearer, same, farther;  // does a fragment at 0.25, 0.5, 0.75 pass over 0.5?
  };
  const Case cases[] = {
      {CompareFunc::Never, false, false, false},    {CompareFunc::Less, true, false, false},
      {CompareFunc::Equal, false, true, false},     {CompareFunc::LessEqual, true, true, false},
      {CompareFunc::Greater, false, false, true},   {CompareFunc::NotEqual, true, false, true},
      {CompareFunc::GreaterEqual, false, true, true}, {CompareFunc::Always, true, true, true},
  };
  for (const Case& c : cases) {
    for (const DepthFormat format : {DepthFormat::Depth16, DepthFormat::Depth24, DepthFormat::Depth32}) {
      const float zs[] = {0.25f, 0.5f, 0.75f};
      const bool expected[] = {c.nearer, c.same, c.farther};
      for (int i = 0; i < 3; ++i) {
        // A new scene for each depth, since a fragment that passed could have replaced the 0.5
        // that the next one is compared with.
        Scene s(format);
        s.r.ClearDepth(0.5f);
        s.r.States().depthFunc = c.func;
        s.Square(zs[i], 0xFFFFFFFF);
        EXPECT_EQ(s.canvas.Raw(1, 1) != 0, expected[i])
            << "func " << static_cast<int>(c.func) << " z " << zs[i] << " bits " << DepthBits(format);
      }
    }
  }
}

TEST(Depth, WriteMaskKeepsTheBuffer) {
  Scene s(DepthFormat::Depth16);
  s.r.ClearDepth(1);
  s.r.States().depthWrite = false;
  s.Square(0.25f, 0xFFFF0000);
  // The fragment passes and its colour is written; only the depth stays at the cleared 65535.
  EXPECT_EQ(s.canvas.Raw(1, 1), 0xFF0000u);
  EXPECT_EQ(s.depth.Raw(1, 1), 65535u);
  s.r.States().depthTest = false;  // no test: the buffer is not touched either
  s.r.States().depthWrite = true;
  s.Square(0.5f, 0xFF00FF00);
  EXPECT_EQ(s.depth.Raw(1, 1), 65535u);
}

// Two faces crossing each other: on each pixel the nearer one shows,
// whichever was drawn first.
TEST(Depth, NearerFragmentsWinInEitherOrder) {
  for (const bool redFirst : {true, false}) {
    Canvas canvas(16, 4, ColorFormat::Xrgb8888);
    DepthCanvas depth(16, 4, DepthFormat::Depth16);
    Renderer r;
    Bind(r, canvas);
    r.SetDepthTarget(&depth.target);
    r.ClearDepth(1);
    r.States().depthTest = true;
    r.States().depthFunc = CompareFunc::Less;
    // Red recedes from z 0.1 (left) to 0.9 (right), green the other way.
    auto red = Quad(0, 0, 16, 4, 0xFFFF0000), green = Quad(0, 0, 16, 4, 0xFF00FF00);
    // The vertices at x = 0 are the left ones. The faces cross at x = 8, between two pixel
    // centres, so there is no tie: at pixel 7 red has z 0.475 and green 0.525, at pixel 8 the
    // reverse.
    for (ScreenVertex& v : red) v.z = v.x == 0 ? 0.1f : 0.9f;
    for (ScreenVertex& v : green) v.z = v.x == 0 ? 0.9f : 0.1f;
    for (int pass = 0; pass < 2; ++pass) {
      // With redFirst, pass 0 draws red and pass 1 green; without it the order is swapped.
      const auto& quad = (pass == 0) == redFirst ? red : green;
      r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(quad));
    }
    for (int x = 0; x < 16; ++x) EXPECT_EQ(canvas.Raw(x, 2), x < 8 ? 0xFF0000u : 0x00FF00u) << x;
  }
}

TEST(Depth, DepthTargetMustCoverTheColourTarget) {
  Canvas canvas(8, 8, ColorFormat::Xrgb8888);
  DepthCanvas small(4, 8, DepthFormat::Depth16);
  Renderer r;
  r.SetColorTarget(canvas.target);
  // The buffer is tall enough but only 4 wide against 8, and one short side is enough to refuse
  // it.
  EXPECT_FALSE(r.SetDepthTarget(&small.target));
  EXPECT_TRUE(r.SetDepthTarget(nullptr));
  DepthFormat format;
  EXPECT_TRUE(DepthFormatFromBits(24, &format));
  EXPECT_EQ(format, DepthFormat::Depth24);
  EXPECT_FALSE(DepthFormatFromBits(8, &format));
}

}  // namespace
}  // namespace raster::testing
