// The bitmap stereo modes: interlaced, over/under, left/right and the
// colour anaglyph, composed into the frame pixel by pixel.
#include "presenter_fixture.h"

namespace presenter_test {
namespace {

class StereoModesTest : public PresenterTest {
 protected:
  void SetUp() override {
    PresenterTest::SetUp();
    FillPatterns();
  }
};

// ---- Interlaced -------------------------------------------------------------------

TEST_F(StereoModesTest, InterlacedPutsLeftRowsOnEvenLinesAndRightRowsOnOddLines) {
  Activate(1);
  EXPECT_TRUE(Stereo().Active());
  for (int y : {0, 1, 2, 3, 98, 99, 148, 149}) {
    for (int x : {0, 77, 199}) {
      const Pixel expected = y % 2 == 0 ? LeftAt(x, y / 2) : RightAt(x, y / 2);
      EXPECT_EQ(Describe(FrameAt(x, y)), Describe(expected)) << "at " << x << ", " << y;
    }
  }
  EXPECT_EQ(Describe(SeenAt(10, 11)), Describe(RightAt(10, 5)));
}

TEST_F(StereoModesTest, InterlacedFromImagesOfAnotherFormat) {
  Stereo().LeftBitmap->SetPixelFormat(pf24bit);
  Activate(1);
  EXPECT_EQ(Describe(FrameAt(77, 98)), Describe(LeftAt(77, 49)));
  EXPECT_EQ(Describe(FrameAt(77, 99)), Describe(RightAt(77, 49)));
}

TEST_F(StereoModesTest, InterlacedWithSaveSizeYTakesEverySecondRow) {
  Stereo().SetSaveSizeY(true);
  Activate(1);
  for (int y : {0, 1, 2, 3, 148, 149}) {
    const Pixel expected = y % 2 == 0 ? LeftAt(5, y) : RightAt(5, y - 1);
    EXPECT_EQ(Describe(FrameAt(5, y)), Describe(expected)) << "line " << y;
  }
}

TEST_F(StereoModesTest, InterlacedWithoutSaveSizeXStretchesTheRowsTwiceAsWide) {
  Stereo().SetSaveSizeX(false);
  Activate(1);
  EXPECT_EQ(Describe(FrameAt(121, 4)), Describe(LeftAt(60, 2)));
  EXPECT_EQ(Describe(FrameAt(121, 5)), Describe(RightAt(60, 2)));
}

TEST_F(StereoModesTest, InterlacedRowsOfAnOddTopStartOnTheEvenLineAbove) {
  // With SaveSizeY the target is not scaled, so the offset of 7 lines makes
  // an odd top.
  Stereo().SetSaveSizeY(true);
  Stereo().SetLeftDy(7);
  Stereo().SetRightDy(7);
  Activate(1);
  EXPECT_EQ(Describe(FrameAt(3, 6)), Describe(LeftAt(3, 0)));
  EXPECT_EQ(Describe(FrameAt(3, 8)), Describe(LeftAt(3, 2)));
  EXPECT_EQ(Describe(FrameAt(3, 7)), Describe(RightAt(3, 0)));
  EXPECT_EQ(Describe(FrameAt(3, 9)), Describe(RightAt(3, 2)));
  EXPECT_EQ(FrameAt(3, 4), PixelOf(kOwnerColor));
  EXPECT_EQ(FrameAt(3, 5), PixelOf(kOwnerColor));
}

TEST_F(StereoModesTest, InterlacedIconsKeepTheirParityAndTransparency) {
  TBitmap left, right;
  MakeIcon(&left, 8, 0x00FF00);
  MakeIcon(&right, 8, 0x0000FF);
  Control().SetIconLeft(&left);
  Control().SetIconRight(&right);
  Control().SetShowIcon(true);
  Activate(1);
  // Icons are drawn with ky 2: icon rows 0, 2, 4, 6 on lines 0, 2, 4, 6.
  EXPECT_EQ(FrameAt(4, 0), 0x00FF00u);
  EXPECT_EQ(FrameAt(4, 1), 0x0000FFu);
  EXPECT_EQ(FrameAt(4, 6), 0x00FF00u);
  EXPECT_EQ(Describe(FrameAt(4, 8)), Describe(LeftAt(4, 4)));
  // Each row is transparent in the colour of its leftmost pixel.
  EXPECT_EQ(Describe(FrameAt(0, 2)), Describe(LeftAt(0, 1)));
}

// The frame is filled only outside the band where both eyes' lines
// alternate; a pixel of the band that no line covered would keep what the
// frame held before. A marker no pass writes finds such pixels.
TEST_F(StereoModesTest, InterlacedFramesKeepNothingOfTheFrameBefore) {
  struct Case {
    int leftDx, leftDy, rightDx, rightDy;
    bool saveSizeX, saveSizeY;
  };
  const Case cases[] = {
      {0, 0, 0, 0, true, false},         {0, 7, 0, 0, true, true},        {0, 0, 0, 7, true, true},
      {30, 0, -1950, 0, true, false},    {0, -1480, 0, 0, true, false},   {0, 0, 0, -1460, true, true},
      {-10, 3, 5, -2, false, false},     {0, 40, 0, 41, true, true},      {0, 0, 0, 0, false, true},
  };
  constexpr Pixel kMarker = 0x00123456;  // bit 22 clear: not a pattern pixel
  static_assert(kMarker != PixelOf(kOwnerColor));
  Activate(1);
  TBitmap* frame = Stereo().FrameBitmap();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offsets " << c.leftDx << ", " << c.leftDy << ", " << c.rightDx << ", "
                                    << c.rightDy << ", save size " << c.saveSizeX << c.saveSizeY);
    Stereo().SetSaveSizeX(c.saveSizeX);
    Stereo().SetSaveSizeY(c.saveSizeY);
    Stereo().SetLeftDx(c.leftDx);
    Stereo().SetLeftDy(c.leftDy);
    Stereo().SetRightDx(c.rightDx);
    Stereo().SetRightDy(c.rightDy);
    FillSolid(frame, kMarker);
    Stereo().Update(nullptr);
    int stale = 0;
    for (int y = 0; y < frame->Height(); ++y)
      for (int x = 0; x < frame->Width(); ++x)
        if (FrameAt(x, y) == kMarker && stale++ == 0) ADD_FAILURE() << "first stale pixel at " << x << ", " << y;
    EXPECT_EQ(stale, 0);
  }
}

// ---- Over/Under -----------------------------------------------------------------------

TEST_F(StereoModesTest, OverUnderPutsLeftOnTopAndRightBelow) {
  Activate(2);
  EXPECT_EQ(Describe(FrameAt(10, 0)), Describe(LeftAt(10, 0)));
  EXPECT_EQ(Describe(FrameAt(10, 74)), Describe(LeftAt(10, 74)));
  EXPECT_EQ(Describe(FrameAt(10, 75)), Describe(RightAt(10, 0)));
  EXPECT_EQ(Describe(FrameAt(199, 149)), Describe(RightAt(199, 74)));
}

TEST_F(StereoModesTest, OverUnderWithoutSaveSizeXStretchesTheLeftPartOfTheSource) {
  Stereo().SetSaveSizeX(false);
  Stereo().SetLeftDx(-10);
  Activate(2);
  // SL = (10, 0, 210, 75) becomes the source (10, 0, 105, 75).
  EXPECT_EQ(Describe(FrameAt(0, 0)), Describe(LeftAt(10, 0)));
  EXPECT_EQ(Describe(FrameAt(198, 5)), Describe(LeftAt(10 + 198 * 95 / 200, 5)));
}

TEST_F(StereoModesTest, OverUnderWithSaveSizeYSqueezesTwiceTheHeight) {
  Stereo().SetSaveSizeY(true);
  Activate(2);
  EXPECT_EQ(Describe(FrameAt(3, 20)), Describe(LeftAt(3, 40)));
  EXPECT_EQ(Describe(FrameAt(3, 95)), Describe(RightAt(3, 40)));
}

TEST_F(StereoModesTest, OverUnderLeavesTheOwnerColourWhereTheSqueezedSourceEnds) {
  Stereo().SetSaveSizeY(true);
  Stereo().SetLeftDy(-1400);
  Activate(2);
  // Only the bottom edge is scaled: the source rows 1400..2950 fill the
  // 75 lines of the top half, so a line takes every 20th or 21st row, and
  // from line 5 on the image has ended.
  EXPECT_EQ(Describe(FrameAt(5, 0)), Describe(LeftAt(5, 1410)));
  EXPECT_EQ(Describe(FrameAt(5, 1)), Describe(LeftAt(5, 1430)));
  EXPECT_EQ(FrameAt(5, 10), PixelOf(kOwnerColor));
  EXPECT_EQ(FrameAt(5, 74), PixelOf(kOwnerColor));
  EXPECT_EQ(Describe(FrameAt(5, 80)), Describe(RightAt(5, 10)));
}

TEST_F(StereoModesTest, LeftRightLeavesTheOwnerColourWhereTheShiftedSourceEnds) {
  Stereo().SetEyesDx(20);  // the right source moves 68 columns
  Stereo().SetRightDx(-1900);
  Activate(5);
  // SR = (1900, 0, 2000, 150) moved to (1968, ...): 32 columns of source.
  EXPECT_EQ(Describe(FrameAt(101, 5)), Describe(RightAt(1968, 5)));
  EXPECT_EQ(Describe(FrameAt(132, 5)), Describe(RightAt(1999, 5)));
  EXPECT_EQ(FrameAt(140, 5), PixelOf(kOwnerColor));
}

TEST_F(StereoModesTest, OverUnderIcons) {
  TBitmap left, right;
  MakeIcon(&left, 8, 0x00FF00);
  MakeIcon(&right, 8, 0x0000FF);
  Control().SetIconLeft(&left);
  Control().SetIconRight(&right);
  Control().SetShowIcon(true);
  Control().SetAlignment(taRightJustify);
  Activate(2);
  // P = (200 - 8, 150 - 8 - 75).
  EXPECT_EQ(FrameAt(195, 70), 0x00FF00u);
  EXPECT_EQ(FrameAt(195, 145), 0x0000FFu);
}

// ---- Left/Right --------------------------------------------------------------------------

TEST_F(StereoModesTest, LeftRightWithoutShiftWhenHalfTheWidthIsWithinTheEyeDistance) {
  // 104 pixels of eye distance, half the width is 100.
  Activate(5);
  EXPECT_EQ(Describe(FrameAt(0, 5)), Describe(LeftAt(0, 5)));
  EXPECT_EQ(Describe(FrameAt(99, 5)), Describe(LeftAt(99, 5)));
  EXPECT_EQ(FrameAt(100, 5), PixelOf(kOwnerColor));
  EXPECT_EQ(Describe(FrameAt(101, 5)), Describe(RightAt(0, 5)));
  EXPECT_EQ(Describe(FrameAt(199, 5)), Describe(RightAt(98, 5)));
}

TEST_F(StereoModesTest, LeftRightShiftsTheRightSourceByTheEyeDistance) {
  Stereo().SetEyesDx(20);  // 32 pixels
  Activate(5);
  EXPECT_EQ(Stereo().EyesDxPixels(), 32);
  // The right source is moved by 100 - 32 = 68.
  EXPECT_EQ(Describe(FrameAt(101, 5)), Describe(RightAt(68, 5)));
  EXPECT_EQ(Describe(FrameAt(150, 9)), Describe(RightAt(117, 9)));
}

TEST_F(StereoModesTest, LeftRightWithReversedGlassesSwapsTheHalves) {
  SteerGlasses().reversed = true;
  Stereo().SetEyesDx(20);
  Activate(5);
  EXPECT_EQ(Describe(FrameAt(7, 5)), Describe(RightAt(7, 5)));
  EXPECT_EQ(Describe(FrameAt(101, 5)), Describe(LeftAt(68, 5)));
}

TEST_F(StereoModesTest, LeftRightIconsSwapWithTheGlasses) {
  TBitmap left, right;
  MakeIcon(&left, 8, 0x00FF00);
  MakeIcon(&right, 8, 0x0000FF);
  Control().SetIconLeft(&left);
  Control().SetIconRight(&right);
  Control().SetShowIcon(true);
  Activate(5);
  EXPECT_EQ(FrameAt(3, 3), 0x00FF00u);
  EXPECT_EQ(FrameAt(104, 3), 0x0000FFu);
  SteerGlasses().reversed = true;
  Stereo().Update(nullptr);
  EXPECT_EQ(FrameAt(3, 3), 0x0000FFu);
  EXPECT_EQ(FrameAt(104, 3), 0x00FF00u);
}

// ---- Blue/Red ------------------------------------------------------------------------------

class AnaglyphTest : public StereoModesTest {
 protected:
  static constexpr Pixel kAqua = PixelOf(0xFFFF00);
  static constexpr Pixel kRed = PixelOf(0x0000FF);
};

TEST_F(AnaglyphTest, MergesEachEyeFilteredByItsColour) {
  Activate(4);
  for (int x : {0, 50, 199}) {
    for (int y : {0, 77, 149}) {
      EXPECT_EQ(FrameAt(x, y), (LeftAt(x, y) & kAqua) | (RightAt(x, y) & kRed)) << "at " << x << ", " << y;
    }
  }
  EXPECT_EQ(FrameAt(250, 10), PixelOf(kOwnerColor));
  EXPECT_EQ(FrameAt(10, 300), PixelOf(kOwnerColor));
}

// Eye images of another format take the canvas operations' path; the
// frame is the same.
TEST_F(AnaglyphTest, EyeImagesOfAnotherFormatGiveTheSameFrame) {
  Stereo().LeftBitmap->SetPixelFormat(pf24bit);
  Stereo().RightBitmap->SetPixelFormat(pf24bit);
  Stereo().SetLeftDx(10);
  Activate(4);
  EXPECT_EQ(FrameAt(5, 30), RightAt(5, 30) & kRed);
  EXPECT_EQ(FrameAt(150, 60), (LeftAt(140, 60) & kAqua) | (RightAt(150, 60) & kRed));
  EXPECT_EQ(FrameAt(250, 10), PixelOf(kOwnerColor));
}

TEST_F(AnaglyphTest, WhereOnlyOneEyeLandsOnlyItsColourShows) {
  Stereo().SetLeftDx(10);
  Stereo().SetRightDy(20);
  Activate(4);
  // Columns 0..9: only the right image (rows from 20 on).
  EXPECT_EQ(FrameAt(5, 30), RightAt(5, 10) & kRed);
  // Rows 0..19 from column 10: only the left image.
  EXPECT_EQ(FrameAt(15, 5), LeftAt(5, 5) & kAqua);
  // Covered by neither: the owner's colour.
  EXPECT_EQ(FrameAt(5, 5), PixelOf(kOwnerColor));
  EXPECT_EQ(FrameAt(150, 60), (LeftAt(140, 60) & kAqua) | (RightAt(150, 40) & kRed));
}

TEST_F(AnaglyphTest, ReversedGlassesSwapTheColours) {
  SteerGlasses().reversed = true;
  Activate(4);
  EXPECT_EQ(FrameAt(33, 44), (LeftAt(33, 44) & kRed) | (RightAt(33, 44) & kAqua));
}

TEST_F(AnaglyphTest, IconsAreTintedByTheirEyesColour) {
  TBitmap left, right;
  MakeIcon(&left, 8, 0x00FF00);   // green: aqua keeps it
  MakeIcon(&right, 8, 0xFFFFFF);  // white: red keeps red
  Control().SetIconLeft(&left);
  Control().SetIconRight(&right);
  Control().SetShowIcon(true);
  Activate(4);
  EXPECT_EQ(FrameAt(3, 3), 0x00FF00u | kRed);
  // The left icon's transparent pixel shows the filtered left image; the
  // right icon is drawn opaque, its black pixel included.
  EXPECT_EQ(FrameAt(0, 7), LeftAt(0, 7) & kAqua);

  SteerGlasses().reversed = true;
  Stereo().Update(nullptr);
  // Green AND red is black, the left icon's transparent colour, so the
  // filtered left image shows through it; white AND aqua is aqua.
  EXPECT_EQ(FrameAt(3, 3), (LeftAt(3, 3) & kRed) | kAqua);
}

TEST_F(AnaglyphTest, OtherColoursFilterTheSameWay) {
  Stereo().SetColorLeft(0x00FF00);  // green
  Stereo().SetColorRight(0xFF0000);  // blue
  Activate(4);
  EXPECT_EQ(FrameAt(9, 9), (LeftAt(9, 9) & 0x00FF00u) | (RightAt(9, 9) & 0x0000FFu));
}

}  // namespace
}  // namespace presenter_test
