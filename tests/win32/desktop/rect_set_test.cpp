/*
 * Runs one set of pixels through union, difference, intersection and shift, checking its area and
 * membership after the steps, each of which builds on the last.
 */
#include "../../../platform/win32/desktop/rect_set.h"

#include <gtest/gtest.h>

namespace {

using win32::RectSet;

TEST(RectSetTest, UnionsDifferencesAndIntersectionsKeepTheRightPixels) {
  RectSet set(RECT{0, 0, 10, 10});
  set.Add(RECT{5, 5, 15, 15});
  EXPECT_EQ(set.Area(), 100 + 100 - 25) << "overlaps are counted once";
  set.Subtract(RECT{2, 2, 4, 4});
  EXPECT_EQ(set.Area(), 175 - 4);
  EXPECT_FALSE(set.Contains(POINT{3, 3}));
  EXPECT_TRUE(set.Contains(POINT{14, 14}));
  // Right and bottom are exclusive: the last pixel held is (14, 14), the bounds end at 15.
  const RECT b = set.Bounds();
  EXPECT_EQ(b.right, 15);
  EXPECT_EQ(b.bottom, 15);

  RectSet other(RECT{8, 0, 20, 20});
  set.Intersect(other);
  EXPECT_EQ(set.Area(), 2 * 5 + 7 * 10) << "columns 8-9 of rows 0-4, then columns 8-14 of rows 5-14";
  // The leftmost column is now 8, so this shift brings it to 0.
  set.Offset(-8, 0);
  EXPECT_TRUE(set.Contains(POINT{0, 0}));
  set.Subtract(RECT{-100, -100, 100, 100});
  EXPECT_TRUE(set.IsEmpty());
}

}  // namespace
