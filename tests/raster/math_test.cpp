// Matrices in the row-vector, left-handed convention.
#include <gtest/gtest.h>

#include <numbers>

#include <raster/math.h>

namespace raster {
namespace {

// Checks the matrix builders and vector helpers by sending hand-picked points through them and
// comparing the results with values worked out by hand. Vector results go through ExpectNear,
// which allows 1e-5 per component and labels a failure with the case's name. The tests share no
// state, so they can run in any order.
constexpr float kPi = std::numbers::pi_v<float>;

void ExpectNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

TEST(Math, TransformsApplyLeftToRight) {
  // The left factor acts first: x = 1 is scaled to 2, then moved to 3. The other order would give
  // (1 + 1) * 2 = 4.
  const Matrix m = Matrix::Scaling(2, 2, 2) * Matrix::Translation(1, 0, 0);
  ExpectNear(TransformCoord({1, 1, 1}, m), {3, 2, 2}, "scale then translate");
  ExpectNear(TransformDirection({1, 1, 1}, m), {2, 2, 2}, "directions ignore translation");
}

TEST(Math, RotationsAreLeftHanded) {
  ExpectNear(TransformCoord({1, 0, 0}, Matrix::RotationY(kPi / 2)), {0, 0, -1}, "x about y");
  ExpectNear(TransformCoord({0, 1, 0}, Matrix::RotationX(kPi / 2)), {0, 0, 1}, "y about x");
  ExpectNear(TransformCoord({1, 0, 0}, Matrix::RotationZ(kPi / 2)), {0, 1, 0}, "x about z");
}

TEST(Math, LookAtPutsTheTargetOnThePositiveZAxis) {
  const Matrix view = Matrix::LookAtLH({1, 2, 3}, {1, 2, 10}, {0, 1, 0});
  ExpectNear(TransformCoord({1, 2, 3}, view), {0, 0, 0}, "eye");
  ExpectNear(TransformCoord({1, 2, 10}, view), {0, 0, 7}, "target");
  ExpectNear(TransformCoord({2, 2, 3}, view), {1, 0, 0}, "right");
  // Right is up x forward = (0, 1, 0) x (1, 0, 0) = (0, 0, -1), so world -z must come out as view
  // +x.
  const Matrix side = Matrix::LookAtLH({0, 0, 0}, {5, 0, 0}, {0, 1, 0});
  ExpectNear(TransformCoord({5, 0, 0}, side), {0, 0, 5}, "looking along +x");
  ExpectNear(TransformCoord({0, 0, -1}, side), {1, 0, 0}, "-z is to the right");
}

TEST(Math, PerspectiveMapsNearToZeroAndFarToOne) {
  const Matrix p = Matrix::PerspectiveFovLH(kPi / 2, 2, 1, 100);
  EXPECT_NEAR(TransformCoord({0, 0, 1}, p).z, 0, 1e-6f);
  EXPECT_NEAR(TransformCoord({0, 0, 100}, p).z, 1, 1e-6f);
  // Before the divide, w carries the view depth unchanged.
  EXPECT_NEAR(TransformPoint({0, 0, 7}, p).w, 7, 1e-6f);
  // The edge of a 90 degree vertical field of view, and half that
  // horizontally for aspect 2.
  ExpectNear(TransformCoord({0, 5, 5}, p), {0, 1, TransformCoord({0, 0, 5}, p).z}, "top edge");
  // At depth 5 the half height is 5 * tan 45 = 5 and the half width 2 * 5 = 10.
  EXPECT_NEAR(TransformCoord({10, 0, 5}, p).x, 1, 1e-6f);
}

TEST(Math, InverseUndoesAMatrix) {
  const Matrix m = Matrix::RotationX(0.3f) * Matrix::Scaling(2, 3, 4) * Matrix::Translation(5, -6, 7);
  const Matrix product = m * Inverse(m);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(product.m[i][j], i == j ? 1 : 0, 1e-5f);
  // A zero scale in y makes the determinant 0, and the fallback is exactly the identity.
  Matrix singular = Matrix::Scaling(1, 0, 1);
  EXPECT_EQ(Inverse(singular), Matrix::Identity());
  // Dividing by the zero length would give NaN, which fails any EXPECT_NEAR.
  ExpectNear(Normalize({0, 0, 0}), {0, 0, 0}, "zero stays zero");
  ExpectNear(Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1}, "x cross y");
}

}  // namespace
}  // namespace raster
