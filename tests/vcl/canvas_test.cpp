/*
 * Draws text, lines and rectangles with a canvas and checks the resulting pixels, then tests a
 * canvas that has no device. The fixture prepares a white 60 x 30 bitmap and borrows its canvas,
 * so drawing shows up as pixels that are no longer white. The last tests use a bare TCanvas for
 * the missing device and for locking between threads.
 */
#include "vcl/canvas.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "vcl/bitmap.h"
#include "vcl/exceptions.h"

namespace {

class CanvasOnBitmap : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(60, 30);
    // The canvas comes from the bitmap and is not deleted here. Its brush stays white after the
    // fill, so a test that needs another colour sets it first.
    canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect{0, 0, 60, 30});
  }
  // Counts exact matches, so blended pixels at the edge of a letter do not count. It lets a text
  // test avoid relying on where the glyphs fall.
  int CountPixels(TColor color) {
    int count = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x)
        if (canvas->Pixels[x][y] == color) ++count;
    return count;
  }
  TBitmap bitmap;
  TCanvas* canvas = nullptr;
};

TEST_F(CanvasOnBitmap, TextOutDrawsInTheFontColourAndMeasures) {
  canvas->Font()->SetColor(clBlack);
  // A negative height asks for the character height, a positive one for the cell height.
  canvas->Font()->SetHeight(-12);
  // A clear brush leaves the background behind the letters undrawn.
  canvas->Brush()->SetStyle(bsClear);
  EXPECT_GT(canvas->TextWidth("Wide"), canvas->TextWidth("i"));
  EXPECT_GT(canvas->TextHeight("Ag"), 0);
  canvas->TextOut(2, 2, "Hi");
  EXPECT_GT(CountPixels(clBlack), 0);
  EXPECT_EQ(canvas->Pixels[59][29], clWhite);  // nothing outside the text
}

TEST_F(CanvasOnBitmap, FontChangesTakeEffectOnTheNextText) {
  canvas->Font()->SetHeight(-10);
  const int narrow = canvas->TextWidth("MMMM");
  // The font changes between two measurements with no drawing in between, so the second must not
  // use the earlier font.
  canvas->Font()->SetHeight(-20);
  EXPECT_GT(canvas->TextWidth("MMMM"), narrow);
}

TEST_F(CanvasOnBitmap, LinesUseThePenAndItsMode) {
  canvas->Pen()->SetColor(clRed);
  canvas->MoveTo(0, 5);
  canvas->LineTo(10, 5);
  EXPECT_EQ(canvas->Pixels[0][5], clRed);
  EXPECT_EQ(canvas->Pixels[9][5], clRed);
  EXPECT_EQ(canvas->Pixels[10][5], clWhite);  // the end point is not drawn
  EXPECT_EQ(canvas->PenPos().x, 10);
  canvas->Pen()->SetMode(pmXor);
  canvas->Pen()->SetColor(clWhite);
  // LineTo left the pen at (10, 5), so it has to go back to cross the same pixels. Red 0x0000FF ^
  // white 0xFFFFFF gives 0xFFFF00, aqua.
  canvas->MoveTo(0, 5);
  canvas->LineTo(10, 5);
  EXPECT_EQ(canvas->Pixels[3][5], clAqua);  // red ^ white
}

TEST_F(CanvasOnBitmap, RectangleFramesWithThePenAndFillsWithTheBrush) {
  canvas->Pen()->SetColor(clBlue);
  canvas->Brush()->SetColor(clYellow);
  // The right and bottom edges are excluded: the frame runs from 10 to 19, and (20,20) stays
  // white.
  canvas->Rectangle(10, 10, 20, 20);
  EXPECT_EQ(canvas->Pixels[10][10], clBlue);
  EXPECT_EQ(canvas->Pixels[19][19], clBlue);
  EXPECT_EQ(canvas->Pixels[15][15], clYellow);
  EXPECT_EQ(canvas->Pixels[20][20], clWhite);
  canvas->Brush()->SetColor(clRed);
  // FrameRect draws its border with the brush, not the pen, and leaves the inside alone.
  canvas->FrameRect(TRect{30, 10, 40, 20});
  EXPECT_EQ(canvas->Pixels[30][15], clRed);
  EXPECT_EQ(canvas->Pixels[35][15], clWhite);
}

// clBtnFace names a system colour instead of holding RGB values, so it must be looked up when
// drawing.
TEST_F(CanvasOnBitmap, SystemColoursAreResolved) {
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(TRect{0, 0, 1, 1});
  EXPECT_EQ(canvas->Pixels[0][0], ColorToRGB(clBtnFace));
  EXPECT_NE(ColorToRGB(clBtnFace), clBtnFace);
}

TEST(Canvas, WithoutADeviceDrawingRaises) {
  TCanvas canvas;
  EXPECT_FALSE(canvas.HandleAllocated());
  EXPECT_THROW(canvas.FillRect(TRect{0, 0, 1, 1}), EInvalidOperation);
}

TEST(Canvas, LockKeepsOtherThreadsOut) {
  TCanvas canvas;
  canvas.Lock();
  canvas.Lock();
  EXPECT_EQ(canvas.LockCount(), 2);
  // Starts as true, so the expected false has to come from TryLock on the other thread. The same
  // thread could not test this, as it may take the lock repeatedly.
  std::atomic<bool> otherGotIt{true};
  std::thread([&] { otherGotIt = canvas.TryLock(); }).join();
  EXPECT_FALSE(otherGotIt);
  canvas.Unlock();
  canvas.Unlock();
  std::thread([&] {
    otherGotIt = canvas.TryLock();
    // The lock belongs to the thread that took it, so it is released before that thread ends.
    if (otherGotIt) canvas.Unlock();
  }).join();
  EXPECT_TRUE(otherGotIt);
}

}  // namespace
