// The renderer's other ways to the same pixels: several threads sharing a
// draw in bands of rows, and the pixel stages built for AVX2. Each scene is
// drawn by every configuration into its own target, and every byte of colour
// and depth must agree with one thread on baseline stages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "raster_test_support.h"

namespace raster::testing {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Random faces of any size in screen space, reaching past every edge of the
// target and crossing each other in depth.
std::vector<ScreenVertex> ScreenFaces(int width, int height, int count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<ScreenVertex> out;
  for (int i = 0; i < count; ++i) {
    const float size = i % 7 == 0 ? 0.6f : 0.05f;
    const float cx = unit(random) * 1.2f - 0.1f, cy = unit(random) * 1.2f - 0.1f;
    for (int k = 0; k < 3; ++k) {
      ScreenVertex v;
      v.x = (cx + (unit(random) - 0.5f) * size) * static_cast<float>(width);
      v.y = (cy + (unit(random) - 0.5f) * size) * static_cast<float>(height);
      v.z = unit(random);
      v.rhw = 0.5f + unit(random);
      v.diffuse = MakeArgb(static_cast<std::uint32_t>(unit(random) * 255), random() & 255, random() & 255,
                           random() & 255);
      v.specular = MakeArgb(random() & 255, random() & 63, random() & 63, random() & 63);
      v.u = unit(random) * 3 - 1;
      v.v = unit(random) * 3 - 1;
      out.push_back(v);
    }
  }
  return out;
}

// A lit sphere of quads, partly behind the near plane and beyond the sides.
struct Sphere {
  std::vector<Vertex> vertices;
  std::vector<std::uint16_t> indices;
};

Sphere MakeSphere(int rings, int sides) {
  Sphere s;
  for (int i = 0; i <= rings; ++i) {
    const float a = kPi * static_cast<float>(i) / static_cast<float>(rings);
    for (int j = 0; j <= sides; ++j) {
      const float b = 2 * kPi * static_cast<float>(j) / static_cast<float>(sides);
      Vertex v;
      v.normal = {std::sin(a) * std::cos(b), std::cos(a), std::sin(a) * std::sin(b)};
      v.position = v.normal;
      v.u = 4 * static_cast<float>(j) / static_cast<float>(sides);
      v.v = 2 * static_cast<float>(i) / static_cast<float>(rings);
      s.vertices.push_back(v);
    }
  }
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < sides; ++j) {
      const auto a = static_cast<std::uint16_t>(i * (sides + 1) + j);
      const auto b = static_cast<std::uint16_t>(a + sides + 1);
      s.indices.insert(s.indices.end(), {a, static_cast<std::uint16_t>(a + 1), b, b,
                                         static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(b + 1)});
    }
  return s;
}

Texture Checker(int size, bool keyed) {
  std::vector<Argb> texels;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      texels.push_back(((x / 4 + y / 4) % 2) != 0 ? MakeArgb(200, 250, 40 + x, 30) : MakeArgb(255, 20, 90, 200 - y));
  Texture t(size, size, texels);
  t.GenerateMipmaps();
  if (keyed) t.SetColorKey(MakeArgb(255, 20, 90, 200));
  return t;
}

struct Config {
  int threads;
  SimdLevel simd;
};

struct Case {
  const char* name;
  int width, height;
  ColorFormat format;
  DepthFormat depth;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SameInEveryConfiguration : public ::testing::TestWithParam<Case> {};

// Draws the scene: screen-space faces under several blend, depth, texture
// and fog states, then a lit, mip-mapped sphere through a viewport that does
// not start at the corner, wireframe and point passes, and a flat-shaded strip.
void DrawScene(Renderer& r, const Case& c, const Texture& texture, const Texture& keyed) {
  r.ClearColor(0xFF102030);
  r.ClearDepth(1);
  const auto faces = ScreenFaces(c.width, c.height, 900, 7);
  const std::span<const ScreenVertex> faceSpan(faces);
  r.States().cull = CullMode::None;
  r.States().lighting = false;
  r.States().specular = true;
  r.States().dither = true;
  r.SetTexture(&texture);
  r.States().magFilter = TextureFilter::Linear;
  r.States().minFilter = TextureFilter::Nearest;
  r.Draw(PrimitiveType::TriangleList, faceSpan.subspan(0, 900));

  r.States().blend = BlendMode::Alpha;
  r.States().depthFunc = CompareFunc::Less;
  r.States().mipFilter = MipFilter::Linear;
  r.States().minFilter = TextureFilter::Linear;
  r.States().addressU = TextureAddress::Mirror;
  r.States().addressV = TextureAddress::Clamp;
  r.SetTexture(&keyed);
  r.SetFog({FogMode::Linear, 0xFF808080, 0, 1, 1});
  r.Draw(PrimitiveType::TriangleList, faceSpan.subspan(900, 900));

  r.States().blend = BlendMode::Additive;
  r.States().depthWrite = false;
  r.States().textureBlend = TextureBlend::Add;
  r.SetTexture(nullptr);
  r.Draw(PrimitiveType::TriangleStrip, faceSpan.subspan(1800, 900));

  // The lit pipeline, clipped by the near plane and the viewport's sides.
  r.States() = RenderStates{};
  r.States().specular = true;
  r.States().magFilter = TextureFilter::Linear;
  r.States().minFilter = TextureFilter::Linear;
  r.States().mipFilter = MipFilter::Nearest;
  r.SetFog({FogMode::Exponential, 0xFF406080, 0, 1, 0.3f});
  r.SetTexture(&texture);
  r.SetViewport({3, 5, c.width - 7, c.height - 9, 0, 1});
  Light sun;
  sun.direction = {-0.3f, -0.5f, 1};
  sun.specular = {1, 1, 1, 1};
  r.SetLight(0, sun);
  Material m;
  m.specular = {0.6f, 0.6f, 0.6f, 1};
  m.power = 12;
  r.SetMaterial(m);
  r.SetAmbient({0.2f, 0.2f, 0.2f, 1});
  r.SetTransform(TransformKind::View, Matrix::LookAtLH({0.3f, 0.2f, -1.6f}, {0, 0, 0}, {0, 1, 0}));
  r.SetTransform(TransformKind::Projection,
                 Matrix::PerspectiveFovLH(kPi / 2.5f, static_cast<float>(c.width) / static_cast<float>(c.height),
                                          0.9f, 3));
  const Sphere sphere = MakeSphere(40, 56);
  r.Draw(PrimitiveType::TriangleList, std::span<const Vertex>(sphere.vertices),
         std::span<const std::uint16_t>(sphere.indices));
  r.SetTransform(TransformKind::World, Matrix::Translation(0.5f, 0.1f, 0.6f));
  r.States().fill = FillMode::Wireframe;
  r.Draw(PrimitiveType::TriangleList, std::span<const Vertex>(sphere.vertices),
         std::span<const std::uint16_t>(sphere.indices));
  r.SetTransform(TransformKind::World, Matrix::Translation(-0.6f, -0.2f, 0.4f));
  r.States().fill = FillMode::Point;
  r.Draw(PrimitiveType::TriangleList, std::span<const Vertex>(sphere.vertices),
         std::span<const std::uint16_t>(sphere.indices));
  r.States().fill = FillMode::Solid;
  r.States().shade = ShadeMode::Flat;
  r.SetTransform(TransformKind::World, Matrix::Translation(0.1f, -0.5f, 1.2f));
  r.Draw(PrimitiveType::TriangleStrip, std::span<const Vertex>(sphere.vertices));
}

TEST_P(SameInEveryConfiguration, ColourAndDepthAgreeByteForByte) {
  const Case& c = GetParam();
  const Texture texture = Checker(64, false), keyed = Checker(32, true);
  const Config configs[] = {{1, SimdLevel::Baseline}, {1, SimdLevel::Widest}, {3, SimdLevel::Baseline},
                            {7, SimdLevel::Widest}, {16, SimdLevel::Widest}};
  std::vector<std::uint8_t> firstColor, firstDepth;
  for (const Config& config : configs) {
    SCOPED_TRACE(::testing::Message() << config.threads << " threads, "
                                      << (config.simd == SimdLevel::Baseline ? "baseline" : "widest"));
    Canvas canvas(c.width, c.height, c.format);
    DepthCanvas depth(c.width, c.height, c.depth);
    Renderer r;
    r.SetThreadCount(config.threads);
    r.SetSimdLevel(config.simd);
    ASSERT_TRUE(r.SetColorTarget(canvas.target));
    ASSERT_TRUE(r.SetDepthTarget(&depth.target));
    DrawScene(r, c, texture, keyed);
    EXPECT_TRUE(canvas.PaddingIntact());
    if (firstColor.empty()) {
      firstColor = canvas.memory;
      firstDepth = depth.memory;
      continue;
    }
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.target.pitch) +
                               static_cast<std::size_t>(x * canvas.bytesPerPixel);
        if (std::memcmp(&firstColor[at], &canvas.memory[at], static_cast<std::size_t>(canvas.bytesPerPixel)) != 0) {
          if (differing++ == 0) firstX = x, firstY = y;
        }
      }
    EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << ")";
    EXPECT_TRUE(firstDepth == depth.memory);
  }
  // The scene drew something of every kind, not just the clear colour.
  int cleared = 0;
  Canvas reference(c.width, c.height, c.format);
  reference.memory = firstColor;
  const Argb clear = reference.At(0, 0);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) cleared += reference.At(x, y) == clear;
  EXPECT_LT(cleared, c.width * c.height / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SameInEveryConfiguration,
    ::testing::Values(Case{"Odd32", 333, 217, ColorFormat::Xrgb8888, DepthFormat::Depth24},
                      Case{"Tall565", 97, 611, ColorFormat::Rgb565, DepthFormat::Depth16},
                      Case{"Wide1555", 517, 70, ColorFormat::Argb1555, DepthFormat::Depth32},
                      Case{"Rgb888", 160, 129, ColorFormat::Rgb888, DepthFormat::Depth24}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The wider stages take rows of eight neighbouring pixels at once. Two faces
// sloping opposite ways in depth over rows of 21 (runs of eight inside a row
// and across the end of one) must give, under every comparison and for each
// depth format and 32-bit colour format, the baseline's bytes, the top byte
// of 24-bit depth words included.
TEST(WideStages, EveryComparisonGivesTheBaselineBytes) {
  if (!Renderer::HasWideSimd()) GTEST_SKIP() << "no wider stages on this processor";
  const CompareFunc funcs[] = {CompareFunc::Never,   CompareFunc::Less,     CompareFunc::Equal,
                               CompareFunc::LessEqual, CompareFunc::Greater, CompareFunc::NotEqual,
                               CompareFunc::GreaterEqual, CompareFunc::Always};
  auto sloped = [](Argb color, float left, float right) {
    auto quad = Quad(0, 0, 21, 5, color);
    for (ScreenVertex& v : quad) v.z = v.x == 0 ? left : right;
    return quad;
  };
  const auto first = sloped(0xFF3060C0, 0.2f, 0.8f), second = sloped(0x80C08040, 0.8f, 0.2f);
  for (const ColorFormat format : {ColorFormat::Xrgb8888, ColorFormat::Argb8888})
    for (const DepthFormat depthFormat : {DepthFormat::Depth16, DepthFormat::Depth24, DepthFormat::Depth32})
      for (const CompareFunc func : funcs) {
        SCOPED_TRACE(::testing::Message() << "format " << static_cast<int>(format) << ", depth bits "
                                          << DepthBits(depthFormat) << ", func " << static_cast<int>(func));
        std::vector<std::uint8_t> colors[2], depths[2];
        for (const SimdLevel simd : {SimdLevel::Baseline, SimdLevel::Widest}) {
          Canvas canvas(21, 5, format);
          DepthCanvas depth(21, 5, depthFormat);
          std::fill(depth.memory.begin(), depth.memory.end(), 0xAB);
          Renderer r;
          r.SetSimdLevel(simd);
          Bind(r, canvas);
          r.SetDepthTarget(&depth.target);
          r.States().depthTest = true;
          r.States().depthFunc = CompareFunc::Always;
          r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(first));
          r.States().depthFunc = func;
          r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(second));
          EXPECT_TRUE(canvas.PaddingIntact());
          colors[simd == SimdLevel::Widest] = canvas.memory;
          depths[simd == SimdLevel::Widest] = depth.memory;
        }
        EXPECT_TRUE(colors[0] == colors[1]);
        EXPECT_TRUE(depths[0] == depths[1]);
      }
}

// The wider samplers take eight look-ups at a time, fall back to one at a
// time for levels that are no power of two, for groups of eight that want
// different mip levels and for the last few of a batch. Every filter,
// mip filter, addressing of u and v and colour key, on a square, a narrow
// and an odd-sized texture, must give the baseline's pixels; the faces are
// small and large (batches of every length), their texture coordinates
// reach far outside 0..1 and shrink the texture by different amounts.
TEST(WideStages, EverySamplerGivesTheBaselinePixels) {
  if (!Renderer::HasWideSimd()) GTEST_SKIP() << "no wider stages on this processor";
  constexpr int kWidth = 71, kHeight = 53;
  auto faces = ScreenFaces(kWidth, kHeight, 160, 23);
  const float stretch[] = {1, 5, 19};
  for (std::size_t i = 0; i < faces.size(); ++i) {
    faces[i].u *= stretch[i / 3 % 3];
    faces[i].v *= stretch[i / 9 % 3];
  }
  auto texture = [](int width, int height) {
    std::vector<Argb> texels;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        texels.push_back((x / 3 + y / 2) % 3 == 0 ? MakeArgb(255, 20, 90, 200)
                                                  : MakeArgb(90 + x, 7 * x & 255, 11 * y & 255, 60 + y));
    Texture t(width, height, texels);
    t.GenerateMipmaps();
    t.SetColorKey(MakeArgb(255, 20, 90, 200));
    return t;
  };
  const Texture textures[] = {texture(32, 32), texture(64, 8), texture(24, 40)};
  const TextureFilter filters[] = {TextureFilter::Nearest, TextureFilter::Linear};
  const MipFilter mips[] = {MipFilter::None, MipFilter::Nearest, MipFilter::Linear};
  const TextureAddress addresses[] = {TextureAddress::Wrap, TextureAddress::Mirror, TextureAddress::Clamp};
  for (const Texture& t : textures)
    for (const TextureFilter mag : filters)
      for (const TextureFilter min : filters)
        for (const MipFilter mip : mips)
          for (const TextureAddress u : addresses)
            for (const TextureAddress v : addresses)
              for (const bool keyed : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << "texture " << t.Level(0).width << "x" << t.Level(0).height << ", mag "
                             << static_cast<int>(mag) << ", min " << static_cast<int>(min) << ", mip "
                             << static_cast<int>(mip) << ", u " << static_cast<int>(u) << ", v "
                             << static_cast<int>(v) << (keyed ? ", keyed" : ""));
                std::vector<std::uint8_t> colors[2];
                for (const SimdLevel simd : {SimdLevel::Baseline, SimdLevel::Widest}) {
                  Canvas canvas(kWidth, kHeight, ColorFormat::Xrgb8888);
                  Renderer r;
                  r.SetSimdLevel(simd);
                  Bind(r, canvas);
                  r.SetTexture(&t);
                  r.States().magFilter = mag;
                  r.States().minFilter = min;
                  r.States().mipFilter = mip;
                  r.States().addressU = u;
                  r.States().addressV = v;
                  r.States().colorKey = keyed;
                  r.States().textureBlend = TextureBlend::Decal;
                  r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(faces));
                  colors[simd == SimdLevel::Widest] = canvas.memory;
                }
                ASSERT_TRUE(colors[0] == colors[1]);
              }
}

// A renderer's pool starts, serves many draws and a change of its size, and
// ends with the renderer; one thread again draws the same.
TEST(WorkerThreads, ChangingTheCountKeepsThePicture) {
  Canvas a(200, 300, ColorFormat::Xrgb8888), b(200, 300, ColorFormat::Xrgb8888);
  const auto faces = ScreenFaces(200, 300, 600, 11);
  Renderer threaded, single;
  single.SetThreadCount(1);
  for (Renderer* r : {&threaded, &single}) {
    r->SetColorTarget(r == &threaded ? a.target : b.target);
    r->States().cull = CullMode::None;
    r->States().depthTest = false;
    r->States().blend = BlendMode::Additive;
  }
  for (int round = 0; round < 20; ++round) {
    threaded.SetThreadCount(2 + round % 5);
    EXPECT_EQ(threaded.ThreadCount(), 2 + round % 5);
    threaded.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(faces));
    single.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(faces));
  }
  EXPECT_TRUE(a.memory == b.memory);
}

}  // namespace
}  // namespace raster::testing
