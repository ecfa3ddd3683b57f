// The vector, colour and quaternion helpers, called directly and through
// the ordinals by which "d3drm.dll" exports them.
#include "rm_fixture.h"

#include <win32/module.h>

#include <cmath>
#include <numbers>

namespace {

// Checks the vector, colour and quaternion helpers against results worked out by hand, then looks
// a sample of them up in the loaded module by name and by ordinal. The vector helpers write to a
// destination and return a pointer, so many checks dereference the call itself. Rotations serve as
// a cross-check: the quaternion tests compare matrices, products and interpolations with rotations
// built directly from an axis and an angle.
constexpr float kTolerance = 1e-5f;

TEST(VectorHelpers, ArithmeticOfTwoVectors) {
  D3DVECTOR a{1, 2, 3}, b{4, -5, 6}, d{};
  EXPECT_THAT(*D3DRMVectorAdd(&d, &a, &b), NearVector(D3DVECTOR{5, -3, 9}, kTolerance));
  EXPECT_THAT(*D3DRMVectorSubtract(&d, &a, &b), NearVector(D3DVECTOR{-3, 7, -3}, kTolerance));
  // Worked by component: 2*6 - 3*(-5) = 27, 3*4 - 1*6 = 6 and 1*(-5) - 2*4 = -13.
  EXPECT_THAT(*D3DRMVectorCrossProduct(&d, &a, &b), NearVector(D3DVECTOR{27, 6, -13}, kTolerance));
  EXPECT_FLOAT_EQ(D3DRMVectorDotProduct(&a, &b), 12);
  EXPECT_THAT(*D3DRMVectorScale(&d, &a, -2), NearVector(D3DVECTOR{-2, -4, -6}, kTolerance));
}

TEST(VectorHelpers, TheDestinationMayBeASource) {
  D3DVECTOR a{1, 0, 0}, b{0, 1, 0};
  // Writing components straight into the destination would fail here: x becomes 0 first, and z =
  // a.x*b.y - a.y*b.x would then give 0 instead of 1.
  D3DRMVectorCrossProduct(&a, &a, &b);
  EXPECT_THAT(a, NearVector(D3DVECTOR{0, 0, 1}, kTolerance));
}

TEST(VectorHelpers, NormalizeAndModulus) {
  D3DVECTOR v{3, 0, 4};
  EXPECT_FLOAT_EQ(D3DRMVectorModulus(&v), 5);
  EXPECT_THAT(*D3DRMVectorNormalize(&v), NearVector(D3DVECTOR{0.6f, 0, 0.8f}, kTolerance));
  D3DVECTOR zero{0, 0, 0};
  // A zero vector has no direction to keep, so the expected result is the unit x axis, not a
  // division by zero.
  EXPECT_THAT(*D3DRMVectorNormalize(&zero), NearVector(D3DVECTOR{1, 0, 0}, kTolerance));
}

TEST(VectorHelpers, ReflectRotateAndRandom) {
  D3DVECTOR ray{1, -1, 0}, normal{0, 1, 0}, d{};
  // The ray's dot product with the normal is -1, so taking away twice that much of the normal
  // turns (1, -1, 0) into (1, 1, 0).
  EXPECT_THAT(*D3DRMVectorReflect(&d, &ray, &normal), NearVector(D3DVECTOR{1, 1, 0}, kTolerance));
  // The axis has length 3 on purpose: only its direction may count, and the rotated vector must
  // keep length 1.
  D3DVECTOR forward{0, 0, 1}, yAxis{0, 3, 0};
  ASSERT_NE(D3DRMVectorRotate(&d, &forward, &yAxis, std::numbers::pi_v<float> / 2), nullptr);
  EXPECT_THAT(d, NearVector(D3DVECTOR{1, 0, 0}, kTolerance));  // +z turns towards +x
  D3DVECTOR zero{0, 0, 0};
  // A zero axis defines no rotation, which the helper reports by returning null.
  EXPECT_EQ(D3DRMVectorRotate(&d, &forward, &zero, 1), nullptr);
  // The direction is random, so only the unit length can be checked, over twenty draws.
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(D3DRMVectorModulus(D3DRMVectorRandom(&d)), 1, kTolerance);
}

TEST(ColorHelpers, PackAndUnpackChannels) {
  // Channels are scaled by 255 and rounded: 0.5 gives 127.5 and so 0x80, 0.25 gives 63.75 and so
  // 0x40. Alpha takes the top byte, then red, green and blue.
  const D3DCOLOR c = D3DRMCreateColorRGBA(1, 0.5f, 0, 0.25f);
  EXPECT_EQ(c, 0x40FF8000u);
  EXPECT_EQ(D3DRMCreateColorRGB(2, -1, 1), 0xFFFF00FFu);  // clamped
  EXPECT_NEAR(D3DRMColorGetRed(c), 1, 1e-6);
  // Unpacking gives back the stored byte, 128/255 or about 0.502, not the 0.5 that was packed.
  EXPECT_NEAR(D3DRMColorGetGreen(c), 128 / 255.0, 1e-6);
  EXPECT_NEAR(D3DRMColorGetBlue(c), 0, 1e-6);
  EXPECT_NEAR(D3DRMColorGetAlpha(c), 64 / 255.0, 1e-6);
}

TEST(QuaternionHelpers, AMatrixFromARotationTurnsLikeVectorRotate) {
  D3DVECTOR axis{1, 1, 0};
  D3DRMQUATERNION q{};
  ASSERT_NE(D3DRMQuaternionFromRotation(&q, &axis, 0.7f), nullptr);
  D3DRMMATRIX4D m;
  D3DRMMatrixFromQuaternion(m, &q);
  D3DVECTOR v{0.2f, -0.4f, 0.9f}, rotated{};
  D3DRMVectorRotate(&rotated, &v, &axis, 0.7f);
  // The vector is a row multiplied from the left, so column j of the matrix gives component j.
  // Swapping the indices would apply the transpose, which turns the other way.
  const D3DVECTOR byMatrix{v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0],
                           v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
                           v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
  EXPECT_THAT(byMatrix, NearVector(rotated, kTolerance));
}

TEST(QuaternionHelpers, MultiplyComposesAndSlerpInterpolates) {
  D3DVECTOR y{0, 1, 0};
  D3DRMQUATERNION a{}, b{}, product{}, expected{}, half{};
  D3DRMQuaternionFromRotation(&a, &y, 0.3f);
  D3DRMQuaternionFromRotation(&b, &y, 0.5f);
  D3DRMQuaternionFromRotation(&expected, &y, 0.8f);
  // Both rotations share the y axis, so their angles simply add: 0.3 + 0.5 = 0.8.
  D3DRMQuaternionMultiply(&product, &a, &b);
  EXPECT_NEAR(product.s, expected.s, kTolerance);
  EXPECT_THAT(product.v, NearVector(expected.v, kTolerance));
  // Halfway between 0.3 and 0.8 lies 0.55. The 0.8 rotation is the end point here, so it must be
  // used before the next line overwrites it.
  D3DRMQuaternionSlerp(&half, &a, &expected, 0.5f);
  D3DRMQuaternionFromRotation(&expected, &y, 0.55f);
  EXPECT_NEAR(half.s, expected.s, kTolerance);
  EXPECT_THAT(half.v, NearVector(expected.v, kTolerance));
}

// ---- Through the module -----------------------------------------------------------

struct Export {
  const char* name;
  WORD ordinal;
};

class ExportedHelper : public ::testing::TestWithParam<Export> {};

TEST_P(ExportedHelper, IsFoundByNameAndByOrdinal) {
  HMODULE module = LoadLibraryA("d3drm.dll");
  ASSERT_NE(module, nullptr);
  FARPROC byName = GetProcAddress(module, GetParam().name);
  EXPECT_NE(byName, nullptr);
  // MAKEINTRESOURCEA puts the ordinal in the low word of a pointer whose other bits are zero,
  // which is how GetProcAddress tells an ordinal from a name.
  EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(GetParam().ordinal)), byName);
  FreeLibrary(module);
}

// Callers that link by ordinal depend on these numbers, so inserting a helper in alphabetical
// order and renumbering the rest would break them.
INSTANTIATE_TEST_SUITE_P(
    AlphabeticalOrdinals, ExportedHelper,
    ::testing::Values(Export{"D3DRMColorGetAlpha", 1}, Export{"D3DRMCreateColorRGB", 5},
                      Export{"D3DRMMatrixFromQuaternion", 7}, Export{"D3DRMQuaternionSlerp", 10},
                      Export{"D3DRMVectorAdd", 11}, Export{"D3DRMVectorCrossProduct", 12},
                      Export{"D3DRMVectorDotProduct", 13}, Export{"D3DRMVectorNormalize", 15},
                      Export{"D3DRMVectorSubtract", 20}, Export{"Direct3DRMCreate", 21}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExportedHelpers, TheSubtractionByOrdinalComputes) {
  HMODULE module = LoadLibraryA("d3drm.dll");
  ASSERT_NE(module, nullptr);
  using Subtract = LPD3DVECTOR (*)(LPD3DVECTOR, LPD3DVECTOR, LPD3DVECTOR);
  auto subtract = reinterpret_cast<Subtract>(GetProcAddress(module, MAKEINTRESOURCEA(20)));
  ASSERT_NE(subtract, nullptr);
  D3DVECTOR a{5, 5, 5}, b{1, 2, 3}, d{};
  // The operands differ, so a swapped subtraction would show as (-4, -3, -2).
  EXPECT_THAT(*subtract(&d, &a, &b), NearVector(D3DVECTOR{4, 3, 2}, kTolerance));
  // The function pointer is valid only while the module is loaded, so the call has to come before
  // this.
  FreeLibrary(module);
}

}  // namespace
