// Fills, lines, frames and rectangles.
#include <gtest/gtest.h>

#include <win32/gdi.h>

#include <string>

#include "gdi_test_support.h"

namespace {

using gdi_test::Canvas;

// The canvas as text: '.' background, '#' ink, '?' anything else.
std::string Picture(const Canvas& c, int w, int h, COLORREF ink) {
  // Ink is tested before white, so a caller passing white as ink would see the background as '#'.
  std::string s;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const COLORREF p = GetPixel(c.dc, x, y);
      s += p == ink ? '#' : p == RGB(255, 255, 255) ? '.' : '?';
    }
    s += '\n';
  }
  return s;
}

class Drawing : public ::testing::Test {
 protected:
  // The white background makes the DC's default black pen visible and lets Picture print untouched
  // pixels as '.'.
  void SetUp() override { canvas.Fill(RGB(255, 255, 255)); }
  Canvas canvas{6, 5, 32};
};

TEST_F(Drawing, FillRectExcludesRightAndBottom) {
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
  RECT r{1, 1, 4, 3};
  EXPECT_EQ(FillRect(canvas.dc, &r, brush), 1);
  // Filling is finished when FillRect returns, so the brush can go before the pixels are checked.
  DeleteObject(brush);
  EXPECT_EQ(Picture(canvas, 6, 5, 0),
            "......\n"
            ".###..\n"
            ".###..\n"
            "......\n"
            "......\n");
}

TEST_F(Drawing, RectangleFramesWithThePenAndFillsWithTheBrush) {
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  HGDIOBJ oldBrush = SelectObject(canvas.dc, brush);
  // The right and bottom edges are excluded: the frame covers columns 0 to 4 and rows 0 to 3,
  // leaving a 3 by 2 interior. The interior is neither ink nor white, so it prints as '?'.
  EXPECT_TRUE(Rectangle(canvas.dc, 0, 0, 5, 4));
  SelectObject(canvas.dc, oldBrush);
  DeleteObject(brush);
  EXPECT_EQ(Picture(canvas, 6, 5, 0),
            "#####.\n"
            "#???#.\n"
            "#???#.\n"
            "#####.\n"
            "......\n");
  EXPECT_EQ(GetPixel(canvas.dc, 1, 1), RGB(9, 9, 9));
}

TEST_F(Drawing, RectangleWithoutAPenFillsOnePixelLess) {
  SelectObject(canvas.dc, GetStockObject(NULL_PEN));
  SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
  // With a visible pen this would cover 3 by 3 pixels, from 1 to 3. With NULL_PEN the fill stops
  // one pixel earlier, at 2.
  Rectangle(canvas.dc, 1, 1, 4, 4);
  EXPECT_EQ(Picture(canvas, 6, 5, 0),
            "......\n"
            ".##...\n"
            ".##...\n"
            "......\n"
            "......\n");
}

TEST_F(Drawing, LineToStopsBeforeTheEndPoint) {
  MoveToEx(canvas.dc, 0, 0, nullptr);
  LineTo(canvas.dc, 4, 0);
  // Starts at the current position left by the first LineTo, so the corner is drawn once, and
  // stops at (4, 2).
  LineTo(canvas.dc, 4, 3);
  POINT at;
  GetCurrentPositionEx(canvas.dc, &at);
  EXPECT_EQ(at.x, 4);
  EXPECT_EQ(at.y, 3);
  MoveToEx(canvas.dc, 0, 1, nullptr);
  // Draws (0, 1), (1, 2) and (2, 3); the end point (3, 4) stays white.
  LineTo(canvas.dc, 3, 4);  // a diagonal
  // (4, 0) ends the first line, so only the second one, which starts there,
  // draws it.
  EXPECT_EQ(Picture(canvas, 6, 5, 0),
            "#####.\n"
            "#...#.\n"
            ".#..#.\n"
            "..#...\n"
            "......\n");
}

TEST_F(Drawing, XorPenDrawsTwiceToNothing) {
  // XOR with white inverts each channel: the white row turns black on the first pass and returns
  // to white on the second.
  SetROP2(canvas.dc, R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  SelectObject(canvas.dc, pen);
  MoveToEx(canvas.dc, 0, 2, nullptr);
  // Since the end point is left out, x = 6 is needed to reach the last column, 5.
  LineTo(canvas.dc, 6, 2);
  EXPECT_EQ(GetPixel(canvas.dc, 3, 2), RGB(0, 0, 0));
  MoveToEx(canvas.dc, 0, 2, nullptr);
  LineTo(canvas.dc, 6, 2);
  EXPECT_EQ(GetPixel(canvas.dc, 3, 2), RGB(255, 255, 255));
  // The pen must be out of the DC before it is deleted.
  SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST_F(Drawing, FrameAndInvertRect) {
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
  RECT r{0, 0, 4, 3};
  FrameRect(canvas.dc, &r, brush);
  DeleteObject(brush);
  // A single pixel in the far corner; white inverted is black, which Picture shows as ink.
  RECT one{5, 4, 6, 5};
  InvertRect(canvas.dc, &one);
  EXPECT_EQ(Picture(canvas, 6, 5, 0),
            "####..\n"
            "#..#..\n"
            "####..\n"
            "......\n"
            ".....#\n");
}

TEST_F(Drawing, SetPixelReturnsTheColourItStored) {
  Canvas small(1, 1, 16);
  const COLORREF stored = SetPixel(small.dc, 0, 0, RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(stored, GetPixel(small.dc, 0, 0));
  // Each channel drops to five bits and widens again by repeating its top bits: 0x34 >> 3 is 6,
  // and (6 << 3) | (6 >> 2) is 0x31.
  EXPECT_EQ(GetPixel(small.dc, 0, 0), RGB(0x10, 0x31, 0x52));  // 5-5-5 keeps 5 bits a channel
}

TEST_F(Drawing, WindowOriginShiftsEverything) {
  // Logical (10, 10) now maps to device (0, 0), for fills and for GetPixel alike. Once the origin
  // is reset, the same pixel is found at (0, 0).
  SetWindowOrgEx(canvas.dc, 10, 10, nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
  RECT r{10, 10, 11, 11};
  FillRect(canvas.dc, &r, brush);
  DeleteObject(brush);
  EXPECT_EQ(GetPixel(canvas.dc, 10, 10), RGB(0, 0, 0));
  SetWindowOrgEx(canvas.dc, 0, 0, nullptr);
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(0, 0, 0));
}

}  // namespace

namespace {

TEST(AbsurdDrawing, HugeRectanglesAndLinesStayBoundedAndClipped) {
  gdi_test::Canvas canvas(4, 4, 32);
  canvas.Fill(RGB(255, 255, 255));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
  // The width is 4294967294, too large for a signed 32-bit int, so right minus left would overflow
  // if computed in that type.
  RECT everything{-2147483647, -2147483647, 2147483647, 2147483647};
  EXPECT_EQ(FillRect(canvas.dc, &everything, brush), 1);
  EXPECT_EQ(GetPixel(canvas.dc, 3, 3), RGB(0, 0, 0));
  DeleteObject(brush);
  canvas.Fill(RGB(255, 255, 255));
  // A long line through the canvas from far away draws its visible part.
  MoveToEx(canvas.dc, -1000000, 1, nullptr);
  // The line is two million pixels long but only four are visible, and the call still reports
  // success.
  EXPECT_TRUE(LineTo(canvas.dc, 1000000, 1));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(canvas.dc, x, 1), RGB(0, 0, 0)) << x;
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(255, 255, 255));
  MoveToEx(canvas.dc, 0, 0, nullptr);
  // An end point at the limit of the coordinate range is refused with FALSE, unlike the long line
  // above.
  EXPECT_FALSE(LineTo(canvas.dc, 2147483647, 2147483647));
}

}  // namespace
