// Clipping: to the source bitmap, to the target bitmap, to the clip region
// and to the device clip, at every edge.
#include <gtest/gtest.h>

#include <win32/gdi_device.h>

#include "gdi_test_support.h"

// Readable names for the offsets of the parameterized tests.
static void PrintTo(const POINT& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {

using gdi_test::Canvas;

// A COLORREF keeps red in the low byte, while the 32-bit pixels in memory keep it in the third.
// Tests that read memory directly therefore expect 0x0000C8 for this colour and 0xFFFF00 for the
// ink.
constexpr COLORREF kBackground = RGB(0, 0, 200);
constexpr COLORREF kInk = RGB(255, 255, 0);

// An 8 x 8 target; blits of a 4 x 4 ink source land at every offset.
class EdgeClip : public ::testing::TestWithParam<POINT> {
 protected:
  // Googletest builds a new fixture for each offset, so no pixels carry over from one case to the
  // next.
  Canvas target{8, 8, 32};
  Canvas ink{4, 4, 32};
};

TEST_P(EdgeClip, OnlyPixelsInsideTheTargetChange) {
  const POINT at = GetParam();
  target.Fill(kBackground);
  ink.Fill(kInk);
  // The call must succeed even when nothing is visible, as at (-4, 0) and (8, 0). At (-3, -3) and
  // (7, 7) a single corner pixel remains.
  ASSERT_TRUE(BitBlt(target.dc, at.x, at.y, 4, 4, ink.dc, 0, 0, SRCCOPY));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool covered = x >= at.x && x < at.x + 4 && y >= at.y && y < at.y + 4;
      EXPECT_EQ(GetPixel(target.dc, x, y), covered ? kInk : kBackground) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, EdgeClip,
                         ::testing::Values(POINT{-1, 2}, POINT{5, 2}, POINT{2, -1}, POINT{2, 5}, POINT{-3, -3},
                                           POINT{7, 7}, POINT{-4, 0}, POINT{8, 0}, POINT{0, 0}, POINT{4, 4}));

TEST(SourceClip, PixelsWithoutASourceStayAsTheyWere) {
  Canvas target(6, 6, 32), ink(4, 4, 32);
  target.Fill(kBackground);
  ink.Fill(kInk);
  // Source rectangle (-1,-1)..(5,5) of a 4 x 4 bitmap onto (0,0).
  BitBlt(target.dc, 0, 0, 6, 6, ink.dc, -1, -1, SRCCOPY);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      // Target column x reads source column x - 1, so 1..4 find source columns 0..3, while 0 and 5
      // have none. Rows work alike.
      const bool covered = x >= 1 && x < 5 && y >= 1 && y < 5;
      EXPECT_EQ(GetPixel(target.dc, x, y), covered ? kInk : kBackground) << x << "," << y;
    }
}

TEST(ClipRegion, BlitsAndFillsStayInsideSeveralRectangles) {
  Canvas target(8, 4, 32);
  target.Fill(kBackground);
  HRGN a = CreateRectRgn(0, 0, 2, 4);
  HRGN b = CreateRectRgn(5, 1, 7, 3);
  // CombineRgn needs an existing region to write into, so an empty one is made first.
  HRGN both = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(both, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(SelectClipRgn(target.dc, both), COMPLEXREGION);
  HBRUSH brush = CreateSolidBrush(kInk);
  RECT all{0, 0, 8, 4};
  FillRect(target.dc, &all, brush);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      // The rows lie bottom-up in memory, so y = 0 is the last of the four and starts at index (3
      // - 0) * 8 = 24.
      const bool inside = (x < 2) || (x >= 5 && x < 7 && y >= 1 && y < 3);
      // Outside the clip GetPixel reports CLR_INVALID; read the memory instead.
      const std::uint32_t pixel = static_cast<const std::uint32_t*>(target.bits)[(3 - y) * 8 + x];
      EXPECT_EQ(pixel, inside ? 0xFFFF00u : 0x0000C8u) << x << "," << y;
    }
  EXPECT_EQ(GetPixel(target.dc, 3, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(target.dc, 1, 0), kInk);
  RECT box;
  // The clip box is the smallest rectangle around both parts, so it runs from 0 to 7 and includes
  // the gap between them.
  EXPECT_EQ(GetClipBox(target.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 7);
  EXPECT_EQ(box.bottom, 4);
  SelectClipRgn(target.dc, nullptr);
  EXPECT_EQ(GetPixel(target.dc, 3, 0), kBackground);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(a), static_cast<HGDIOBJ>(b), static_cast<HGDIOBJ>(both),
                    static_cast<HGDIOBJ>(brush)})
    DeleteObject(o);
}

TEST(ClipRegion, IntersectClipRectUsesLogicalCoordinates) {
  Canvas target(8, 8, 32);
  target.Fill(kBackground);
  SetViewportOrgEx(target.dc, 2, 2, nullptr);
  IntersectClipRect(target.dc, 0, 0, 2, 2);  // device (2,2)..(4,4)
  HBRUSH brush = CreateSolidBrush(kInk);
  // The fill is in logical coordinates too: with the origin at (2, 2) it covers device 0..8, the
  // whole bitmap, so the clip alone limits it.
  RECT all{-2, -2, 6, 6};
  FillRect(target.dc, &all, brush);
  DeleteObject(brush);
  // Restoring the origin makes the GetPixel coordinates below plain bitmap positions.
  SetViewportOrgEx(target.dc, 0, 0, nullptr);
  SelectClipRgn(target.dc, nullptr);
  EXPECT_EQ(GetPixel(target.dc, 1, 1), kBackground);
  EXPECT_EQ(GetPixel(target.dc, 2, 2), kInk);
  EXPECT_EQ(GetPixel(target.dc, 3, 3), kInk);
  EXPECT_EQ(GetPixel(target.dc, 4, 4), kBackground);
}

TEST(DeviceClip, AWindowDcDrawsOnlyIntoItsVisibleParts) {
  auto screen = win32::PixelBuffer::Create(10, 10, win32::PixelFormat::Rgb32());
  win32::DeviceDescription device = win32::DescribeBuffer(*screen, 100, 100);
  HDC dc = win32::CreateDeviceDC(screen, device);
  ASSERT_NE(dc, nullptr);
  // A window whose client area starts at (2, 3), with two visible pieces.
  win32::SetDeviceOrigin(dc, POINT{2, 3});
  // These rectangles are in buffer coordinates, not relative to the origin: the first begins at
  // the origin itself, the second is one row of two pixels.
  win32::SetDeviceClip(dc, {RECT{2, 3, 5, 6}, RECT{6, 3, 8, 4}});
  HBRUSH brush = CreateSolidBrush(kInk);
  RECT all{-5, -5, 20, 20};
  FillRect(dc, &all, brush);
  // A clip region of the caller narrows it further, relative to the origin.
  HRGN region = CreateRectRgn(0, 0, 1, 1);
  // Relative to the origin this region is buffer pixel (2, 3). Its neighbour is in a visible piece
  // but outside the region, hence CLR_INVALID.
  SelectClipRgn(dc, region);
  EXPECT_EQ(GetPixel(dc, 0, 0), kInk);
  EXPECT_EQ(GetPixel(dc, 1, 0), CLR_INVALID);
  SelectClipRgn(dc, nullptr);
  auto at = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(screen->Row(y))[x]; };
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool visible = (x >= 2 && x < 5 && y >= 3 && y < 6) || (x >= 6 && x < 8 && y == 3);
      EXPECT_EQ(at(x, y), visible ? 0xFFFF00u : 0u) << x << "," << y;
    }
  win32::DcState state;
  ASSERT_TRUE(win32::GetDcState(dc, &state));
  EXPECT_EQ(state.logicalToBuffer.x, 2);
  // The area is summed because the clip may be split into rectangles differently from the way it
  // was given.
  long area = 0;
  for (const RECT& r : state.clip) area += (r.right - r.left) * (r.bottom - r.top);
  EXPECT_EQ(area, 3 * 3 + 2);  // the two visible pieces, however they are cut
  // A window covered completely draws nothing and says so.
  win32::SetDeviceClip(dc, {});
  // The box starts with ones, so the zeros checked below prove that the call wrote to it.
  RECT box{1, 1, 1, 1};
  EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 0);
  HBRUSH other = CreateSolidBrush(RGB(1, 1, 1));
  // Having nothing to draw is still a success, and the ink from the first fill must survive.
  EXPECT_TRUE(FillRect(dc, &all, other));
  EXPECT_EQ(at(3, 3), 0xFFFF00u);
  DeleteObject(other);
  DeleteObject(region);
  DeleteObject(brush);
  DeleteDC(dc);
}

TEST(PixelAccess, OutsideTheBitmapIsInvalid) {
  Canvas c(3, 3, 24);
  c.Fill(RGB(9, 8, 7));
  EXPECT_EQ(GetPixel(c.dc, 2, 2), RGB(9, 8, 7));
  // Each point lies one step beyond a different edge. SetPixel reports the miss with CLR_INVALID
  // as well.
  for (POINT p : {POINT{-1, 0}, POINT{0, -1}, POINT{3, 0}, POINT{0, 3}}) {
    EXPECT_EQ(GetPixel(c.dc, p.x, p.y), CLR_INVALID);
    EXPECT_EQ(SetPixel(c.dc, p.x, p.y, RGB(1, 1, 1)), CLR_INVALID);
  }
  EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
}

TEST(SameBuffer, OverlappingBlitsReadTheSourceAsItWas) {
  Canvas c(6, 1, 32);
  for (int x = 0; x < 6; ++x) SetPixel(c.dc, x, 0, RGB(x * 10, 0, 0));
  // Copying from left to right in place would read pixels already overwritten and spread the first
  // value, 0, across the row.
  BitBlt(c.dc, 1, 0, 5, 1, c.dc, 0, 0, SRCCOPY);  // shift right by one
  for (int x = 1; x < 6; ++x) EXPECT_EQ(GetRValue(GetPixel(c.dc, x, 0)), (x - 1) * 10) << x;
  for (int x = 0; x < 6; ++x) SetPixel(c.dc, x, 0, RGB(x * 10, 0, 0));
  // Each source pixel fills two target pixels, so 0, 10, 20 becomes 0, 0, 10, 10, 20, 20. Target
  // pixel 2 needs source pixel 1, which pixel 1's own write would already have replaced.
  StretchBlt(c.dc, 0, 0, 6, 1, c.dc, 0, 0, 3, 1, SRCCOPY);  // enlarge in place
  const int expected[6] = {0, 0, 10, 10, 20, 20};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(GetRValue(GetPixel(c.dc, x, 0)), expected[x]) << x;
}

TEST(SameBuffer, RowsMoveDownWithoutSmearing) {
  Canvas c(2, 4, 16, 0xF800, 0x07E0, 0x001F);
  for (int y = 0; y < 4; ++y) SetPixel(c.dc, 0, y, RGB(0, y * 64, 0));
  // Rows 0..2 move to 1..3. Working from the top down without a copy would repeat row 0 in every
  // row.
  BitBlt(c.dc, 0, 1, 2, 3, c.dc, 0, 0, SRCCOPY);
  // With 5-6-5 masks a green such as 64 may not be stored exactly, so the expected colour is
  // passed through GetNearestColor for the same rounding.
  for (int y = 1; y < 4; ++y) EXPECT_EQ(GetPixel(c.dc, 0, y), GetNearestColor(c.dc, RGB(0, (y - 1) * 64, 0))) << y;
}

}  // namespace
