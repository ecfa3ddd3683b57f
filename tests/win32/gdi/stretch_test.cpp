// The stretch mapping: which source pixel each destination pixel shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../../../platform/win32/gdi/blit_engine.h"
#include "gdi_test_support.h"

namespace {

using gdi_test::Canvas;

// `expected[i]` is the source index shown by destination pixel i, so the vector has `count`
// entries.
struct MapCase {
  int count, sourceCount;
  bool mirrored;
  std::vector<int> expected;
};

void PrintTo(const MapCase& c, std::ostream* os) {
  *os << c.count << " from " << c.sourceCount << (c.mirrored ? " mirrored" : "");
}

class StretchMapping : public ::testing::TestWithParam<MapCase> {};

TEST_P(StretchMapping, SamplesThePixelUnderEachCentre) {
  const MapCase& c = GetParam();
  EXPECT_EQ(win32::StretchMap(c.count, c.sourceCount, c.mirrored), c.expected);
}

// Destination pixel i has its centre at (i + 0.5) * sourceCount / count in source units, and a
// centre exactly on a border takes the lower pixel. For 4 from 8 the centres are 1, 3, 5 and 7,
// giving 0, 2, 4, 6. For 5 from 3 they are 0.3, 0.9, 1.5, 2.1 and 2.7, giving 0, 0, 1, 2, 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, StretchMapping,
    ::testing::Values(MapCase{4, 4, false, {0, 1, 2, 3}},              // identity
                      MapCase{4, 8, false, {0, 2, 4, 6}},              // shrink by 2: centres on borders
                      MapCase{3, 9, false, {1, 4, 7}},                 // shrink by 3: the middle pixels
                      MapCase{8, 4, false, {0, 0, 1, 1, 2, 2, 3, 3}},  // enlarge by 2
                      MapCase{3, 2, false, {0, 0, 1}},                 // 1.5x: centres 1/3, 1 (a border), 5/3
                      MapCase{2, 3, false, {0, 2}},                    // 2/3x: centres 0.75, 2.25
                      MapCase{5, 3, false, {0, 0, 1, 2, 2}},           // centres 0.3 .. 2.7
                      MapCase{4, 4, true, {3, 2, 1, 0}},               // mirror
                      MapCase{3, 2, true, {1, 0, 0}},                  // mirrored = plain reversed
                      MapCase{1, 5, false, {2}}));                     // the middle pixel

// Reversing differs from counting source pixels from the far end when centres fall on borders. For
// 4 from 8 the reversed map is 6, 4, 2, 0, whereas counting from the end would give 7, 5, 3, 1.
TEST(StretchMapping, MirrorIsThePlainMapReversed) {
  for (int n = 1; n < 20; ++n)
    for (int m = 1; m < 20; ++m) {
      std::vector<int> plain = win32::StretchMap(n, m, false);
      std::reverse(plain.begin(), plain.end());
      EXPECT_EQ(win32::StretchMap(n, m, true), plain) << n << " from " << m;
    }
}

TEST(StretchMapping, WholeFactorShrinkTakesTheMiddleOfEachGroup) {
  for (int k = 1; k <= 5; ++k)
    for (int n = 1; n < 12; ++n) {
      const std::vector<int> map = win32::StretchMap(n, n * k, false);
      // With an even k the centre falls between two pixels and the lower is taken: for k = 4 and i
      // = 2 the centre is 10, and 2 * 4 + 3 / 2 gives 9.
      for (int i = 0; i < n; ++i) EXPECT_EQ(map[static_cast<std::size_t>(i)], i * k + (k - 1) / 2) << k << " " << n;
    }
}

TEST(StretchMapping, EveryMapIsMonotonicAndInRange) {
  for (int n = 1; n < 40; ++n)
    for (int m = 1; m < 40; ++m) {
      const std::vector<int> map = win32::StretchMap(n, m, false);
      EXPECT_GE(map.front(), 0);
      EXPECT_LT(map.back(), m);
      EXPECT_TRUE(std::is_sorted(map.begin(), map.end()));
      // When not shrinking, neighbouring centres are at most one source pixel apart, so no source
      // pixel may be missed.
      if (n >= m) {
        EXPECT_EQ(std::set<int>(map.begin(), map.end()).size(), static_cast<std::size_t>(m));  // none skipped
      }
    }
}

// A 4 x 1 source with columns 0..3 coloured 10, 20, 30, 40 (red channel).
class StretchBltTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int x = 0; x < 4; ++x) SetPixel(source.dc, x, 0, RGB(10 * (x + 1), 0, 0));
    target.Fill(RGB(0, 0, 99));
  }
  // Reads back the start of the target row as red values, with -1 for pixels still showing the
  // fill. Blue 99 works as the marker because the source colours have no blue.
  std::vector<int> Row(int width) {
    std::vector<int> reds;
    for (int x = 0; x < width; ++x) {
      const COLORREF c = GetPixel(target.dc, x, 0);
      reds.push_back(GetBValue(c) == 99 ? -1 : GetRValue(c));
    }
    return reds;
  }
  Canvas source{4, 1, 32};
  Canvas target{10, 1, 32};
};

TEST_F(StretchBltTest, Enlarges) {
  StretchBlt(target.dc, 0, 0, 8, 1, source.dc, 0, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(Row(10), (std::vector<int>{10, 10, 20, 20, 30, 30, 40, 40, -1, -1}));
}

// The centres 1 and 3 lie on borders, so columns 0 and 2 are shown. The third value read back
// proves that nothing was drawn past the width.
TEST_F(StretchBltTest, Shrinks) {
  StretchBlt(target.dc, 0, 0, 2, 1, source.dc, 0, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(Row(3), (std::vector<int>{10, 30, -1}));
}

TEST_F(StretchBltTest, NegativeDestinationWidthMirrorsLeftOfX) {
  // (x, w) = (6, -4) covers pixels 2..5.
  StretchBlt(target.dc, 6, 0, -4, 1, source.dc, 0, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(Row(8), (std::vector<int>{-1, -1, 40, 30, 20, 10, -1, -1}));
}

// Starting at x = 4 with width -4 the source still covers columns 0-3, only read from right to
// left; column 4 itself is not touched.
TEST_F(StretchBltTest, NegativeSourceWidthMirrorsToo) {
  StretchBlt(target.dc, 0, 0, 4, 1, source.dc, 4, 0, -4, 1, SRCCOPY);
  EXPECT_EQ(Row(5), (std::vector<int>{40, 30, 20, 10, -1}));
}

TEST_F(StretchBltTest, BothNegativeIsNoMirror) {
  StretchBlt(target.dc, 4, 0, -4, 1, source.dc, 4, 0, -4, 1, SRCCOPY);
  EXPECT_EQ(Row(5), (std::vector<int>{10, 20, 30, 40, -1}));
}

// The centres are 1/3, 1, 5/3, 7/3, 3 and 11/3, which select columns 0, 0, 1, 2, 2, 3. The two
// border cases make 10 and 30 the doubled values.
TEST_F(StretchBltTest, NonIntegerFactor) {
  StretchBlt(target.dc, 0, 0, 6, 1, source.dc, 0, 0, 4, 1, SRCCOPY);  // 1.5x
  EXPECT_EQ(Row(7), (std::vector<int>{10, 10, 20, 30, 30, 40, -1}));
}

TEST_F(StretchBltTest, SourceBeyondItsBitmapLeavesTargetPixels) {
  // Source columns -2..5 of a 4-pixel bitmap: only 0..3 exist.
  StretchBlt(target.dc, 0, 0, 8, 1, source.dc, -2, 0, 8, 1, SRCCOPY);
  EXPECT_EQ(Row(8), (std::vector<int>{-1, -1, 10, 20, 30, 40, -1, -1}));
}

// Starting at y = 6 with height -6 the target covers rows 0-5. The plain map 0, 0, 1, 1, 2, 2 is
// reversed, so the last source row, green 150, comes out on top.
TEST(StretchBltRows, VerticalMirrorAndScale) {
  Canvas source(1, 3, 32), target(1, 6, 32);
  for (int y = 0; y < 3; ++y) SetPixel(source.dc, 0, y, RGB(0, 50 * (y + 1), 0));
  StretchBlt(target.dc, 0, 6, 1, -6, source.dc, 0, 0, 1, 3, SRCCOPY);
  const int expected[6] = {150, 150, 100, 100, 50, 50};
  for (int y = 0; y < 6; ++y) EXPECT_EQ(GetGValue(GetPixel(target.dc, 0, y)), expected[y]) << y;
}

}  // namespace
