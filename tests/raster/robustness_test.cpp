// Whatever the input (huge, infinite or NaN coordinates, degenerate faces,
// indices past the end) and whatever the states, drawing stays inside the
// target: no byte outside the pixels of the viewport changes.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "raster_test_support.h"

namespace raster::testing {
namespace {

// Draws 400 rounds of random geometry under random states and checks after each round that nothing
// outside the viewport changed. A single Chaos with a fixed seed feeds every choice in sequence,
// so a failing round comes back when the same build runs again, and adding or removing one pick
// changes everything after it. Each round makes new targets and a new renderer, picks states,
// texture, fog and light, draws one of three vertex kinds, then scans the row padding and every
// pixel.
class Chaos {
 public:
  explicit Chaos(unsigned seed) : random_(seed) {}

  float Coordinate(float scale) {
    // Four cases in 24, one in six, give NaN, infinity or a huge value, and one gives an exact 0.
    // The other 19 spread over -2 * scale to 3 * scale, five times the width of 0 to scale, so
    // shapes often cross the target's edges or miss it.
    switch (Pick(24)) {
      case 0: return std::numeric_limits<float>::quiet_NaN();
      case 1: return std::numeric_limits<float>::infinity();
      case 2: return -1e30f;
      case 3: return 1e30f;
      case 4: return 0;
      default: return std::uniform_real_distribution<float>(-2 * scale, 3 * scale)(random_);
    }
  }
  // Both bounds of the distribution are inclusive, so the result is 0 to n - 1, and n must be at
  // least 1.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  Argb Color() { return static_cast<Argb>(random_()); }

 private:
  std::mt19937 random_;
};

TEST(Robustness, RandomInputNeverWritesOutsideTheViewport) {
  constexpr int kWidth = 23, kHeight = 17;
  const Argb paletteEntries[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00};
  // Each canvas keeps a pointer to this table, so it has to outlive the rounds. It is passed for
  // every format, though only some rounds pick the palette one.
  const NearestColorTable palette(paletteEntries);
  const ColorFormat formats[] = {ColorFormat::Rgb555,   ColorFormat::Argb1555, ColorFormat::Rgb565,
                                 ColorFormat::Rgb888,   ColorFormat::Xrgb8888, ColorFormat::Argb8888,
                                 ColorFormat::Xbgr8888, ColorFormat::Palette8};
  const DepthFormat depths[] = {DepthFormat::Depth16, DepthFormat::Depth24, DepthFormat::Depth32};
  // The sides 5 and 3 are not powers of two, and all 15 texels have the key's red, green and blue.
  Texture keyed(5, 3, std::vector<Argb>(15, 0xFF00FF00));
  keyed.SetColorKey(0x00FF00);
  Texture mipped(8, 8, std::vector<Argb>(64, 0x80FF8000));
  mipped.GenerateMipmaps();
  const Texture* textures[] = {nullptr, &keyed, &mipped};

  Chaos chaos(2024);
  int roundsThatDrew = 0;
  for (int round = 0; round < 400; ++round) {
    // The arguments of Pick must match the lengths of the two arrays, 8 and 3. The canvas starts
    // with pixels at 0 and padding at 0xCD, which the checks after drawing rely on.
    Canvas canvas(kWidth, kHeight, formats[chaos.Pick(8)], &palette);
    DepthCanvas depth(kWidth, kHeight, depths[chaos.Pick(3)]);
    Renderer r;
    ASSERT_TRUE(r.SetColorTarget(canvas.target));
    r.SetDepthTarget(&depth.target);
    // Covers columns 2 to 16 and rows 3 to 13 of the 23 x 17 target, which leaves a margin on all
    // four sides where a stray write shows up.
    const Viewport viewport{2, 3, 15, 11, 0.1f, 0.9f};
    r.SetViewport(viewport);
    RenderStates& s = r.States();
    s.fill = static_cast<FillMode>(chaos.Pick(3));
    s.shade = static_cast<ShadeMode>(chaos.Pick(2));
    s.cull = static_cast<CullMode>(chaos.Pick(3));
    s.depthTest = chaos.Pick(2);
    s.depthFunc = static_cast<CompareFunc>(chaos.Pick(8));
    s.blend = static_cast<BlendMode>(chaos.Pick(3));
    s.specular = chaos.Pick(2);
    s.dither = chaos.Pick(2);
    s.magFilter = static_cast<TextureFilter>(chaos.Pick(2));
    s.minFilter = static_cast<TextureFilter>(chaos.Pick(2));
    s.mipFilter = static_cast<MipFilter>(chaos.Pick(3));
    s.addressU = static_cast<TextureAddress>(chaos.Pick(3));
    s.addressV = static_cast<TextureAddress>(chaos.Pick(3));
    s.textureBlend = static_cast<TextureBlend>(chaos.Pick(3));
    r.SetTexture(textures[chaos.Pick(3)]);
    if (chaos.Pick(2)) r.SetFog({static_cast<FogMode>(chaos.Pick(4)), chaos.Color(), 1, 5, 0.3f});
    r.SetTransform(TransformKind::Projection, Matrix::PerspectiveFovLH(1, 1.3f, 0.5f, 10));
    Light light;
    light.type = static_cast<LightType>(chaos.Pick(4));
    light.position = {chaos.Coordinate(3), chaos.Coordinate(3), chaos.Coordinate(3)};
    light.theta = 0.5f, light.phi = 1.0f;
    r.SetLight(0, light);

    const PrimitiveType type = static_cast<PrimitiveType>(chaos.Pick(6));
    std::vector<std::uint16_t> indices;
    // Makes 0 to 29 indices between 0 and 13. There are 12 vertices, so 12 and 13 point past the
    // end, and the count is often not a whole number of primitives.
    for (int i = 0, n = chaos.Pick(30); i < n; ++i) indices.push_back(static_cast<std::uint16_t>(chaos.Pick(14)));
    switch (chaos.Pick(3)) {
      case 0: {
        std::vector<ScreenVertex> v(12);
        for (ScreenVertex& p : v) {
          // The order in which function arguments are evaluated is up to the compiler, so the same
          // seed can give different vertices in another build.
          p = At(chaos.Coordinate(kWidth), chaos.Coordinate(kHeight), chaos.Color(), chaos.Coordinate(1));
          p.rhw = chaos.Coordinate(1);
          p.u = chaos.Coordinate(4), p.v = chaos.Coordinate(4);
          p.specular = chaos.Color();
        }
        r.Draw(type, std::span<const ScreenVertex>(v), std::span<const std::uint16_t>(indices));
        // The same vertices are drawn again without indices, so both paths meet the same bad
        // values.
        r.Draw(type, std::span<const ScreenVertex>(v));
        break;
      }
      case 1: {
        std::vector<LitVertex> v(12);
        for (LitVertex& p : v) {
          p.position = {chaos.Coordinate(3), chaos.Coordinate(3), chaos.Coordinate(6)};
          p.diffuse = chaos.Color(), p.specular = chaos.Color();
          p.u = chaos.Coordinate(4), p.v = chaos.Coordinate(4);
        }
        r.Draw(type, std::span<const LitVertex>(v), std::span<const std::uint16_t>(indices));
        break;
      }
      default: {
        std::vector<Vertex> v(12);
        for (Vertex& p : v) {
          p.position = {chaos.Coordinate(3), chaos.Coordinate(3), chaos.Coordinate(6)};
          p.normal = {chaos.Coordinate(1), chaos.Coordinate(1), chaos.Coordinate(1)};
          p.u = chaos.Coordinate(4), p.v = chaos.Coordinate(4);
        }
        r.Draw(type, std::span<const Vertex>(v));
        break;
      }
    }
    // The assertions stop the test at the first bad round, and the message gives its number.
    ASSERT_TRUE(canvas.PaddingIntact()) << "round " << round;
    bool drew = false;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool inViewport = x >= viewport.x && x < viewport.x + viewport.width && y >= viewport.y &&
                                y < viewport.y + viewport.height;
        if (inViewport) {
          // A pixel counts as drawn only if its stored value is not 0, so a round that draws pure
          // black may not be counted.
          drew = drew || canvas.Raw(x, y) != 0;
        } else {
          ASSERT_EQ(canvas.Raw(x, y), 0u) << "round " << round << " at " << x << "," << y;
          ASSERT_EQ(depth.Raw(x, y), 0u) << "round " << round << " at " << x << "," << y;
        }
      }
    roundsThatDrew += drew;
  }
  // The chaos still draws often enough for the check to mean something.
  EXPECT_GT(roundsThatDrew, 40);
}

}  // namespace
}  // namespace raster::testing
