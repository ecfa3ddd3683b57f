// Per-vertex lighting against its formula, light type by light type, and
// the lit colours reaching the pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "raster_test_support.h"

namespace raster::testing {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A white, purely diffuse material lit by one white light, at the origin
// facing up (+y), seen from above.
struct LightCase {
  const char* name;
  Light light;
  float expected;  // diffuse intensity, the same in r, g and b
};

Light Make(LightType type, Vec3 position, Vec3 direction) {
  Light l;
  l.type = type;
  l.position = position;
  l.direction = direction;
  l.diffuse = {1, 1, 1, 1};
  return l;
}

LightCase With(LightCase c, void (*tweak)(Light&)) {
  tweak(c.light);
  return c;
}

float DiffuseAt(const Light& light, Vec3 origin = {}) {
  LightingSetup setup;
  setup.lights = &light;
  setup.lightCount = 1;
  setup.material.ambient = {0, 0, 0, 1};
  LightingPoint p{{0, 0, 0}, {0, 1, 0}, {0, 5, 0}, origin};
  return LightVertex(setup, p).diffuse.r;
}

TEST(Lighting, EachLightTypeFollowsItsFormula) {
  const float cos60 = 0.5f;
  const LightCase cases[] = {
      {"directional straight down", Make(LightType::Directional, {}, {0, -1, 0}), 1},
      {"directional at 60 degrees", Make(LightType::Directional, {}, {-std::sin(kPi / 3), -cos60, 0}), cos60},
      {"directional from below", Make(LightType::Directional, {}, {0, 1, 0}), 0},
      {"point overhead, no attenuation", Make(LightType::Point, {0, 2, 0}, {}), 1},
      {"point at 60 degrees", Make(LightType::Point, {2 * std::sin(kPi / 3), 2 * cos60, 0}, {}), cos60},
      With({"point, 1 / (1 + 0.5 d + 0.25 d^2) at d = 2", Make(LightType::Point, {0, 2, 0}, {}), 1.0f / 3},
           [](Light& l) { l.attenuation1 = 0.5f, l.attenuation2 = 0.25f; }),
      With({"point out of range", Make(LightType::Point, {0, 2, 0}, {}), 0}, [](Light& l) { l.range = 1.9f; }),
      With({"spot inside the umbra", Make(LightType::Spot, {0, 2, 0}, {0, -1, 0}), 1},
           [](Light& l) { l.theta = 0.4f, l.phi = 0.8f; }),
      With({"spot outside the penumbra", Make(LightType::Spot, {2, 2, 0}, {0, -1, 0}), 0},
           [](Light& l) { l.theta = 0.4f, l.phi = 0.8f; }),
      // The point is 30 degrees off the axis; umbra 40, penumbra 80 degrees
      // (full cones): ((cos 30 - cos 40) / (cos 20 - cos 40))^2, times N.L = cos 30.
      With({"spot in the penumbra with falloff 2",
            Make(LightType::Spot, {2 * std::sin(kPi / 6), 2 * std::cos(kPi / 6), 0}, {0, -1, 0}),
            std::pow((std::cos(kPi / 6) - std::cos(2 * kPi / 9)) / (std::cos(kPi / 9) - std::cos(2 * kPi / 9)), 2.0f) *
                std::cos(kPi / 6)},
           [](Light& l) { l.theta = 2 * kPi / 9, l.phi = 4 * kPi / 9, l.falloff = 2; }),
  };
  for (const LightCase& c : cases) EXPECT_NEAR(DiffuseAt(c.light), c.expected, 1e-4f) << c.name;
}

TEST(Lighting, ParallelPointShinesFromTheLightTowardsTheObjectOrigin) {
  // The light is straight above the object's origin at (5, 0, 0): the vertex
  // at the world origin is lit as by a light straight above it, and far
  // away it is not dimmed.
  const Light light = Make(LightType::ParallelPoint, {5, 100, 0}, {});
  EXPECT_NEAR(DiffuseAt(light, {5, 0, 0}), 1, 1e-5f);
  const Light slanted = Make(LightType::ParallelPoint, {5 + 100 * std::sqrt(3.0f), 100, 0}, {});
  EXPECT_NEAR(DiffuseAt(slanted, {5, 0, 0}), 0.5f, 1e-4f);
}

TEST(Lighting, MaterialColoursCombine) {
  Light light = Make(LightType::Directional, {}, {0, -1, 0});
  light.diffuse = {0.5f, 1, 1, 1};
  light.ambient = {0.2f, 0.2f, 0.2f, 1};
  light.specular = {1, 1, 1, 1};
  LightingSetup setup;
  setup.lights = &light;
  setup.lightCount = 1;
  setup.material.diffuse = {0.5f, 0.25f, 1, 0.75f};
  setup.material.ambient = {1, 0.5f, 0, 1};
  setup.material.emissive = {0.1f, 0, 0, 1};
  setup.material.specular = {1, 1, 1, 1};
  setup.material.power = 8;
  setup.ambient = {0.1f, 0.1f, 0.1f, 1};
  setup.specular = true;
  // The eye at 45 degrees: H lies 22.5 degrees off the normal.
  const LightingPoint p{{0, 0, 0}, {0, 1, 0}, {3, 3, 0}, {}};
  const LitColors c = LightVertex(setup, p);
  // emissive + ambient_m * (global + light ambient) + diffuse_m * diffuse_l * 1
  EXPECT_NEAR(c.diffuse.r, 0.1f + 1 * (0.1f + 0.2f) + 0.5f * 0.5f, 1e-5f);
  EXPECT_NEAR(c.diffuse.g, 0 + 0.5f * (0.1f + 0.2f) + 0.25f * 1, 1e-5f);
  EXPECT_NEAR(c.diffuse.b, 1.0f, 1e-5f);  // clamped from 1 + ...
  EXPECT_NEAR(c.diffuse.a, 0.75f, 1e-6f);
  EXPECT_NEAR(c.specular.r, std::pow(std::cos(kPi / 8), 8.0f), 1e-4f);

  setup.specular = false;
  EXPECT_EQ(LightVertex(setup, p).specular.r, 0);
}

// A screen-facing triangle with normals towards the camera and a light at
// 60 degrees: every pixel shows the material colour times cos 60 plus the
// ambient part.
TEST(Lighting, LitVerticesColourThePixels) {
  Canvas canvas(16, 16, ColorFormat::Argb8888);
  Renderer r;
  Bind(r, canvas);
  r.States().lighting = true;
  r.SetTransform(TransformKind::View, Matrix::LookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0}));
  r.SetTransform(TransformKind::Projection, Matrix::OrthoLH(2, 2, 1, 10));
  Light light = Make(LightType::Directional, {}, {std::sin(kPi / 3), 0, std::cos(kPi / 3)});
  r.SetLight(0, light);
  Material m;
  m.diffuse = {1, 0.5f, 0.25f, 1};
  m.ambient = {1, 1, 1, 1};
  r.SetMaterial(m);
  r.SetAmbient({0.2f, 0.2f, 0.2f, 1});
  const Vec3 n{0, 0, -1};
  const std::vector<Vertex> tri = {{{-1, -1, 0}, n}, {{-1, 3, 0}, n}, {{3, -1, 0}, n}};
  r.Draw(PrimitiveType::TriangleList, std::span<const Vertex>(tri));
  const ColorF expected{0.2f + 1 * 0.5f, 0.2f + 0.5f * 0.5f, 0.2f + 0.25f * 0.5f, 1};
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{7, 9}, std::pair{15, 15}}) {
    const Argb got = canvas.At(x, y);
    EXPECT_EQ(got, expected.ToArgb()) << x << "," << y;
  }

  // Disabling the light leaves the ambient part.
  r.EnableLight(0, false);
  r.Draw(PrimitiveType::TriangleList, std::span<const Vertex>(tri));
  EXPECT_EQ(canvas.At(7, 9), (ColorF{0.2f, 0.2f, 0.2f, 1}.ToArgb()));
}

}  // namespace
}  // namespace raster::testing
