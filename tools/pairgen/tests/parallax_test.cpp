// The pair shows depth: each object's parallax between the eyes follows its
// distance, growing with nearness.
#include <gtest/gtest.h>

#include <map>

#include "pairgen/renderer.h"

namespace {

using pairgen::Eye;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Centroid {
  double x = 0;
  long pixels = 0;
};

Centroid CentroidOf(const pairgen::EyeImage& image, int object) {
  Centroid c;
  double sum = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.ObjectAt(x, y) == object) {
        sum += x + 0.5;
        ++c.pixels;
      }
  if (c.pixels) c.x = sum / c.pixels;
  return c;
}

// Both eyes rendered once for the whole suite.
class StereoPairParallax : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scene = new pairgen::Scene(pairgen::Scene::Standard());
    left = new pairgen::EyeImage(pairgen::RenderEye(*scene, rig, Eye::Left, kWidth, kHeight));
    right = new pairgen::EyeImage(pairgen::RenderEye(*scene, rig, Eye::Right, kWidth, kHeight));
  }
  static void TearDownTestSuite() {
    delete left;
    delete right;
    delete scene;
  }

  // Measured parallax of an object: how far right it sits in the left image
  // compared with the right image.
  static double MeasuredParallax(const std::string& name) {
    const int object = scene->Find(name);
    EXPECT_GE(object, 0) << name;
    const Centroid l = CentroidOf(*left, object), r = CentroidOf(*right, object);
    EXPECT_GT(l.pixels, 100) << name << " is hardly visible in the left image";
    EXPECT_GT(r.pixels, 100) << name << " is hardly visible in the right image";
    return l.x - r.x;
  }

  // What two pinhole cameras make of the object's centre.
  static double ProjectedParallax(const std::string& name) {
    const pairgen::Vec3 anchor = scene->Objects()[static_cast<std::size_t>(scene->Find(name))].Anchor();
    const auto l = pairgen::EyeCamera(rig, Eye::Left, kWidth, kHeight).Project(anchor);
    const auto r = pairgen::EyeCamera(rig, Eye::Right, kWidth, kHeight).Project(anchor);
    return l->x - r->x;
  }

  static inline pairgen::StereoRig rig;
  static inline pairgen::Scene* scene = nullptr;
  static inline pairgen::EyeImage* left = nullptr;
  static inline pairgen::EyeImage* right = nullptr;
};

TEST_F(StereoPairParallax, GrowsWithNearness) {
  const double nearSphere = MeasuredParallax("near red sphere");
  const double midSphere = MeasuredParallax("mid green sphere");
  const double farSphere = MeasuredParallax("far blue sphere");
  EXPECT_GT(nearSphere, midSphere);
  EXPECT_GT(midSphere, farSphere);
  // Nearer than the convergence distance stands out of the screen (crossed
  // parallax), farther lies behind it.
  EXPECT_GT(nearSphere, 2.0);
  EXPECT_LT(midSphere, -1.0);
}

TEST_F(StereoPairParallax, FollowsTheTwoCameraProjectionOfEachObject) {
  for (const char* name : {"near red sphere", "yellow box", "mid green sphere", "far blue sphere"}) {
    SCOPED_TRACE(name);
    EXPECT_NEAR(MeasuredParallax(name), ProjectedParallax(name), 0.75);
  }
}

TEST_F(StereoPairParallax, TheoryMatchesTheDepthFormula) {
  // focal * baseline * (1/z - 1/convergence) for a point on the axis at depth z:
  // the rig's pitch tilts the axis, so take points along the tilted axis.
  const pairgen::EyeCamera l(rig, Eye::Left, kWidth, kHeight), r(rig, Eye::Right, kWidth, kHeight);
  const double pitch = rig.pitchDegrees * 3.14159265358979 / 180;
  for (double depth : {1.5, 4.0, 10.0, 30.0}) {
    const pairgen::Vec3 point = rig.centre + pairgen::Vec3{0, std::sin(pitch), std::cos(pitch)} * depth;
    const double expected = l.Focal() * rig.baseline * (1 / depth - 1 / rig.convergence);
    EXPECT_NEAR(l.Project(point)->x - r.Project(point)->x, expected, 1e-9) << depth;
  }
}

TEST_F(StereoPairParallax, EyesSeeTheSameObjectsDifferently) {
  // Not one image shifted: the near sphere moves against the far one.
  long differing = 0;
  for (std::size_t i = 0; i < left->pixels.size(); ++i) differing += left->pixels[i] != right->pixels[i];
  EXPECT_GT(differing, static_cast<long>(left->pixels.size() / 10));
}

TEST_F(StereoPairParallax, SceneHasSkyWallAndFloorAtTheBack) {
  std::map<std::string, long> seen;
  for (int object : left->objects) seen[object < 0 ? "sky" : scene->Objects()[object].name]++;
  for (const char* name : {"sky", "wall", "floor", "far purple box"}) EXPECT_GT(seen[name], 100) << name;
}

}  // namespace
