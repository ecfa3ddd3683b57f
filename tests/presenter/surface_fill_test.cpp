// Fills on the page-flipping surfaces, the fill value of a colour in each
// surface format, and presenting on 16-bit and palette screens.
#include "presenter_fixture.h"

#include <win32/gdi.h>
#include <win32/palette.h>

namespace presenter_test {
namespace {

// Checks which pixels a fill changes and which raw value it writes, by comparing surface pixels
// with the pattern images or with known values. The 16-bit and palette fixtures choose their
// screen depth before the common set-up runs. This one keeps the default depth, then paints the
// patterns and turns stereo output on, so its tests start with surfaces ready to fill.
class SurfaceFillTest : public PresenterTest {
 protected:
  void SetUp() override {
    PresenterTest::SetUp();
    FillPatterns();
    Activate(3);
    // A fatal failure here makes gtest skip the test body, so the tests below can rely on stereo
    // output being on.
    ASSERT_TRUE(Stereo().Active());
  }
};

TEST_F(SurfaceFillTest, ClearingShownSurfacesFollowsTheEyeOffsets) {
  Stereo().SetLeftDx(10);
  TRect area{0, 0, 50, 40};
  Stereo().Clear(0, 1, &area);
  // The area within the left image moved by 10, mapped back onto the
  // surface: columns 0..39.
  EXPECT_EQ(SurfaceAt(Stereo().LeftShown(), 0, 0), PixelOf(kOwnerColor));
  EXPECT_EQ(SurfaceAt(Stereo().LeftShown(), 39, 39), PixelOf(kOwnerColor));
  EXPECT_EQ(Describe(SurfaceAt(Stereo().LeftShown(), 40, 5)), Describe(LeftAt(40, 5)));
  EXPECT_EQ(Describe(SurfaceAt(Stereo().RightShown(), 0, 0)), Describe(RightAt(0, 0)));
}

TEST_F(SurfaceFillTest, ClearingPagesFillsBothWithinTheArea) {
  TRect area{5, 6, 25, 26};
  Stereo().Clear(-1, 2, &area);
  EXPECT_EQ(SurfaceAt(Stereo().LeftPage(), 5, 6), PixelOf(kOwnerColor));
  EXPECT_EQ(SurfaceAt(Stereo().RightPage(), 24, 25), PixelOf(kOwnerColor));
  // Right and bottom are exclusive: the area covers columns 5..24 and rows 6..25, so column 25
  // still holds the pattern.
  EXPECT_EQ(Describe(SurfaceAt(Stereo().RightPage(), 25, 25)), Describe(RightAt(25, 25)));
}

TEST_F(SurfaceFillTest, ClearingASurfaceFillsItWhole) {
  Stereo().Clear(Stereo().RightPage(), nullptr);
  EXPECT_EQ(SurfaceAt(Stereo().RightPage(), 895, 607), PixelOf(kOwnerColor));
  Stereo().Clear(static_cast<IDirectDrawSurface4*>(nullptr), nullptr);  // nothing to fill
}

TEST_F(SurfaceFillTest, FillMaskOfA32BitSurfaceIsTheRgbValue) {
  // A TColor keeps red in its low byte, so 0x0000FF is red and becomes 0xFF0000, while 0x800080
  // reads the same in either order.
  EXPECT_EQ(Stereo().GetFillMask(Stereo().LeftPage(), 0x0000FF), 0xFF0000u);
  EXPECT_EQ(Stereo().GetFillMask(Stereo().LeftPage(), 0x800080), 0x800080u);
  EXPECT_EQ(Stereo().GetFillMask(nullptr, 0x0000FF), 0u);
}

class SixteenBitScreenTest : public PresenterTest {
 protected:
  void SetUp() override {
    bitsPerPixel_ = 16;
    PresenterTest::SetUp();
  }
};

TEST_F(SixteenBitScreenTest, FillMaskPacksTheColourIntoFiveSixFive) {
  FillPatterns();
  Activate(3);
  ASSERT_TRUE(Stereo().Active());
  EXPECT_EQ(Stereo().GetFillMask(Stereo().LeftPage(), 0xFFFFFF), 0xFFFFu);
  // Red takes the top five bits, 0xF800, and green the middle six, 0x07E0.
  EXPECT_EQ(Stereo().GetFillMask(Stereo().LeftPage(), 0x0000FF), 0xF800u);
  EXPECT_EQ(Stereo().GetFillMask(Stereo().LeftPage(), 0x00FF00), 0x07E0u);
}

class PaletteScreenTest : public PresenterTest {
 protected:
  void SetUp() override {
    bitsPerPixel_ = 8;
    PresenterTest::SetUp();
  }
};

TEST_F(PaletteScreenTest, FillMaskIsTheNearestEntryOfTheOwnersPalette) {
  Activate(3);
  ASSERT_TRUE(Stereo().Active());
  ASSERT_NE(Control().GetPalette(), nullptr);
  for (TColor color : {TColor{0x0000FF}, TColor{0xFFFFFF}, TColor{0x123456}}) {
    EXPECT_EQ(Stereo().GetFillMask(Stereo().LeftPage(), color),
              GetNearestPaletteIndex(Control().GetPalette(), color));
  }
}

TEST_F(PaletteScreenTest, TheCursorIsDrawnColourSplitAndErasedByRedrawingTheFrame) {
  FillSolid(Stereo().LeftBitmap, 0x000000);
  Stereo().SetCursorColor(0xFFFFFF);
  Stereo().Update(nullptr);
  Stereo().DrawCursor(50, 40, true);
  // The inactive mono view draws only the left cursor; the empty right
  // rectangle leaves the screen alone.
  bool sawCursor = false;
  // The frame is black, entry 0, so a non-zero pixel near (50, 40) can only come from the cursor.
  for (int y = 40; y < 60 && !sawCursor; ++y)
    for (int x = 50; x < 70 && !sawCursor; ++x) sawCursor = SeenAt(x, y) != 0;
  EXPECT_TRUE(sawCursor);
  // Drawing the cursor elsewhere must first restore the frame at the old place, so the same block
  // is black again.
  Stereo().DrawCursor(150, 120, false);
  for (int y = 40; y < 60; ++y)
    for (int x = 50; x < 70; ++x) ASSERT_EQ(SeenAt(x, y), 0u) << x << ", " << y;
}

}  // namespace
}  // namespace presenter_test
