/*
 * Checks bitmaps by drawing on their canvas and reading single pixels back: sizing, format
 * changes, copy modes, transparent drawing, assignment and .bmp files. Most tests start from
 * MakeBitmap, which gives one plain colour, then mark a few pixels whose place or colour would
 * give away a wrong mapping. Pixels are addressed as column, then row, with row 0 at the top. The
 * file tests work in a scratch folder and also check that a failed load leaves the old picture in
 * place.
 */
#include "vcl/bitmap.h"

#include <child_within.h>

#include <sys/stat.h>

#include <chrono>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "vcl/exceptions.h"
#include "scratch_dir.h"
#include "win32/gdi_dc.h"
#include "win32/gdi_draw.h"

namespace {

// A bitmap of the given size and format, filled with `color`.
std::unique_ptr<TBitmap> MakeBitmap(int w, int h, TColor color, TPixelFormat format = pf32bit) {
  // The right and bottom edges of a RECT are exclusive, so {0, 0, w, h} covers the whole bitmap.
  // The brush keeps `color`, and a later FillRect paints with it until a test sets another.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(format);
  bitmap->SetSize(w, h);
  bitmap->Canvas()->Brush()->SetColor(color);
  bitmap->Canvas()->FillRect(RECT{0, 0, w, h});
  return bitmap;
}

TEST(Bitmap, NewBitmapIsEmptyUntilSized) {
  TBitmap bitmap;
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.Handle(), nullptr);
  // A width alone makes 4 x 0, which still has no pixels, so the bitmap has to stay empty until
  // the height is set too.
  bitmap.SetWidth(4);
  EXPECT_TRUE(bitmap.Empty());
  bitmap.SetHeight(3);
  EXPECT_FALSE(bitmap.Empty());
  EXPECT_NE(bitmap.Handle(), nullptr);
  EXPECT_EQ(bitmap.Width(), 4);
  EXPECT_EQ(bitmap.Height(), 3);
}

TEST(Bitmap, ResizeKeepsTheOverlapAndUncoversWhite) {
  auto bitmap = MakeBitmap(2, 2, clRed);
  // Going from 2 x 2 to 4 x 3 keeps (1, 1), the last pixel of the overlap, while (3, 2) is new in
  // both directions and has to be white, not the red of the brush.
  bitmap->SetSize(4, 3);
  EXPECT_EQ(bitmap->Canvas()->Pixels[1][1], clRed);
  EXPECT_EQ(bitmap->Canvas()->Pixels[3][2], clWhite);
}

TEST(Bitmap, PixelsReadAndWrite) {
  auto bitmap = MakeBitmap(3, 3, clBlack);
  // (2, 1) and (1, 2) mirror each other, so mixing up column and row would show.
  bitmap->Canvas()->Pixels[2][1] = clLime;
  EXPECT_EQ(bitmap->Canvas()->Pixels[2][1], clLime);
  EXPECT_EQ(bitmap->Canvas()->Pixels[1][2], clBlack);
}

TEST(Bitmap, ScanLinePointsIntoTheRowFromTheTop) {
  auto bitmap = MakeBitmap(2, 2, clBlack, pf24bit);
  bitmap->Canvas()->Pixels[1][0] = RGB(10, 20, 30);
  // At three bytes a pixel, the pixel in column 1 starts at byte 3. RGB(10, 20, 30) is stored blue
  // first and so reads 30, 20, 10.
  auto* row = static_cast<BYTE*>(bitmap->ScanLine(0));
  EXPECT_EQ(row[3], 30);  // blue, green, red
  EXPECT_EQ(row[4], 20);
  EXPECT_EQ(row[5], 10);
  // A bitmap of height 2 has rows 0 and 1, so 2 is the first index out of range.
  EXPECT_THROW(bitmap->ScanLine(2), EInvalidGraphicOperation);
}

class PixelFormatChange : public ::testing::TestWithParam<TPixelFormat> {};

TEST_P(PixelFormatChange, KeepsThePicture) {
  // Colours every format holds exactly: the corners of the colour cube.
  auto bitmap = MakeBitmap(4, 2, clWhite, pf24bit);
  bitmap->Canvas()->Pixels[0][0] = clRed;
  bitmap->Canvas()->Pixels[1][0] = clBlue;
  bitmap->Canvas()->Pixels[3][1] = clBlack;
  bitmap->SetPixelFormat(GetParam());
  EXPECT_EQ(bitmap->PixelFormat(), GetParam());
  // One bit holds just black and white: red and blue are expected to turn black, and white to stay
  // white.
  const bool mono = GetParam() == pf1bit;
  EXPECT_EQ(bitmap->Canvas()->Pixels[0][0], mono ? clBlack : clRed);
  EXPECT_EQ(bitmap->Canvas()->Pixels[1][0], mono ? clBlack : clBlue);
  EXPECT_EQ(bitmap->Canvas()->Pixels[2][0], clWhite);
  EXPECT_EQ(bitmap->Canvas()->Pixels[3][1], clBlack);
  // A second conversion starts from the format under test. What is checked afterwards is a white
  // pixel, since red and blue cannot come back from one bit.
  bitmap->SetPixelFormat(pf32bit);
  EXPECT_EQ(bitmap->Canvas()->Pixels[2][1], clWhite);
}

INSTANTIATE_TEST_SUITE_P(AllFormats, PixelFormatChange,
                         ::testing::Values(pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf32bit,
                                           pfDevice));

// The colours are COLORREF values, with red in the lowest byte: 0x0000FF is red, 0x00FF00 green
// and 0xFF0000 blue.
struct CopyModeCase {
  TCopyMode mode;
  COLORREF dest;
  COLORREF source;
  COLORREF expected;
};

class CopyRectModes : public ::testing::TestWithParam<CopyModeCase> {};

TEST_P(CopyRectModes, StretchesAndCombinesByCopyMode) {
  const CopyModeCase& c = GetParam();
  // A 2 x 1 source, left pixel c.source and right pixel black, stretched
  // to 4 x 2: the left half combines with c.source, the right with black.
  auto source = MakeBitmap(2, 1, clBlack);
  source->Canvas()->Pixels[0][0] = c.source;
  auto dest = MakeBitmap(6, 3, c.dest);
  dest->Canvas()->SetCopyMode(c.mode);
  // The target covers columns 1 to 4 and rows 1 to 2, so each source pixel becomes a 2 x 2 block.
  // (1, 1) and (2, 2) are opposite corners of the left block; (0, 0) and (5, 2) lie just outside
  // the target.
  dest->Canvas()->CopyRect(RECT{1, 1, 5, 3}, source->Canvas(), RECT{0, 0, 2, 1});
  EXPECT_EQ(dest->Canvas()->Pixels[1][1], c.expected);
  EXPECT_EQ(dest->Canvas()->Pixels[2][2], c.expected);
  EXPECT_EQ(dest->Canvas()->Pixels[0][0], c.dest);  // outside: untouched
  EXPECT_EQ(dest->Canvas()->Pixels[5][2], c.dest);
}

// Worked per bit: AND gives 0xFFFF00 & 0x00FFFF = 0x00FF00, OR gives 0x0000FF | 0xFF0000 =
// 0xFF00FF, XOR gives 0xFFFFFF ^ 0x00FF00 = 0xFF00FF, and the inverted copy turns 0x00FF00 into
// 0xFF00FF. Blackness and whiteness ignore both the source and what was there.
INSTANTIATE_TEST_SUITE_P(
    Modes, CopyRectModes,
    ::testing::Values(CopyModeCase{cmSrcCopy, 0x123456, 0x00FF00, 0x00FF00},
                      CopyModeCase{cmSrcAnd, 0xFFFF00, 0x0000FF | 0x00FF00, 0x00FF00},
                      CopyModeCase{cmSrcPaint, 0x0000FF, 0xFF0000, 0xFF00FF},
                      CopyModeCase{cmSrcInvert, 0xFFFFFF, 0x00FF00, 0xFF00FF},
                      CopyModeCase{cmNotSrcCopy, 0x000000, 0x00FF00, 0xFF00FF},
                      CopyModeCase{cmBlackness, 0x123456, 0x00FF00, 0x000000},
                      CopyModeCase{cmWhiteness, 0x123456, 0x00FF00, 0xFFFFFF}));

TEST(CopyRect, ShrinkKeepsTheRectangleMapping) {
  // Pairs of equal pixels, so that which pixel of a pair is sampled does not
  // matter: the mapping of the rectangles does.
  auto source = MakeBitmap(4, 1, clRed);
  source->Canvas()->Pixels[2][0] = clBlue;
  source->Canvas()->Pixels[3][0] = clBlue;
  auto dest = MakeBitmap(2, 1, clWhite);
  // Halving the width maps source columns 0 and 1 to column 0 (red), and 2 and 3 to column 1
  // (blue).
  dest->Canvas()->CopyRect(RECT{0, 0, 2, 1}, source->Canvas(), RECT{0, 0, 4, 1});
  EXPECT_EQ(dest->Canvas()->Pixels[0][0], clRed);
  EXPECT_EQ(dest->Canvas()->Pixels[1][0], clBlue);
}

class TransparentDraw : public ::testing::Test {
 protected:
  // A 3 x 2 icon: bottom-left and one more pixel yellow, the rest red or blue.
  void SetUp() override {
    // Read from the top, the rows become red, red, yellow and yellow, blue, red. The lime
    // background occurs nowhere in the icon, so a lime pixel after drawing means that one was
    // skipped.
    icon = MakeBitmap(3, 2, clRed);
    icon->Canvas()->Pixels[0][1] = clYellow;
    icon->Canvas()->Pixels[2][0] = clYellow;
    icon->Canvas()->Pixels[1][1] = clBlue;
    dest = MakeBitmap(5, 4, clLime);
  }
  TColor At(int x, int y) { return dest->Canvas()->Pixels[x][y]; }

  std::unique_ptr<TBitmap> icon;
  std::unique_ptr<TBitmap> dest;
};

TEST_F(TransparentDraw, AutoModeSkipsTheBottomLeftColour) {
  icon->SetTransparent(true);
  EXPECT_EQ(icon->TransparentMode(), tmAuto);
  EXPECT_EQ(icon->TransparentColor(), clYellow);
  // Drawn at (1, 1), icon pixel (x, y) lands on (x + 1, y + 1): the yellow ones at (2, 0) and (0,
  // 1) would fall on (3, 1) and (1, 2).
  dest->Canvas()->Draw(1, 1, icon.get());
  EXPECT_EQ(At(1, 1), clRed);
  EXPECT_EQ(At(3, 1), clLime);  // yellow skipped
  EXPECT_EQ(At(1, 2), clLime);  // yellow skipped
  EXPECT_EQ(At(2, 2), clBlue);
  EXPECT_EQ(At(0, 0), clLime);
}

TEST_F(TransparentDraw, FixedModeSkipsTheChosenColour) {
  icon->SetTransparent(true);
  // Choosing a colour also switches the mode from automatic to fixed. Yellow, still the
  // bottom-left colour, must then be drawn like any other.
  icon->SetTransparentColor(clRed);
  EXPECT_EQ(icon->TransparentMode(), tmFixed);
  dest->Canvas()->Draw(1, 1, icon.get());
  EXPECT_EQ(At(1, 1), clLime);  // red skipped
  EXPECT_EQ(At(3, 1), clYellow);
  EXPECT_EQ(At(1, 2), clYellow);
  EXPECT_EQ(At(2, 2), clBlue);
}

TEST_F(TransparentDraw, OpaqueDrawUsesTheCopyMode) {
  dest->Canvas()->SetCopyMode(cmSrcPaint);
  // The icon was not made transparent, so its pixels go through the copy mode. OR joins red
  // 0x0000FF and lime 0x00FF00 into yellow 0x00FFFF.
  dest->Canvas()->Draw(0, 0, icon.get());
  EXPECT_EQ(At(0, 0), clYellow);  // red | lime
  EXPECT_EQ(At(1, 1), clAqua);    // blue | lime
}

TEST_F(TransparentDraw, StretchDrawScalesTheMaskWithThePicture) {
  icon->SetTransparent(true);
  // Only the height doubles, so icon row 1 fills rows 2 and 3. Its yellow pixel leaves (0, 3) lime
  // and its blue one reaches (1, 3); a mask left unscaled would not line up with the picture
  // there.
  dest->Canvas()->StretchDraw(RECT{0, 0, 3, 4}, icon.get());
  EXPECT_EQ(At(0, 0), clRed);
  EXPECT_EQ(At(0, 3), clLime);  // bottom-left yellow, doubled
  EXPECT_EQ(At(1, 3), clBlue);
}

TEST(Bitmap, AssignCopiesPictureAndTransparency) {
  auto source = MakeBitmap(2, 2, clRed, pf16bit);
  source->SetTransparent(true);
  // Black does not occur in the picture, whose bottom-left pixel is red, so the copy can only have
  // this colour by taking over the setting.
  source->SetTransparentColor(clBlack);
  TBitmap copy;
  copy.Assign(source.get());
  EXPECT_EQ(copy.Width(), 2);
  EXPECT_EQ(copy.PixelFormat(), pf16bit);
  EXPECT_TRUE(copy.Transparent());
  EXPECT_EQ(copy.TransparentMode(), tmFixed);
  EXPECT_EQ(copy.TransparentColor(), clBlack);
  // A copy, not a share.
  source->Canvas()->Pixels[0][0] = clBlue;
  EXPECT_EQ(copy.Canvas()->Pixels[0][0], clRed);
}

TEST(Bitmap, OnChangeFiresForCanvasDrawing) {
  auto bitmap = MakeBitmap(2, 2, clRed);
  int changes = 0;
  // Set after MakeBitmap, so that the drawing done there is not counted. The check asks for at
  // least one call, as how many a single FillRect causes is left open.
  bitmap->OnChange = [&](TObject*) { ++changes; };
  bitmap->Canvas()->FillRect(RECT{0, 0, 1, 1});
  EXPECT_GE(changes, 1);
}

// What the canvas drew is there for whoever selects the handle next, and
// the canvas goes on drawing afterwards.
TEST(Bitmap, TheHandleCanBeSelectedElsewhereAfterCanvasDrawing) {
  auto bitmap = MakeBitmap(2, 2, clRed);
  HDC other = CreateCompatibleDC(nullptr);
  // GDI lets a bitmap be selected into one device context at a time and returns null for a second.
  // A canvas still holding the bitmap would therefore fail the check on `old`.
  HGDIOBJ old = SelectObject(other, bitmap->Handle());
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(GetPixel(other, 1, 1), static_cast<COLORREF>(clRed)) << "the canvas let go of the bitmap";
  // Putting the old object back frees the bitmap before the context goes, so that the canvas can
  // select it again for the drawing below.
  SelectObject(other, old);
  DeleteDC(other);
  bitmap->Canvas()->Brush()->SetColor(clBlue);
  bitmap->Canvas()->FillRect(RECT{0, 0, 1, 1});
  EXPECT_EQ(bitmap->Canvas()->GetPixel(0, 0), clBlue);
  EXPECT_EQ(bitmap->Canvas()->GetPixel(1, 1), clRed);
}

class BitmapFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = duopanel::test::ScratchDir();
  }
  std::string Path(const char* name) { return (dir / name).string(); }
  std::filesystem::path dir;
};

// The parameter comes in through WithParamInterface because BitmapFiles already derives from Test;
// TestWithParam would bring in a second Test base.
class BitmapRoundTrip : public BitmapFiles, public ::testing::WithParamInterface<TPixelFormat> {};

TEST_P(BitmapRoundTrip, SaveThenLoadGivesThePictureBack) {
  // Only black and white are used, as one bit holds no more. With 5 pixels a row, the formats
  // below 32 bits need padding to a multiple of four bytes: at 24 bits, 15 bytes become 16.
  auto bitmap = MakeBitmap(5, 3, clWhite, GetParam());
  bitmap->Canvas()->Pixels[0][0] = clBlack;
  bitmap->Canvas()->Pixels[4][2] = clBlack;
  const auto file = Path("round.bmp");
  bitmap->SaveToFile(file);
  TBitmap read;
  read.LoadFromFile(file);
  EXPECT_EQ(read.Width(), 5);
  EXPECT_EQ(read.Height(), 3);
  EXPECT_EQ(read.PixelFormat(), GetParam());
  EXPECT_EQ(read.Canvas()->Pixels[0][0], clBlack);
  EXPECT_EQ(read.Canvas()->Pixels[4][2], clBlack);
  EXPECT_EQ(read.Canvas()->Pixels[2][1], clWhite);
}

INSTANTIATE_TEST_SUITE_P(Formats, BitmapRoundTrip,
                         ::testing::Values(pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit,
                                           pf32bit));

TEST_F(BitmapFiles, BrokenFileRaisesInvalidGraphicAndKeepsThePicture) {
  const auto file = Path("broken.bmp");
  // The signature is right and the rest is no header, so recognising "BM" is not enough to accept
  // the file.
  std::ofstream(file, std::ios::binary) << "BM this is not a bitmap";
  auto bitmap = MakeBitmap(2, 2, clRed);
  EXPECT_THROW(bitmap->LoadFromFile(file), EInvalidGraphic);
  EXPECT_EQ(bitmap->Width(), 2);
  EXPECT_EQ(bitmap->Canvas()->Pixels[1][1], clRed);
}

TEST_F(BitmapFiles, MissingFileRaisesOpenError) {
  TBitmap bitmap;
  EXPECT_THROW(bitmap.LoadFromFile(Path("missing.bmp")), EFOpenError);
}

TEST_F(BitmapFiles, AFifoRaisesOpenErrorWithoutBlocking) {
  const auto file = Path("fifo.bmp");
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  // Opening a FIFO to read normally waits for a writer, and none comes here, hence the child
  // process with a time bound. It returns 0 for the expected error with the picture kept, 2 for
  // another message or a changed width, and 1 when nothing was thrown.
  EXPECT_EQ(duopanel::test::RunInChildWithin(std::chrono::seconds(20),
                                             [&] {
                                               auto bitmap = MakeBitmap(2, 2, clRed);
                                               try {
                                                 bitmap->LoadFromFile(file);
                                               } catch (const EFOpenError& error) {
                                                 const bool said = error.Message().find("not a regular file") !=
                                                                   std::string::npos;
                                                 return said && bitmap->Width() == 2 ? 0 : 2;
                                               }
                                               return 1;
                                             }),
            0);
}

TEST_F(BitmapFiles, UnwritableTargetRaisesCreateError) {
  auto bitmap = MakeBitmap(2, 2, clRed);
  EXPECT_THROW(bitmap->SaveToFile(Path("no-dir/x.bmp")), EFCreateError);
  TBitmap empty;
  // The folder exists this time, so the error is about the bitmap having no picture, not about the
  // file.
  EXPECT_THROW(empty.SaveToFile(Path("empty.bmp")), EInvalidGraphicOperation);
}

}  // namespace
