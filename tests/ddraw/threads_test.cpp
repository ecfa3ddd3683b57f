// Two threads using DirectDraw the way the page-flipping presenter does: a
// flip thread blitting the shown surfaces onto the primary while the control
// thread composes pages, locks, draws through device contexts and replaces
// surfaces. Run under ThreadSanitizer to see the races it would have.
#include "ddraw_fixture.h"

#include <atomic>
#include <thread>

namespace ddraw_test {
namespace {

using ThreadsTest = DirectDrawTest;

TEST_F(ThreadsTest, FlipThreadBlitsWhileTheControlThreadComposes) {
  auto primary = Primary();
  HWND control = Window(4, 4, 40, 30);
  Ref<IDirectDrawClipper> clipper;
  ASSERT_EQ(DirectDrawCreateClipper(0, clipper.out(), nullptr), DD_OK);
  clipper->SetHWnd(0, control);
  primary->SetClipper(clipper.get());
  auto left = Plain(40, 30);
  auto right = Plain(40, 30);
  auto page = Plain(40, 30);
  Fill(left.get(), 0x0000FF);
  Fill(right.get(), 0xFF0000);

  constexpr int kRounds = 200;
  std::atomic<bool> stop{false};
  std::atomic<int> shown{0};
  std::thread flipper([&] {
    RECT target{4, 4, 44, 34};
    do {
      IDirectDrawSurface4* eye = (shown.load() % 2) ? right.get() : left.get();
      const HRESULT r = primary->Blt(&target, eye, nullptr, DDBLT_ASYNC, nullptr);
      EXPECT_TRUE(r == DD_OK || r == DDERR_SURFACEBUSY) << std::hex << r;
      DDSURFACEDESC2 d = Desc();
      if (right->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY | DDLOCK_NOSYSLOCK, nullptr) == DD_OK) {
        volatile BYTE first = *static_cast<const BYTE*>(d.lpSurface);
        (void)first;
        right->Unlock(nullptr);
      }
      win32::ScanOut(RECT{0, 0, 64, 48});
      shown.fetch_add(1);
    } while (!stop.load());
  });

  for (int i = 0; i < kRounds; ++i) {
    Fill(page.get(), static_cast<DWORD>(i));
    HDC dc = nullptr;
    if (page->GetDC(&dc) == DD_OK) {
      PatBlt(dc, 0, 0, 8, 8, WHITENESS);
      page->ReleaseDC(dc);
    }
    const HRESULT r = left->Blt(nullptr, page.get(), nullptr, DDBLT_ASYNC, nullptr);
    EXPECT_TRUE(r == DD_OK || r == DDERR_SURFACEBUSY);
    const HRESULT f = Fill(right.get(), 0xFF0000);
    EXPECT_TRUE(f == DD_OK || f == DDERR_SURFACEBUSY);
    // A surface made and released on this thread while the other blits.
    auto scratch = Plain(16, 16);
    Fill(scratch.get(), 0x00FF00);
    scratch.reset();
    if (i % 50 == 0) primary->SetClipper(i % 100 ? clipper.get() : nullptr);
  }
  primary->SetClipper(clipper.get());
  stop.store(true);
  flipper.join();
  EXPECT_GT(shown.load(), 0);

  // Both threads done: the last shown eye is on the screen inside the window.
  RECT target{4, 4, 44, 34};
  ASSERT_EQ(primary->Blt(&target, right.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Seen(10, 10), 0xFF0000u);
}

TEST_F(ThreadsTest, ASurfaceReleasedOnOneThreadWhileAnotherBlitsFromADifferentOne) {
  auto dest = Plain(32, 32);
  auto steady = Plain(32, 32);
  Fill(steady.get(), 0x123456);
  std::atomic<bool> stop{false};
  std::thread blitter([&] {
    do {
      EXPECT_EQ(dest->Blt(nullptr, steady.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    } while (!stop.load());
  });
  for (int i = 0; i < 200; ++i) {
    auto temp = Plain(32, 32);
    Fill(temp.get(), 0);
    Ref<IDirectDrawSurface4> kept(temp.get());
    kept->AddRef();
    temp.reset();
    kept.reset();
  }
  stop.store(true);
  blitter.join();
  EXPECT_EQ(PixelAt(dest.get(), 31, 31), 0x123456u);
}

}  // namespace
}  // namespace ddraw_test
