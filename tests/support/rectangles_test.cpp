/*
 * Checks the rectangle helpers: building, intersecting, comparing, subtracting, moving and scaling
 * a TRect. Edges are half-open, so the right and bottom edges lie outside and rectangles that
 * merely touch share nothing. A wrapper makes results printable and comparable, and it relies on
 * IsEqual, which has a test of its own against plain values. Subtraction is checked twice over the
 * same cases, once against exact pieces and once point by point against the intersection.
 */
#include <support/service3d.h>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Lets gtest print and compare rectangles.
struct Rect {
  // Wrapped instead of giving TRect itself these operators, which keeps them local to the tests.
  TRect r;
  friend bool operator==(const Rect& a, const Rect& b) { return IsEqual(a.r, b.r); }
  friend std::ostream& operator<<(std::ostream& os, const Rect& x) {
    return os << "{" << x.r.left << "," << x.r.top << "," << x.r.right << "," << x.r.bottom << "}";
  }
};
Rect R(int l, int t, int r, int b) { return {TRect{l, t, r, b}}; }
Rect R(TRect r) { return {r}; }

TEST(Rectangles, NewCopiesOrBuilds) {
  EXPECT_EQ(R(New(TRect{1, 2, 3, 4})), R(1, 2, 3, 4));
  EXPECT_EQ(R(New(-1, -2, 5, 6)), R(-1, -2, 5, 6));
}

struct AndCase {
  TRect a, b, expected;
};
class AndTest : public ::testing::TestWithParam<AndCase> {};

// An intersection without area comes back as all zeros, not as an inverted or zero-width rectangle
// at the place where the two meet.
TEST_P(AndTest, Intersects) {
  EXPECT_EQ(R(And(GetParam().a, GetParam().b)), R(GetParam().expected));
  EXPECT_EQ(R(And(GetParam().b, GetParam().a)), R(GetParam().expected)) << "And is symmetric";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AndTest,
    ::testing::Values(AndCase{{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}},
                      AndCase{{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
                      AndCase{{-10, -10, 0, 0}, {-5, -20, 5, -5}, {-5, -10, 0, -5}},
                      // Touching edges do not intersect.
                      AndCase{{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}},
                      AndCase{{0, 0, 10, 10}, {0, 10, 10, 20}, {0, 0, 0, 0}},
                      AndCase{{0, 0, 10, 10}, {30, 30, 40, 40}, {0, 0, 0, 0}},
                      // An empty rectangle meets nothing, even inside another.
                      AndCase{{0, 0, 10, 10}, {5, 5, 5, 8}, {0, 0, 0, 0}}));

// A 10 by 20 rectangle differs from a 20 by 10 one although their areas match.
TEST(Rectangles, SizeEqualityIgnoresPosition) {
  EXPECT_TRUE(IsSizeEqual({0, 0, 10, 20}, {5, 5, 15, 25}));
  EXPECT_FALSE(IsSizeEqual({0, 0, 10, 20}, {0, 0, 20, 10}));
  EXPECT_FALSE(IsSizeEqual({0, 0, 10, 20}, {0, 0, 10, 21}));
}

TEST(Rectangles, EqualityNeedsAllFourEdges) {
  EXPECT_TRUE(IsEqual({1, 2, 3, 4}, {1, 2, 3, 4}));
  const TRect base{1, 2, 3, 4};
  // Changes one edge at a time, so a comparison that skips an edge fails with that edge's index.
  for (int edge = 0; edge < 4; ++edge) {
    TRect other = base;
    (&other.left)[edge] += 1;
    EXPECT_FALSE(IsEqual(base, other)) << "edge " << edge;
  }
}

struct SubCase {
  const char* name;
  TRect a, b;
  // Listed in the order Sub writes them: left, top, right, bottom, with those that would be empty
  // left out.
  std::vector<TRect> pieces;
};
class SubTest : public ::testing::TestWithParam<SubCase> {};

TEST_P(SubTest, GivesThePiecesInOrder) {
  // Room for four pieces, one per side of the hole, which is the most the cases give.
  RECT out[4];
  const int count = Sub(GetParam().a, GetParam().b, out);
  // Fatal on purpose: the loop below indexes the expected pieces by this count.
  ASSERT_EQ(count, static_cast<int>(GetParam().pieces.size()));
  for (int i = 0; i < count; ++i) EXPECT_EQ(R(out[i]), R(GetParam().pieces[i])) << "piece " << i;
}

// When the two overlap, every point of `a` is in the intersection or in a
// piece, never in both, and no piece reaches outside `a`.
TEST_P(SubTest, PiecesAndIntersectionCoverA) {
  const TRect a = GetParam().a;
  RECT out[4];
  const int count = Sub(a, GetParam().b, out);
  const TRect i = And(a, GetParam().b);
  // All zeros is how And says that the rectangles miss each other; Sub then gives no pieces, so
  // the coverage rule does not apply.
  if (IsEqual(i, TRect{0, 0, 0, 0})) {
    EXPECT_EQ(count, 0) << "rectangles that miss each other have no pieces";
    return;
  }
  auto inside = [](const TRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
  // Starts and ends two units beyond `a`, so that a piece reaching outside is seen.
  for (int y = a.top - 2; y < a.bottom + 2; ++y)
    for (int x = a.left - 2; x < a.right + 2; ++x) {
      bool inPiece = false;
      // Asks whether some piece holds the point, not how many do, because pieces may overlap each
      // other.
      for (int p = 0; p < count; ++p) inPiece = inPiece || inside(out[p], x, y);
      if (!inside(a, x, y)) {
        EXPECT_FALSE(inPiece) << "piece leaves a at " << x << "," << y;
      } else {
        // For two booleans, being unequal means exactly one is true: the point is in a piece or in
        // the intersection, not both.
        EXPECT_NE(inPiece, inside(i, x, y)) << "at " << x << "," << y;
      }
    }
}

// In "Inside" the left piece takes the full height and the top piece the full width, so they
// overlap in {0,0,3,4}. The right piece starts below the top one at y = 4, and the bottom piece
// fills just the gap from x = 3 to 6. Code that draws the pieces therefore touches that corner
// twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubTest,
    ::testing::Values(
        SubCase{"Inside", {0, 0, 10, 10}, {3, 4, 6, 7},
                {{0, 0, 3, 10}, {0, 0, 10, 4}, {6, 4, 10, 10}, {3, 7, 6, 10}}},
        SubCase{"Covering", {2, 2, 8, 8}, {0, 0, 10, 10}, {}},
        SubCase{"Equal", {2, 2, 8, 8}, {2, 2, 8, 8}, {}},
        SubCase{"RightHalf", {0, 0, 10, 10}, {5, 0, 10, 10}, {{0, 0, 5, 10}}},
        SubCase{"LeftHalf", {0, 0, 10, 10}, {-5, 0, 5, 10}, {{5, 0, 10, 10}}},
        SubCase{"TopBand", {0, 0, 10, 10}, {-1, -1, 11, 3}, {{0, 3, 10, 10}}},
        SubCase{"BottomRightCorner", {0, 0, 10, 10}, {6, 6, 20, 20}, {{0, 0, 6, 10}, {0, 0, 10, 6}}},
        SubCase{"TopLeftCorner", {0, 0, 10, 10}, {-5, -5, 4, 4}, {{4, 0, 10, 10}, {0, 4, 4, 10}}},
        // Disjoint rectangles have no pieces (not `a` itself).
        SubCase{"Disjoint", {0, 0, 10, 10}, {20, 20, 30, 30}, {}},
        SubCase{"Touching", {0, 0, 10, 10}, {10, 0, 20, 10}, {}}),
    [](const auto& info) { return info.param.name; });

// The first offset goes to left and right, the second to top and bottom; the point overload takes
// them as x and y.
TEST(Rectangles, MoveShiftsAllEdges) {
  EXPECT_EQ(R(Move(TRect{1, 2, 3, 4}, 10, -20)), R(11, -18, 13, -16));
  const TPoint p{-1, 5};
  EXPECT_EQ(R(Move(TRect{1, 2, 3, 4}, p)), R(0, 7, 2, 9));
}

struct ScaleCase {
  TRect r;
  double sx, sy;
  TRect expected;
};
class ScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// Edges are scaled and cut one by one, so a size need not scale exactly: 7 and 9 times 0.25 are
// 1.75 and 2.25, giving 1 and 2. A negative factor does not reorder the edges: 1 and 3 become -1
// and -3, which leaves left greater than right.
TEST_P(ScaleTest, TruncatesTowardZero) {
  EXPECT_EQ(R(Scale(GetParam().r, GetParam().sx, GetParam().sy)), R(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaleTest,
                         ::testing::Values(ScaleCase{{1, 1, 3, 3}, 0.5, 0.5, {0, 0, 1, 1}},
                                           ScaleCase{{10, 20, 30, 40}, 2.0, 0.5, {20, 10, 60, 20}},
                                           // Toward zero, not down: -1.5 becomes -1.
                                           ScaleCase{{-3, -3, 3, 3}, 0.5, 0.5, {-1, -1, 1, 1}},
                                           ScaleCase{{1, 2, 3, 4}, -1.0, 1.0, {-1, 2, -3, 4}},
                                           ScaleCase{{7, 7, 9, 9}, 0.25, 0.999, {1, 6, 2, 8}},
                                           // Beyond the 32-bit range the edges saturate.
                                           ScaleCase{{0, 0, 0x40000000, 1}, 4.0, 1.0, {0, 0, 0x7FFFFFFF, 1}}));

}  // namespace
