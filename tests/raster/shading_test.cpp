// Colours across a face: Gouraud and flat shading, specular, texture
// blending and alpha blending.
#include <gtest/gtest.h>

#include "raster_test_support.h"

namespace raster::testing {
namespace {

// Draws screen-space faces with known vertex colours and compares chosen pixels with colours
// worked out by hand. Each test calls Bind first, then sets the states it is about; this order
// matters for the depth test, which Bind switches off. Tests that loop over cases make a new
// canvas and renderer for each one, so no state or colour carries over. Colours that are
// interpolated or mixed with the target may be off by 1, while the others must match exactly.
TEST(Shading, GouraudColoursMatchTheInterpolation) {
  Canvas canvas(32, 32, ColorFormat::Argb8888);
  Renderer r;
  Bind(r, canvas);
  // Red at (0, 0), green at (32, 0), blue at (0, 32): at a pixel centre
  // (x, y) the weights are 1 - x/32 - y/32, x/32 and y/32.
  const std::vector<ScreenVertex> tri = {At(0, 0, 0xFFFF0000), At(32, 0, 0xFF00FF00), At(0, 32, 0xFF0000FF)};
  r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(tri));
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{10, 5}, std::pair{3, 20}, std::pair{15, 15}}) {
    const float wg = (x + 0.5f) / 32, wb = (y + 0.5f) / 32, wr = 1 - wg - wb;
    const Argb got = canvas.At(x, y);
    EXPECT_NEAR(static_cast<float>(RedOf(got)), 255 * wr, 1.0f) << x << "," << y;
    EXPECT_NEAR(static_cast<float>(GreenOf(got)), 255 * wg, 1.0f) << x << "," << y;
    EXPECT_NEAR(static_cast<float>(BlueOf(got)), 255 * wb, 1.0f) << x << "," << y;
  }
}

TEST(Shading, FlatShadingTakesTheFirstVertexColour) {
  Canvas canvas(16, 16, ColorFormat::Xrgb8888);
  Renderer r;
  Bind(r, canvas);
  r.States().shade = ShadeMode::Flat;
  // A strip: its second triangle starts at vertex 1 (green).
  const std::vector<ScreenVertex> strip = {At(0, 0, 0xFFFF0000), At(16, 0, 0xFF00FF00),
                                           At(0, 16, 0xFF0000FF), At(16, 16, 0xFFFFFFFF)};
  r.Draw(PrimitiveType::TriangleStrip, std::span<const ScreenVertex>(strip));
  // The two triangles meet along x + y = 16. The centre (2.5, 2.5) sums to 5 and lies in the
  // first, (13.5, 13.5) sums to 27 and lies in the second.
  EXPECT_EQ(canvas.Raw(2, 2), 0xFF0000u);
  // Turning the second triangle round to keep the strip's winding must not change which vertex
  // gives the colour.
  EXPECT_EQ(canvas.Raw(13, 13), 0x00FF00u);
}

TEST(Shading, SpecularIsAddedWhenEnabled) {
  for (const bool specular : {false, true}) {
    Canvas canvas(4, 4, ColorFormat::Xrgb8888);
    Renderer r;
    Bind(r, canvas);
    r.States().specular = specular;
    auto quad = Quad(0, 0, 4, 4, 0xFF808080);
    // Red and green become 0x80 + 0x40 = 0xC0. Blue would be 0x80 + 0xC0 = 0x140 and has to stop
    // at 0xFF instead of wrapping to 0x40.
    for (ScreenVertex& v : quad) v.specular = 0xFF4040C0;
    r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(quad));
    EXPECT_EQ(canvas.Raw(1, 1), specular ? 0xC0C0FFu : 0x808080u);
  }
}

TEST(Shading, TextureBlendCombinesTexelAndColour) {
  const Argb texel[] = {0x80FF8040};
  // With a single texel there is no second colour for filtering to mix in, so the results can be
  // compared exactly.
  const Texture texture(1, 1, texel);
  struct Case {
    TextureBlend blend;
    Argb expected;
  };
  // Vertex colour 0xFF808080 (half grey, opaque).
  const Case cases[] = {
      {TextureBlend::Modulate, 0x80804020},
      {TextureBlend::Decal, 0x80FF8040},
      {TextureBlend::Add, 0x80FFFFC0},
  };
  // Modulate multiplies as fractions of 255: green is 128 * 128 / 255 = 64 = 0x40. Add clamps red
  // and green at 0xFF and gives blue 0x40 + 0x80 = 0xC0, but its alpha is not a sum: it stays at
  // the texel's 0x80, the product with the opaque vertex alpha.
  for (const Case& c : cases) {
    Canvas canvas(2, 2, ColorFormat::Argb8888);
    Renderer r;
    Bind(r, canvas);
    r.SetTexture(&texture);
    r.States().textureBlend = c.blend;
    const auto quad = Quad(0, 0, 2, 2, 0xFF808080);
    r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(quad));
    EXPECT_EQ(canvas.At(1, 1), c.expected) << static_cast<int>(c.blend);
  }
}

TEST(Shading, BlendModesMixWithTheTarget) {
  struct Case {
    BlendMode mode;
    Argb source, destination, expected;
  };
  // Alpha is mixed with the same weights as the colours. With source alpha 128 / 255 = 0.502 the
  // result's alpha is 128 * 0.502 + 255 * 0.498 = 191 = 0xBF. Additive sums alpha too, 0x10 + 0x20
  // = 0x30, and red 0x80 + 0xA0 stops at 0xFF.
  const Case cases[] = {
      {BlendMode::Opaque, 0x40FF0000, 0xFF0000FF, 0x40FF0000},
      {BlendMode::Alpha, 0x80FF0000, 0xFF0000FF, 0xBF80007F},   // half and half
      {BlendMode::Alpha, 0x00FF0000, 0xFF0000FF, 0xFF0000FF},   // fully transparent
      {BlendMode::Alpha, 0xFFFF0000, 0xFF0000FF, 0xFFFF0000},   // fully opaque
      {BlendMode::Additive, 0x10800000, 0x20A00010, 0x30FF0010},  // saturates
  };
  for (const Case& c : cases) {
    Canvas canvas(2, 2, ColorFormat::Argb8888);
    Renderer r;
    Bind(r, canvas);
    // The clear puts the destination colour in place, so it has to come before the draw.
    r.ClearColor(c.destination);
    r.States().blend = c.mode;
    const auto quad = Quad(0, 0, 2, 2, c.source);
    r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(quad));
    const Argb got = canvas.At(1, 1);
    // Channels are compared one by one, since a difference of 1 in a high byte would be huge in
    // the packed value.
    for (const int shift : {0, 8, 16, 24})
      EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((c.expected >> shift) & 0xFF), 1)
          << "mode " << static_cast<int>(c.mode) << " channel " << shift;
  }
}

// Transparent faces over an opaque one, through the depth buffer: the
// opaque face hides what is behind it, the blended one shows it through.
TEST(Shading, TransparentFaceShowsTheFaceBehind) {
  Canvas canvas(4, 4, ColorFormat::Xrgb8888);
  DepthCanvas depth(4, 4, DepthFormat::Depth16);
  Renderer r;
  Bind(r, canvas);
  r.SetDepthTarget(&depth.target);
  // DepthCanvas memory starts at 0, the nearest depth. Clearing to 1, the farthest, lets the face
  // at 0.8 through.
  r.ClearDepth(1);
  r.States().depthTest = true;
  const auto back = Quad(0, 0, 4, 4, 0xFF0000FF, 0.8f);
  r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(back));
  r.States().blend = BlendMode::Alpha;
  // The blended face is still tested against the depth buffer but leaves no depth behind, so it
  // would not hide a face drawn later between it and the back one.
  r.States().depthWrite = false;
  // Covers columns 0 and 1 only, so (3, 0) keeps the pure blue of the back face. Where the two
  // overlap, red is 255 * 128 / 255 = 128 and blue keeps the remaining 127.
  const auto front = Quad(0, 0, 2, 4, 0x80FF0000, 0.2f);
  r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(front));
  EXPECT_NEAR(static_cast<int>(canvas.Red(0, 0)), 128, 1);
  EXPECT_NEAR(static_cast<int>(BlueOf(canvas.At(0, 0))), 127, 1);
  EXPECT_EQ(canvas.Raw(3, 0), 0x0000FFu);
}

}  // namespace
}  // namespace raster::testing
