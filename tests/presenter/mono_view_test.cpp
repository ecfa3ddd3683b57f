// The mono view, the pass framework's geometry and fills, and the settings.
#include "presenter_fixture.h"

#include <vcl/screen.h>

namespace presenter_test {
namespace {

using MonoViewTest = PresenterTest;

// The frame is larger than the 200 x 150 control, so (199, 149) is the last image pixel and column
// 200 or row 150 is already outside.
TEST_F(MonoViewTest, ShowsTheLeftImageOnTheControlAndTheOwnerColourBeyond) {
  FillPatterns();
  Stereo().Update(nullptr);
  EXPECT_EQ(Describe(FrameAt(0, 0)), Describe(LeftAt(0, 0)));
  EXPECT_EQ(Describe(FrameAt(199, 149)), Describe(LeftAt(199, 149)));
  EXPECT_EQ(FrameAt(200, 10), PixelOf(kOwnerColor));
  EXPECT_EQ(FrameAt(10, 150), PixelOf(kOwnerColor));
  // FrameAt reads the composed frame and SeenAt the screen, so this also checks that the frame was
  // shown.
  EXPECT_EQ(Describe(SeenAt(57, 33)), Describe(LeftAt(57, 33)));
}

TEST_F(MonoViewTest, MonoPageOneShowsTheRightImage) {
  FillPatterns();
  // Page 7 reads back as 1. The frame is checked without a call to Update, so the setter has to
  // compose it.
  Stereo().SetMonoPage(7);
  EXPECT_EQ(Stereo().MonoPage(), 1);
  EXPECT_EQ(Describe(FrameAt(12, 34)), Describe(RightAt(12, 34)));
  Stereo().SetMonoPage(0);
  EXPECT_EQ(Stereo().MonoPage(), 0);
  EXPECT_EQ(Describe(FrameAt(12, 34)), Describe(LeftAt(12, 34)));
}

TEST_F(MonoViewTest, ReversedSwapsTheEyes) {
  FillPatterns();
  Stereo().SetReversed(true);
  // The mono page is still 0, so the right image appears here because of the swap alone.
  EXPECT_EQ(Describe(FrameAt(12, 34)), Describe(RightAt(12, 34)));
}

// While interlaced or over/under is selected but not active, the mono view
// previews their vertical stretch (and SaveSizeX's horizontal one).
struct PreviewCase {
  const char* name;
  int mode;
  bool saveSizeX;
  bool saveSizeY;
  // With sy = 2, frame row 97 shows image row 48, and rows 0 and 1 both show row 0.
  int sx, sy;  // frame (x, y) shows image (x / sx, y / sy)
  friend std::ostream& operator<<(std::ostream& os, const PreviewCase& c) { return os << c.name; }
};

class MonoPreviewTest : public PresenterTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(MonoPreviewTest, StretchesTheView) {
  const PreviewCase& c = GetParam();
  FillPatterns();
  // The mode is selected but never activated, which is the state in which the preview applies.
  Stereo().SetMode(c.mode);
  Stereo().SetSaveSizeX(c.saveSizeX);
  Stereo().SetSaveSizeY(c.saveSizeY);
  // Neighbouring points 0 and 1 tell a doubled pixel from a plain copy, and 149 and 199 reach the
  // far edges.
  for (int y : {0, 1, 40, 97, 149}) {
    for (int x : {0, 1, 33, 150, 199}) {
      EXPECT_EQ(Describe(FrameAt(x, y)), Describe(LeftAt(x / c.sx, y / c.sy))) << "at " << x << ", " << y;
    }
  }
}

// In these cases SaveSizeY turns off the vertical doubling of interlaced mode, and clearing
// SaveSizeX adds a horizontal doubling to over/under.
INSTANTIATE_TEST_SUITE_P(Modes, MonoPreviewTest,
                         ::testing::Values(PreviewCase{"Default", 0, true, false, 1, 1},
                                           // The plain mono view previews no stretch.
                                           PreviewCase{"DefaultWide", 0, false, false, 1, 1},
                                           PreviewCase{"Interlaced", 1, true, false, 1, 2},
                                           PreviewCase{"InterlacedSaveY", 1, true, true, 1, 1},
                                           PreviewCase{"OverUnderWide", 2, false, false, 2, 2},
                                           PreviewCase{"LeftRight", 5, true, false, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Eye offsets move the image on the frame; what moves out of view is not
// drawn and leaves the owner's colour.
TEST_F(MonoViewTest, PositiveOffsetMovesTheImageRightAndDown) {
  FillPatterns();
  Stereo().SetLeftDx(10);
  Stereo().SetLeftDy(3);
  // Column 9 and row 2 are the last ones the moved image leaves free.
  EXPECT_EQ(FrameAt(9, 50), PixelOf(kOwnerColor));
  EXPECT_EQ(FrameAt(50, 2), PixelOf(kOwnerColor));
  EXPECT_EQ(Describe(FrameAt(10, 3)), Describe(LeftAt(0, 0)));
  // The far corner shows image point (199 - 10, 149 - 3).
  EXPECT_EQ(Describe(FrameAt(199, 149)), Describe(LeftAt(189, 146)));
}

TEST_F(MonoViewTest, NegativeOffsetShowsTheImageFromFurtherIn) {
  FillPatterns();
  Stereo().SetLeftDx(-10);
  // No strip of the owner's colour appears at the right, since the image is 2000 pixels wide and
  // has more columns to show.
  EXPECT_EQ(Describe(FrameAt(0, 0)), Describe(LeftAt(10, 0)));
}

TEST_F(MonoViewTest, AnEyeMovedWhollyOutOfViewDrawsNothing) {
  FillPatterns();
  Stereo().SetLeftDx(5000);
  for (int x : {0, 100, 199}) EXPECT_EQ(FrameAt(x, 20), PixelOf(kOwnerColor));
  // The image's last column is 1999, so an offset of -2000 is the first one that leaves nothing
  // for column 0.
  Stereo().SetLeftDx(-2000);
  EXPECT_EQ(FrameAt(0, 0), PixelOf(kOwnerColor));
}

TEST_F(MonoViewTest, WithoutAutoUpdateAnOffsetWaitsForTheNextPass) {
  FillPatterns();
  Stereo().Update(nullptr);
  Control().SetAutoUpdate(false);
  Stereo().SetLeftDx(10);
  EXPECT_EQ(Stereo().LeftDx(), 10);
  // The setting changes at once, but the frame still holds the unshifted image until Update runs.
  EXPECT_EQ(Describe(FrameAt(10, 0)), Describe(LeftAt(10, 0)));
  Stereo().Update(nullptr);
  EXPECT_EQ(Describe(FrameAt(10, 0)), Describe(LeftAt(0, 0)));
}

TEST_F(MonoViewTest, APassLimitedToAnAreaComposesOnlyThere) {
  FillPatterns();
  Stereo().Update(nullptr);
  // Changing the bitmap makes newly composed pixels differ from those of the first pass.
  FillImage(Stereo().LeftBitmap, 1);  // now the left image holds the right pattern
  // Right and bottom are exclusive: (49, 39) is the last point inside and (50, 39) the first one
  // outside.
  TRect area{0, 0, 50, 40};
  Stereo().Update(&area);
  EXPECT_EQ(Describe(FrameAt(49, 39)), Describe(RightAt(49, 39)));
  // The frame was cleared outside the area and nothing was drawn there.
  EXPECT_EQ(FrameAt(50, 39), PixelOf(kOwnerColor));
}

// ---- Icons ------------------------------------------------------------------------------

struct IconCase {
  const char* name;
  TAlignment alignment;
  int x, y;  // where the 8 x 8 icon lands on the 200 x 150 control
  friend std::ostream& operator<<(std::ostream& os, const IconCase& c) { return os << c.name; }
};

class IconPlacementTest : public PresenterTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(IconPlacementTest, PlacesTheIconByAlignment) {
  const IconCase& c = GetParam();
  FillPatterns();
  TBitmap icon;
  MakeIcon(&icon, 8, 0x00FF00);
  Control().SetIconLeft(&icon);
  Control().SetAlignment(c.alignment);
  Control().SetShowIcon(true);
  Stereo().Update(nullptr);
  // Column 0 of the icon is transparent, so its colour is first looked for in column 1; (7, 7) is
  // its far corner.
  EXPECT_EQ(FrameAt(c.x + 1, c.y), 0x00FF00u);
  EXPECT_EQ(FrameAt(c.x + 7, c.y + 7), 0x00FF00u);
  // Its transparent left column keeps the image.
  EXPECT_EQ(Describe(FrameAt(c.x, c.y + 7)), Describe(LeftAt(c.x, c.y + 7)));
  EXPECT_EQ(Describe(FrameAt(c.x, c.y + 3)), Describe(LeftAt(c.x, c.y + 3)));
}

// Right alignment also means bottom: 200 - 8 = 192 and 150 - 8 = 142. The centre is half of each,
// 96 and 71.
INSTANTIATE_TEST_SUITE_P(Alignments, IconPlacementTest,
                         ::testing::Values(IconCase{"Left", taLeftJustify, 0, 0},
                                           IconCase{"Right", taRightJustify, 192, 142},
                                           IconCase{"Center", taCenter, 96, 71}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonoViewTest, TheRightIconGoesWithTheRightPage) {
  FillPatterns();
  TBitmap left, right;
  MakeIcon(&left, 8, 0x00FF00);
  // MakeIcon's colour is compared directly with a frame pixel, so it is in 0x00RRGGBB order and
  // this icon is blue.
  MakeIcon(&right, 8, 0x0000FF);
  Control().SetIconLeft(&left);
  Control().SetIconRight(&right);
  Control().SetShowIcon(true);
  Stereo().SetMonoPage(1);
  EXPECT_EQ(FrameAt(3, 3), 0x0000FFu);
}

// ---- Modes, settings and fills ---------------------------------------------------------------

TEST_F(MonoViewTest, ModesListsTheNamesWithTheirNumbers) {
  const char* names[] = {"Default", "Interlaced", "Blue/Red", "Over/Under", "Left/Right", "Page Flipping"};
  // The list order is not the mode order: entry 2, Blue/Red, is mode 4. Code that picks from the
  // list must use the stored number, not the index.
  const int numbers[] = {0, 1, 4, 2, 5, 3};
  ASSERT_EQ(Stereo().Modes->Count(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(std::string(Stereo().Modes->Strings(i).c_str()), names[i]);
    // The object pointer carries the mode number itself and must not be dereferenced.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(Stereo().Modes->Objects(i)), numbers[i]);
  }
}

TEST_F(MonoViewTest, StartsWithItsDocumentedSettings) {
  TStereo& s = Stereo();
  EXPECT_EQ(s.Mode(), 0);
  EXPECT_EQ(s.Frequency(), 0);
  EXPECT_EQ(s.CursorColor(), 0xFFFFFFu);
  // These are TColor values with blue in the high byte, so the left eye is aqua and the right eye
  // red.
  EXPECT_EQ(s.ColorLeft(), 0xFFFF00u);
  EXPECT_EQ(s.ColorRight(), 0x0000FFu);
  EXPECT_TRUE(s.SaveSizeX());
  EXPECT_FALSE(s.SaveSizeY());
  EXPECT_FALSE(s.Reversed());
  EXPECT_EQ(s.EyesDx(), 65);
  EXPECT_FALSE(s.Active());
  EXPECT_EQ(s.LeftBitmap->Width(), 2000);
  EXPECT_EQ(s.RightBitmap->Height(), 1500);
  // The frame is as large as the whole screen, not the control, so a pass has room to clear beyond
  // the control's edges.
  EXPECT_EQ(s.FrameBitmap()->Width(), Screen->Width());
  EXPECT_EQ(s.FrameBitmap()->Height(), Screen->Height());
}

TEST_F(MonoViewTest, WidthAndHeightZeroTakeTheOwnersSize) {
  Stereo().SetWidth(0);
  Stereo().SetHeight(0);
  // Zero is never read back; the getter gives the owner's size in its place, while a value such as
  // 77 is returned as it was set.
  EXPECT_EQ(Stereo().Width(), kWidth);
  EXPECT_EQ(Stereo().Height(), kHeight);
  Stereo().SetWidth(77);
  EXPECT_EQ(Stereo().Width(), 77);
}

TEST_F(MonoViewTest, EyeDistanceIsConvertedWithTheScreensPixelsPerMillimetre) {
  // 640 pixels on 400 mm.
  Stereo().SetEyesDx(65);
  // 65 mm x 640 / 400 = 104 pixels. The sign is kept, so -5 mm gives -8.
  EXPECT_EQ(Stereo().EyesDxPixels(), 104);
  Stereo().SetEyesDx(-5);
  EXPECT_EQ(Stereo().EyesDxPixels(), -8);
}

TEST_F(MonoViewTest, ClearFillsTheChosenBitmaps) {
  FillPatterns();
  Stereo().Clear(0, 2);
  // The last pixel of the 2000 x 1500 bitmap is checked, so the fill must cover the whole bitmap
  // and not just the part the control shows.
  EXPECT_EQ(PixelAt(Stereo().LeftBitmap, 1999, 1499), PixelOf(kOwnerColor));
  // The first argument picks the bitmap, 0 for left and 1 for right, so the right image must still
  // hold its pattern here.
  EXPECT_EQ(PixelAt(Stereo().RightBitmap, 5, 5), RightAt(5, 5));
  Stereo().Clear(1, 2);
  EXPECT_EQ(PixelAt(Stereo().RightBitmap, 5, 5), PixelOf(kOwnerColor));
}

TEST_F(MonoViewTest, AModeOutsideTheRangeComposesNothing) {
  FillPatterns();
  // The listed modes run from 0 to 5. For 9 the frame is still cleared to the owner's colour, but
  // no image is drawn on it.
  Stereo().SetMode(9);
  Stereo().SetActive(true);
  EXPECT_EQ(FrameAt(0, 0), PixelOf(kOwnerColor));
  EXPECT_EQ(FrameAt(100, 100), PixelOf(kOwnerColor));
}

}  // namespace
}  // namespace presenter_test
