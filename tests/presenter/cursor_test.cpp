// The stereo cursor: its shape from a bitmap or a real cursor, the per-eye
// images of each mode, where both cursors land, erasing, the redraw skip
// counter, the colour-split drawing and the blits of page flipping.
#include "presenter_fixture.h"

#include <vcl/screen.h>
#include <win32/gdi.h>
#include <win32/icons.h>
#include <win32/scanout.h>

#include <vector>

namespace presenter_test {
namespace {

// A 32 x 32 bitmap, black but for a white box (columns x0..x1, rows y0..y1,
// inclusive).
HBITMAP BoxBitmap(int x0, int x1, int y0, int y1) {
  // Both ranges are inclusive, so a range ending at -1 runs no pass and leaves the bitmap wholly
  // black; the tests of an empty shape rely on that.
  std::vector<Pixel> bits(32 * 32, 0);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) bits[static_cast<std::size_t>(y * 32 + x)] = 0xFFFFFF;
  return CreateBitmap(32, 32, 1, 32, bits.data());
}

// A cursor whose image is that box, with hot spot (hx, hy).
HCURSOR BoxCursor(int x0, int x1, int y0, int y1, int hx, int hy) {
  // One bit per pixel: 32 rows of 32 / 8 = 4 bytes, 128 in all.
  std::vector<unsigned char> mask(32 * 4, 0);  // all opaque
  ICONINFO info{};
  // FALSE makes a cursor; Windows ignores the hot spot of an icon.
  info.fIcon = FALSE;
  info.xHotspot = static_cast<DWORD>(hx);
  info.yHotspot = static_cast<DWORD>(hy);
  info.hbmMask = CreateBitmap(32, 32, 1, 1, mask.data());
  info.hbmColor = BoxBitmap(x0, x1, y0, y1);
  HCURSOR cursor = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so they are released here, while the returned cursor
  // belongs to the caller, who ends it with DestroyCursor.
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  return cursor;
}

// A half-open rectangle in client coordinates. The default value is the empty box that SeenBox
// returns when nothing matches.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // exclusive right and bottom
  bool empty() const { return right <= left; }
};

// Starts each test with patterned eye images and a known cursor. The hot spot lies on the first
// white pixel, so DrawCursor(50, 40, ...) puts the 10 x 8 coloured box at columns 50..59 and rows
// 40..47, and the black margin at column 49 and row 39.
class CursorTest : public PresenterTest {
 protected:
  // The cursor colour, found nowhere in the patterns.
  static constexpr TColor kCursorColor = 0xFF00FF;
  static constexpr Pixel kCursorPixel = PixelOf(kCursorColor);

  void SetUp() override {
    PresenterTest::SetUp();
    FillPatterns();
    // White at shape columns 1..10 and rows 1..8, hot spot (1, 1).
    cursor_ = BoxCursor(6, 15, 4, 11, 6, 4);
    Stereo().SetCursor(&cursor_);
    Stereo().SetCursorColor(kCursorColor);
    // This comes last, so that the pass runs with the patterns and the cursor settings already in
    // place.
    Stereo().Update(nullptr);
  }
  void TearDown() override {
    // The base goes first, so the handle stays valid until the fixture's own teardown is over.
    PresenterTest::TearDown();
    DestroyCursor(cursor_);
  }

  // The bounding box of the pixels in `pixel` that a person sees in the
  // client rectangle `area`.
  static Box SeenBox(Pixel pixel, RECT area = {0, 0, kWidth, kHeight}) {
    const RECT screen{kLeft + area.left, kTop + area.top, kLeft + area.right, kTop + area.bottom};
    const win32::ScanOutImage image = win32::ScanOut(screen);
    // The start values lie outside any client coordinate used here, so the first matching pixel
    // replaces all four.
    Box box{10000, 10000, -1, -1};
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (image.At(x, y) == pixel) {
          // Image coordinates count from the corner of `area`; adding it back gives client
          // coordinates. With an area starting at column 75, a match at image column 5 is reported
          // as 80.
          box.left = std::min(box.left, x + area.left);
          box.top = std::min(box.top, y + area.top);
          box.right = std::max(box.right, x + area.left + 1);
          box.bottom = std::max(box.bottom, y + area.top + 1);
        }
    // A match sets `right` to at least 1, so -1 still standing means that no pixel had the colour.
    if (box.right < 0) return Box{};
    return box;
  }

  static void ExpectBox(const Box& box, int left, int top, int right, int bottom) {
    EXPECT_EQ(box.left, left);
    EXPECT_EQ(box.top, top);
    EXPECT_EQ(box.right, right);
    EXPECT_EQ(box.bottom, bottom);
  }

  HCURSOR cursor_ = nullptr;
};

// ---- Shape ---------------------------------------------------------------------------

struct TrimCase {
  const char* name;
  int x0, x1, y0, y1;  // the white box
  int hotX, hotY;
  int width, height;   // of the trimmed shape
  int shapeHotX, shapeHotY;
  friend std::ostream& operator<<(std::ostream& os, const TrimCase& c) { return os << c.name; }
};

class CursorTrimTest : public CursorTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(CursorTrimTest, TrimsToTheBoxWithAMarginLeftAndTop) {
  const TrimCase& c = GetParam();
  HBITMAP bitmap = BoxBitmap(c.x0, c.x1, c.y0, c.y1);
  Stereo().SetCursorBitmap(bitmap, c.hotX, c.hotY);
  // Deleted before the checks, so the shape has to hold its own copy of the pixels.
  DeleteObject(bitmap);
  EXPECT_EQ(Stereo().CursorShape()->Width(), c.width);
  EXPECT_EQ(Stereo().CursorShape()->Height(), c.height);
  EXPECT_EQ(Stereo().HotSpotX(), c.shapeHotX);
  EXPECT_EQ(Stereo().HotSpotY(), c.shapeHotY);
  EXPECT_TRUE(Stereo().CursorShape()->Transparent());
}

// The margin is one black column on the left and one black row on top, left out where the box
// touches that edge. "Inside" has columns 5..14, so the shape starts at column 4: width 10 + 1 =
// 11, hot spot 5 - 4 = 1. "Nothing" gives a 0 x 0 shape whose origin counts as 31, hence 3 - 31 =
// -28.
INSTANTIATE_TEST_SUITE_P(Shapes, CursorTrimTest,
                         ::testing::Values(TrimCase{"Inside", 5, 14, 3, 20, 5, 3, 11, 19, 1, 1},
                                           TrimCase{"TouchingColumnZero", 0, 3, 4, 6, 0, 4, 4, 4, 0, 1},
                                           TrimCase{"TouchingTheCorner", 0, 31, 0, 31, 2, 2, 32, 32, 2, 2},
                                           TrimCase{"Nothing", 0, -1, 0, -1, 3, 3, 0, 0, -28, -28}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CursorTest, AnInvisibleShapeDrawsNothing) {
  HBITMAP bitmap = BoxBitmap(0, -1, 0, -1);
  Stereo().SetCursorBitmap(bitmap, 0, 0);
  DeleteObject(bitmap);
  // Forced, so the redraw skip counter cannot be the reason that nothing appears.
  Stereo().DrawCursor(50, 40, true);
  EXPECT_TRUE(SeenBox(kCursorPixel).empty());
}

TEST_F(CursorTest, TheBitmapsRecordedDimensionLimitsTheScan) {
  HBITMAP bitmap = BoxBitmap(4, 20, 2, 5);
  SetBitmapDimensionEx(bitmap, 10, 0, nullptr);  // 10 columns, all 32 rows
  Stereo().SetCursorBitmap(bitmap, 4, 2);
  DeleteObject(bitmap);
  // The box runs on to column 20, but the scan ends after column 9: white columns 4..9 and the
  // margin make 7.
  EXPECT_EQ(Stereo().CursorShape()->Width(), 7);  // columns 3..9
  // Rows 2..5 and the margin row make 5; the zero height given above does not cut the rows.
  EXPECT_EQ(Stereo().CursorShape()->Height(), 5);
}

TEST_F(CursorTest, ARealCursorIsTrimmedWithItsHotSpot) {
  // The box of SetUp has columns 6..15 and rows 4..11, so the shape starts at (5, 3): 10 + 1 wide,
  // 8 + 1 high, and the hot spot (6, 4) becomes (1, 1).
  EXPECT_EQ(Stereo().CursorShape()->Width(), 11);
  EXPECT_EQ(Stereo().CursorShape()->Height(), 9);
  EXPECT_EQ(Stereo().HotSpotX(), 1);
  EXPECT_EQ(Stereo().HotSpotY(), 1);
  EXPECT_EQ(PixelAt(Stereo().CursorShape(), 0, 0), 0u);
  EXPECT_EQ(PixelAt(Stereo().CursorShape(), 1, 1), 0xFFFFFFu);
}

TEST_F(CursorTest, ANullCursorReusesTheLastOne) {
  HBITMAP bitmap = BoxBitmap(0, 1, 0, 1);
  Stereo().SetCursorBitmap(bitmap, 0, 0);
  DeleteObject(bitmap);
  Stereo().SetCursor(nullptr);
  // The bitmap's shape would be 2 columns wide, so 11 shows that the cursor from SetUp came back,
  // although a bitmap was set after it.
  EXPECT_EQ(Stereo().CursorShape()->Width(), 11);
}

TEST_F(CursorTest, TheSystemArrowGivesAShape) {
  HCURSOR arrow = Screen->Cursors(crArrow);
  Stereo().SetCursor(&arrow);
  // The size of the arrow's image is not fixed here, so only a shape that is not empty is asked
  // for.
  EXPECT_GT(Stereo().CursorShape()->Width(), 0);
  EXPECT_GT(Stereo().CursorShape()->Height(), 0);
}

// ---- Per-eye images ------------------------------------------------------------------

TEST_F(CursorTest, TheImagesTakeTheCursorColourWhereTheShapeIsWhite) {
  // (1, 1) and (10, 8) are opposite corners of the white box; (0, 0) is in its margin and stays 0.
  EXPECT_EQ(PixelAt(Stereo().CursorLeft(), 1, 1), kCursorPixel);
  EXPECT_EQ(PixelAt(Stereo().CursorRight(), 10, 8), kCursorPixel);
  EXPECT_EQ(PixelAt(Stereo().CursorLeft(), 0, 0), 0u);
}

TEST_F(CursorTest, ABlackCursorIsDrawnNearlyBlack) {
  // Zero marks the pixels of an image that are not drawn, so a cursor of pure black could not be
  // told from its margin. The new colour reaches the images without another Update.
  Stereo().SetCursorColor(0);
  EXPECT_EQ(PixelAt(Stereo().CursorLeft(), 1, 1), 0x080808u);
}

TEST_F(CursorTest, InterlacedImagesKeepTheRowsOfTheHotSpotsParity) {
  Activate(1);
  // Hot spot row 1: odd rows stay, even rows are blanked.
  EXPECT_EQ(PixelAt(Stereo().CursorLeft(), 3, 1), kCursorPixel);
  // Both eyes keep the same image rows; the shift onto different screen lines comes only when the
  // cursors are drawn.
  EXPECT_EQ(PixelAt(Stereo().CursorLeft(), 3, 2), 0u);
  EXPECT_EQ(PixelAt(Stereo().CursorRight(), 3, 3), kCursorPixel);
  EXPECT_EQ(PixelAt(Stereo().CursorRight(), 3, 4), 0u);
}

TEST_F(CursorTest, AnaglyphImagesAreTintedAndTheRightCarriesTheLeft) {
  Stereo().SetCursorColor(0xFFFFFF);
  Stereo().SetMouseDx(-4);
  Activate(4);
  // A TColor holds blue in its high byte and red in its low one, a Pixel the reverse: aqua becomes
  // 0x00FFFF and red 0xFF0000.
  const Pixel aqua = PixelOf(0xFFFF00), red = PixelOf(0x0000FF);
  EXPECT_EQ(PixelAt(Stereo().CursorLeft(), 5, 5), aqua);
  // The left cursor, 4 columns to the right of the right one, is ORed in
  // from column 4 on.
  EXPECT_EQ(PixelAt(Stereo().CursorRight(), 2, 5), red);
  // Column 5 of the right image is column 1 of the left one, its first white column, so both tints
  // meet and give white. Column 2 lies before the left image and stays red.
  EXPECT_EQ(PixelAt(Stereo().CursorRight(), 5, 5), red | aqua);
  EXPECT_EQ(PixelAt(Stereo().CursorRight(), 0, 5), 0u);
}

TEST_F(CursorTest, PageFlippingCopiesTheLeftImageIntoTheCursorSurface) {
  Activate(3);
  ASSERT_NE(Stereo().CursorSurface(), nullptr);
  EXPECT_EQ(SurfaceAt(Stereo().CursorSurface(), 1, 1), kCursorPixel);
  EXPECT_EQ(SurfaceAt(Stereo().CursorSurface(), 0, 0), 0u);
  // The surface is larger than the 11 x 9 shape, and what lies beyond the shape must be 0 to be
  // keyed out in the blit.
  EXPECT_EQ(SurfaceAt(Stereo().CursorSurface(), 20, 20), 0u);
}

// ---- Where the cursors land --------------------------------------------------------------

TEST_F(CursorTest, InactiveOnlyTheLeftCursorIsDrawnAtTheHotSpot) {
  // An offset that would show a second cursor at column 80 if it were applied while inactive.
  Stereo().SetMouseDx(30);
  Stereo().DrawCursor(50, 40, true);
  ExpectBox(SeenBox(kCursorPixel), 50, 40, 60, 48);
  EXPECT_EQ(Stereo().MouseX(), 50);
}

TEST_F(CursorTest, ActiveMonoDrawsTheRightCursorAtTheDepthOffset) {
  Stereo().SetMouseDx(30);
  Stereo().SetMouseDy(2);
  Activate(0);
  Stereo().DrawCursor(50, 40, true);
  // Column 75 lies between the two boxes, 50..59 and 80..89, so each search finds one cursor only.
  ExpectBox(SeenBox(kCursorPixel, {0, 0, 75, kHeight}), 50, 40, 60, 48);
  ExpectBox(SeenBox(kCursorPixel, {75, 0, kWidth, kHeight}), 80, 42, 90, 50);
}

TEST_F(CursorTest, MovingErasesTheLastCursorFromTheFrame) {
  Stereo().DrawCursor(50, 40, true);
  // The new position is enough for a redraw, without force.
  Stereo().DrawCursor(120, 90, false);
  ExpectBox(SeenBox(kCursorPixel), 120, 90, 130, 98);
  EXPECT_EQ(Describe(SeenAt(52, 42)), Describe(LeftAt(52, 42)));
}

TEST_F(CursorTest, InterlacedCursorsLandOnTheirEyesLines) {
  Activate(1);
  Stereo().DrawCursor(50, 41, true);
  // The left cursor's odd image rows land on even lines from 40, the right
  // one a column and a line further.
  EXPECT_EQ(SeenAt(52, 40), kCursorPixel);
  EXPECT_EQ(SeenAt(52, 46), kCursorPixel);
  EXPECT_EQ(SeenAt(51, 41), kCursorPixel);
  EXPECT_EQ(SeenAt(60, 47), kCursorPixel);
  EXPECT_EQ(SeenAt(50, 41), FrameAt(50, 41));
}

TEST_F(CursorTest, OverUnderDrawsTheRightCursorHalfAClientHeightLower) {
  Activate(2);
  Stereo().DrawCursor(50, 20, true);
  // Half of the 150 client lines is 75, so the right cursor starts at 20 + 75 = 95.
  ExpectBox(SeenBox(kCursorPixel, {0, 0, kWidth, 75}), 50, 20, 60, 28);
  ExpectBox(SeenBox(kCursorPixel, {0, 75, kWidth, kHeight}), 50, 95, 60, 103);
}

TEST_F(CursorTest, OverUnderHidesCursorsOutsideTheirHalves) {
  Activate(2);
  Stereo().DrawCursor(50, 100, true);
  EXPECT_TRUE(SeenBox(kCursorPixel).empty());
}

TEST_F(CursorTest, LeftRightDrawsTheRightCursorInTheRightHalf) {
  Activate(5);  // 104 pixels of eye distance: no shift on a 200-pixel control
  Stereo().DrawCursor(30, 50, true);
  ExpectBox(SeenBox(kCursorPixel, {0, 0, 100, kHeight}), 30, 50, 40, 58);
  ExpectBox(SeenBox(kCursorPixel, {100, 0, kWidth, kHeight}), 130, 50, 140, 58);
}

TEST_F(CursorTest, LeftRightShiftsTheRightCursorByTheEyeDistance) {
  Stereo().SetEyesDx(20);  // 32 pixels: moved by 32 - 100 and one line down
  Activate(5);
  Stereo().DrawCursor(120, 50, true);
  // The left cursor lies wholly in the right half and is hidden.
  ExpectBox(SeenBox(kCursorPixel), 152, 51, 162, 59);
}

TEST_F(CursorTest, UnchangedPositionsRedrawOnlyEveryTwelfthCall) {
  Stereo().DrawCursor(50, 40, true);
  TCanvas* canvas = Control().Canvas();
  canvas->Brush()->SetColor(clBlack);
  // Paints over the cursor on the screen without telling the presenter, so the colour can come
  // back only through a real redraw.
  canvas->FillRect(TRect{40, 30, 80, 60});
  // Eleven calls at the same position are skipped; the twelfth, after the loop, draws.
  for (int call = 0; call < 11; ++call) {
    Stereo().DrawCursor(50, 40, false);
    EXPECT_TRUE(SeenBox(kCursorPixel).empty()) << "call " << call;
  }
  Stereo().DrawCursor(50, 40, false);
  ExpectBox(SeenBox(kCursorPixel), 50, 40, 60, 48);
}

TEST_F(CursorTest, ForceRedrawsAtOnce) {
  Stereo().DrawCursor(50, 40, true);
  TCanvas* canvas = Control().Canvas();
  canvas->Brush()->SetColor(clBlack);
  canvas->FillRect(TRect{40, 30, 80, 60});
  Stereo().DrawCursor(50, 40, true);
  ExpectBox(SeenBox(kCursorPixel), 50, 40, 60, 48);
}

TEST_F(CursorTest, ACursorPartlyOutsideTheControlIsDrawnWhereItShows) {
  Stereo().DrawCursor(-3, -2, true);
  // The coloured box would span columns -3..6 and rows -2..5; what remains starts at 0 and keeps
  // its right and bottom edges.
  ExpectBox(SeenBox(kCursorPixel), 0, 0, 7, 6);
}

// ---- Colour-split drawing ----------------------------------------------------------------------

TEST_F(CursorTest, AnaglyphCursorsChangeOnlyTheirEyesChannels) {
  Stereo().SetCursorColor(0xFFFFFF);
  // Puts the right cursor at columns 90..99, so that column 55 lies under the left cursor only and
  // column 95 under the right one only.
  Stereo().SetMouseDx(40);
  Activate(4);
  const Pixel under = FrameAt(55, 44);
  const Pixel underRight = FrameAt(95, 44);
  Stereo().DrawCursor(50, 40, true);
  // Left (aqua: green and blue), right (red).
  EXPECT_EQ(SeenAt(55, 44), (under & 0xFF0000) | 0x00FFFF);
  EXPECT_EQ(SeenAt(95, 44), (underRight & 0x00FFFF) | 0xFF0000);
  EXPECT_EQ(SeenAt(49, 39), FrameAt(49, 39));
}

// An anaglyph composition is seen through its own filters: each eye's
// cursor changes only the channels its eye's filter passes.
struct FilterCase {
  StereoComposition composition;
  // In each case the two filters share no channel and together cover all three.
  Pixel leftFilter, rightFilter;  // as screen pixels
};

class AnaglyphCompositionCursorTest : public CursorTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(AnaglyphCompositionCursorTest, EachCursorChangesOnlyItsEyesFilterChannels) {
  const FilterCase& c = GetParam();
  Stereo().SetCursorColor(0xFFFFFF);
  Stereo().SetMouseDx(40);
  Stereo().SetComposition(c.composition);
  Activate(0);
  const Pixel under = FrameAt(55, 44);
  const Pixel underRight = FrameAt(95, 44);
  Stereo().DrawCursor(50, 40, true);
  // The inverted filter also sets the unused top byte, which the last mask removes. With the
  // filter 0xFFFF00, 0x123456 underneath would become 0xFFFF56.
  EXPECT_EQ(Describe(SeenAt(55, 44)), Describe((under & ~c.leftFilter & 0xFFFFFF) | c.leftFilter));
  EXPECT_EQ(Describe(SeenAt(95, 44)), Describe((underRight & ~c.rightFilter & 0xFFFFFF) | c.rightFilter));
  EXPECT_EQ(SeenAt(49, 39), FrameAt(49, 39));
}

INSTANTIATE_TEST_SUITE_P(Filters, AnaglyphCompositionCursorTest,
                         ::testing::Values(FilterCase{StereoComposition::kDuboisRedCyan, 0xFF0000, 0x00FFFF},
                                           FilterCase{StereoComposition::kDuboisGreenMagenta, 0x00FF00, 0xFF00FF},
                                           FilterCase{StereoComposition::kDuboisAmberBlue, 0xFFFF00, 0x0000FF},
                                           FilterCase{StereoComposition::kHalfColour, 0xFF0000, 0x00FFFF},
                                           FilterCase{StereoComposition::kGrey, 0xFF0000, 0x00FFFF}));

// ---- Page flipping -----------------------------------------------------------------------------

TEST_F(CursorTest, PageFlippingBlitsTheCursorOntoBothShownSurfaces) {
  Stereo().SetMouseDx(30);
  Activate(3);
  Stereo().DrawCursor(50, 40, true);
  EXPECT_EQ(SurfaceAt(Stereo().LeftShown(), 50, 40), kCursorPixel);
  EXPECT_EQ(SurfaceAt(Stereo().LeftShown(), 59, 47), kCursorPixel);
  // The black margin is keyed out.
  EXPECT_EQ(Describe(SurfaceAt(Stereo().LeftShown(), 49, 39)), Describe(LeftAt(49, 39)));
  EXPECT_EQ(SurfaceAt(Stereo().RightShown(), 80, 40), kCursorPixel);
  // The left cursor's place on the right surface still shows the right image: each surface gets
  // its own eye's cursor only.
  EXPECT_EQ(Describe(SurfaceAt(Stereo().RightShown(), 50, 40)), Describe(RightAt(50, 40)));
}

TEST_F(CursorTest, PageFlippingErasesFromThePages) {
  Activate(3);
  Stereo().DrawCursor(50, 40, true);
  Stereo().DrawCursor(100, 100, false);
  EXPECT_EQ(Describe(SurfaceAt(Stereo().LeftShown(), 52, 42)), Describe(LeftAt(52, 42)));
  EXPECT_EQ(SurfaceAt(Stereo().LeftShown(), 100, 100), kCursorPixel);
}

TEST_F(CursorTest, PageFlippingClipsACursorAboveAndLeftOfTheSurface) {
  Activate(3);
  Stereo().DrawCursor(-3, -2, true);
  EXPECT_EQ(SurfaceAt(Stereo().LeftShown(), 0, 0), kCursorPixel);
  // The last visible corner: columns 0..6 and rows 0..5 remain of the box. The two checks below
  // look one column and one row past it.
  EXPECT_EQ(SurfaceAt(Stereo().LeftShown(), 6, 5), kCursorPixel);
  EXPECT_EQ(Describe(SurfaceAt(Stereo().LeftShown(), 7, 5)), Describe(LeftAt(7, 5)));
  EXPECT_EQ(Describe(SurfaceAt(Stereo().LeftShown(), 3, 6)), Describe(LeftAt(3, 6)));
}

}  // namespace
}  // namespace presenter_test
