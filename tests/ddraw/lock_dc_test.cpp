// Lock and GetDC: the memory itself, and GDI drawing into a surface.
#include "ddraw_fixture.h"

namespace ddraw_test {
namespace {

using LockTest = DirectDrawTest;

// Reaches surface memory in two ways, through the pointer and pitch that Lock returns and through
// GDI on the DC from GetDC, and checks the results with PixelAt, Seen or a blit. Both ways claim
// the surface until Unlock or ReleaseDC, and in between fills, blits and further claims are
// refused. The tests therefore pair each successful claim with its release before they read pixels
// back.
TEST_F(LockTest, LockHandsOutTheMemoryWithPitchAndDescription) {
  auto s = Plain(10, 4);
  Fill(s.get(), 0);
  RECT r{3, 2, 5, 4};
  Fill(s.get(), 0x123456, &r);
  DDSURFACEDESC2 whole = Desc();
  ASSERT_EQ(s->Lock(nullptr, &whole, DDLOCK_WAIT, nullptr), DD_OK);
  // 10 pixels of 4 bytes each give a pitch of 40.
  EXPECT_EQ(whole.lPitch, 40);
  EXPECT_EQ(whole.dwWidth, 10u);
  EXPECT_TRUE(whole.dwFlags & DDSD_LPSURFACE);
  EXPECT_EQ(whole.ddpfPixelFormat.dwRGBBitCount, 32u);
  const auto* base = static_cast<const BYTE*>(whole.lpSurface);
  DWORD pixel;
  // Column 3 of row 2 lies at byte 2 * 40 + 3 * 4 = 92, the top left corner of the filled
  // rectangle.
  std::memcpy(&pixel, base + 2 * 40 + 3 * 4, 4);
  EXPECT_EQ(pixel, 0x123456u);
  // A second lock, even of another rectangle, waits for the first to end.
  DDSURFACEDESC2 again = Desc();
  // DDLOCK_WAIT does not block here: the call returns the error at once, otherwise a single thread
  // would wait for itself.
  EXPECT_EQ(s->Lock(&r, &again, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  ASSERT_EQ(s->Unlock(nullptr), DD_OK);
  EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);

  DDSURFACEDESC2 part = Desc();
  ASSERT_EQ(s->Lock(&r, &part, DDLOCK_WAIT, nullptr), DD_OK);
  // A partial lock points at the corner of its rectangle. The comparison with the earlier base
  // also needs the memory to stay in place between locks.
  EXPECT_EQ(part.lpSurface, base + 2 * 40 + 3 * 4);
  s->Unlock(&r);
}

TEST_F(LockTest, WritesThroughALockAreWhatBlitsRead) {
  auto s = Plain(2, 1);
  DDSURFACEDESC2 d = Desc();
  ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
  const DWORD pixels[2] = {0xAA0000, 0x00BB00};
  std::memcpy(d.lpSurface, pixels, sizeof(pixels));
  s->Unlock(nullptr);
  auto dest = Plain(2, 1);
  ASSERT_EQ(dest->Blt(nullptr, s.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(PixelAt(dest.get(), 1, 0), 0x00BB00u);
}

TEST_F(LockTest, ALockedSurfaceRefusesBlitsAndFlipsBothWays) {
  auto a = Plain(4, 4);
  auto b = Plain(4, 4);
  DDSURFACEDESC2 d = Desc();
  ASSERT_EQ(a->Lock(nullptr, &d, 0, nullptr), DD_OK);
  EXPECT_EQ(Fill(a.get(), 1), DDERR_SURFACEBUSY);
  // The lock counts whether the surface is the source or the destination.
  EXPECT_EQ(b->Blt(nullptr, a.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(a->Blt(nullptr, b.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
  HDC dc = nullptr;
  EXPECT_EQ(a->GetDC(&dc), DDERR_SURFACEBUSY);
  a->Unlock(nullptr);
  EXPECT_EQ(Fill(a.get(), 1), DD_OK);
  // The right edge lies one past the width of 4, and the rectangle is refused rather than clipped.
  RECT outside{0, 0, 5, 4};
  EXPECT_EQ(a->Lock(&outside, &d, 0, nullptr), DDERR_INVALIDRECT);
  // The size is checked before anything is written; 100 fits neither description layout.
  d.dwSize = 100;
  EXPECT_EQ(a->Lock(nullptr, &d, 0, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(LockTest, GetDcDrawsWithGdiIntoTheSurface) {
  auto s = Plain(16, 8);
  Fill(s.get(), 0);
  HDC dc = nullptr;
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  ASSERT_NE(dc, nullptr);
  HDC second = nullptr;
  EXPECT_EQ(s->GetDC(&second), DDERR_DCALREADYCREATED);
  EXPECT_EQ(Fill(s.get(), 5), DDERR_SURFACEBUSY);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 16);
  // RGB puts blue in the high byte of a COLORREF, while the surface keeps it in the low byte, so
  // this blue reads back as 0x0000FF.
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  RECT r{4, 2, 8, 6};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  // The refused call leaves the real DC outstanding, so the release after it still succeeds.
  EXPECT_EQ(s->ReleaseDC(nullptr), DDERR_INVALIDPARAMS);
  ASSERT_EQ(s->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(s->ReleaseDC(dc), DDERR_NODC);
  EXPECT_EQ(PixelAt(s.get(), 4, 2), 0x0000FFu);
  // x = 8 is the exclusive right edge and must stay untouched.
  EXPECT_EQ(PixelAt(s.get(), 8, 2), 0u);

  // And BitBlt out of a surface's DC into a memory bitmap.
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
  // The old bitmap is kept so that the new one can be deselected before it is deleted.
  HGDIOBJ old = SelectObject(memory, bitmap);
  // The source starts at the corner of the filled square, so all 16 copied pixels are blue.
  ASSERT_TRUE(BitBlt(memory, 0, 0, 4, 4, dc, 4, 2, SRCCOPY));
  EXPECT_EQ(GetPixel(memory, 1, 1), RGB(0, 0, 255));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  s->ReleaseDC(dc);
}

// This program draws no text, so nothing but GDI's stock set brings in the
// stock fonts: a surface's DC still starts with the system font.
TEST_F(LockTest, ASurfaceDcStartsWithTheSystemFont) {
  const HGDIOBJ system = GetStockObject(SYSTEM_FONT);
  ASSERT_NE(system, nullptr);
  EXPECT_NE(GetStockObject(DEFAULT_GUI_FONT), nullptr);
  auto s = Plain(4, 4);
  HDC dc = nullptr;
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), system);
  s->ReleaseDC(dc);
}

TEST_F(LockTest, PrimaryDcDrawsOnTheScreen) {
  auto primary = Primary();
  HDC dc = nullptr;
  ASSERT_EQ(primary->GetDC(&dc), DD_OK);
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  RECT r{0, 0, 2, 2};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  primary->ReleaseDC(dc);
  EXPECT_EQ(Seen(1, 1), 0x00FF00u);
}

}  // namespace
}  // namespace ddraw_test
