// The in-place row interleave of the render surface against a plain
// reference permutation, and stretching a GDI image into a surface.
#include <device/rm_window.h>

#include "device_fixture.h"

#include <win32/gdi_bitmap.h>
#include <win32/gdi_dc.h>
#include <win32/gdi_draw.h>
#include <win32/gdi_objects.h>
#include <win32/paint.h>

#include <gmock/gmock.h>

#include <cstring>
#include <vector>

namespace {

// Used both as the width of the windows built here and as the number of pixels written and
// compared in a row.
constexpr int kWidth = 8;

// The parameter is the surface height. A test numbers the rows, runs the interleave and reads the
// numbers back, so the result shows which source row ended up on which line. The TEST_F below
// shares the helpers but must not call GetParam, which gtest allows only in a TEST_P.
class CombineInterlaced : public DeviceWindowTest, public ::testing::WithParamInterface<int> {
 protected:
  // Every pixel of row y holds the value y + 1.
  static void NumberRows(IDirectDrawSurface4* surface, int height) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    ASSERT_EQ(surface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    for (int y = 0; y < height; ++y) {
      // lPitch counts bytes and may exceed the visible width, so the row is found through a byte
      // pointer before it is treated as 32-bit pixels, the depth of the fixture's screen.
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(d.lpSurface) + y * d.lPitch);
      // Counting from 1 keeps row 0 apart from a blank surface: a row of zeros reads back as -1.
      for (int x = 0; x < kWidth; ++x) row[x] = static_cast<std::uint32_t>(y + 1);
    }
    surface->Unlock(nullptr);
  }
  // The row numbers read back; -1 for a row whose pixels disagree.
  static std::vector<int> RowNumbers(IDirectDrawSurface4* surface, int height) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
    EXPECT_EQ(surface->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    std::vector<int> numbers;
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(d.lpSurface) + y * d.lPitch);
      int number = static_cast<int>(row[0] & 0xFFFFFF) - 1;
      for (int x = 1; x < kWidth; ++x)
        if (row[x] != row[0]) number = -1;
      numbers.push_back(number);
    }
    surface->Unlock(nullptr);
    return numbers;
  }
};

TEST_P(CombineInterlaced, EvenLinesTakeTheTopHalfAndOddLinesTheBottomHalf) {
  const int height = GetParam();
  RMWindow window(hwnd_, kWidth, height, kRMWindow3D, 2, 0);
  ASSERT_TRUE(window.isValid()) << DebugOutput();
  NumberRows(window.GetRender(), height);
  ASSERT_EQ(window.CombineInterlacedFrame(), 0);
  const std::vector<int> rows = RowNumbers(window.GetRender(), height);
  if (height <= 2) {
    EXPECT_EQ(rows, (height == 2 ? std::vector<int>{0, 1} : std::vector<int>{0}));  // nothing moves
    return;
  }
  for (int p = 0; p + 1 < height; ++p) {
    const int expected = p % 2 == 0 ? p / 2 : height / 2 + (p - 1) / 2;
    ASSERT_EQ(rows[static_cast<std::size_t>(p)], expected) << "row " << p << " of " << height;
  }
  // The last line holds a copy of one of the rows (the scratch).
  EXPECT_GE(rows.back(), 0);
}

// Heights 1 and 2 take the early return; 3 is the smallest that reaches the formula. Odd heights
// check that the half is rounded down.
INSTANTIATE_TEST_SUITE_P(Heights, CombineInterlaced, ::testing::Values(1, 2, 3, 4, 5, 480, 481, 2049, 2100));

// Pins the last line too, which the parameterized test leaves open: row 3 is overwritten and row 1
// appears twice.
TEST_F(CombineInterlaced, FourRowsEndAsZeroTwoOneOne) {
  RMWindow window(hwnd_, kWidth, 4, kRMWindow3D, 2, 0);
  NumberRows(window.GetRender(), 4);
  ASSERT_EQ(window.I_CombineInterlacedFrame(), 0);
  EXPECT_THAT(RowNumbers(window.GetRender(), 4), ::testing::ElementsAre(0, 2, 1, 1));
}

using BltImage = DeviceWindowTest;

TEST_F(BltImage, StretchesTheSourceOverTheWholeSurfaceWithoutRectangles) {
  RMWindow window(hwnd_, 40, 20, kRMWindow3D, 2, 0);
  HDC screen = GetDC(nullptr);
  HDC source = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 20);
  ReleaseDC(nullptr, screen);
  // The previous bitmap is kept so it can be selected back at the end; GDI does not delete a
  // bitmap that is still selected into a DC.
  HGDIOBJ old = SelectObject(source, bitmap);
  RECT left{0, 0, 20, 20}, right{20, 0, 40, 20};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(source, &left, red);
  FillRect(source, &right, blue);

  EXPECT_TRUE(RMWindow::BltImage(source, window.GetRender(), nullptr, nullptr));
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof d;
  ASSERT_EQ(window.GetRender()->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
  // Captures d by reference, so it also serves the second Lock, which refills d. Call it only
  // between Lock and Unlock.
  auto pixel = [&](int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(d.lpSurface) + y * d.lPitch)[x] & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(5, 5), 0xFF0000u);
  EXPECT_EQ(pixel(35, 15), 0x0000FFu);
  window.GetRender()->Unlock(nullptr);

  // The right half of the source stretched over the top-left quarter.
  RECT quarter{0, 0, 20, 10};
  // A 20x20 source squeezed into 20x10: (5, 5) turns blue, while (5, 15) lies below the target
  // rectangle and stays red from the first call.
  EXPECT_TRUE(RMWindow::BltImage(source, window.GetRender(), &quarter, &right));
  ASSERT_EQ(window.GetRender()->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
  EXPECT_EQ(pixel(5, 5), 0x0000FFu);
  EXPECT_EQ(pixel(5, 15), 0xFF0000u);
  window.GetRender()->Unlock(nullptr);

  EXPECT_FALSE(RMWindow::BltImage(nullptr, window.GetRender(), nullptr, nullptr));
  EXPECT_FALSE(RMWindow::BltImage(source, nullptr, nullptr, nullptr));
  SelectObject(source, old);
  DeleteObject(bitmap);
  DeleteObject(red);
  DeleteObject(blue);
  DeleteDC(source);
}

}  // namespace
