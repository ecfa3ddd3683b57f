/*
 * Draws through window device contexts and reads the result back from the shared screen, so each
 * test checks where clipping and origins put the pixels. The screen is cleared first; a black
 * pixel afterwards means that no drawing reached it. Drawing calls take client or window
 * coordinates, while ScreenPixel takes screen coordinates, so expected points are the window's
 * position plus an offset. The later tests look at update regions instead, and call DrainQueue
 * first so that the paint due after creation does not mix with the one being tested.
 */
#include "desktop_fixture.h"

using namespace desktop_test;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class WindowDcTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ClearScreen();
  }
};

TEST_F(WindowDcTest, DrawingLandsAtTheClientOriginAndStaysInsideTheWindow) {
  // The window covers screen columns 10..49 and rows 10..39. The one-pixel border leaves 11..48 by
  // 11..38 as client area, so (48, 38) is its last pixel and (49, 39) a border corner.
  HWND top = Create(WS_POPUP | WS_VISIBLE | WS_BORDER, 10, 10, 40, 30);
  HDC hdc = GetDC(top);
  SetPixel(hdc, 0, 0, kRed);
  ReleaseDC(top, hdc);
  EXPECT_EQ(ScreenPixel(11, 11), kRed) << "client origin is inside the border";

  FillThroughDc(top, kGreen);
  EXPECT_EQ(ScreenPixel(11, 11), kGreen);
  EXPECT_EQ(ScreenPixel(48, 38), kGreen);
  EXPECT_EQ(ScreenPixel(10, 10), kBlack) << "the border is not client area";
  EXPECT_EQ(ScreenPixel(49, 39), kBlack);
  EXPECT_EQ(ScreenPixel(9, 20), kBlack);

  // A window DC has its origin at the outer corner, border included, so (0, 0) lands at (10, 10)
  // and not at (11, 11).
  HDC whole = GetWindowDC(top);
  SetPixel(whole, 0, 0, kRed);
  ReleaseDC(top, whole);
  EXPECT_EQ(ScreenPixel(10, 10), kRed);
}

struct ClipCase {
  const char* name;
  POINT inside;   // a screen point the child's fill must reach
  POINT outside;  // a screen point it must not reach
};

// A parent at (20, 20) 60x40 holds a child at (40, 20) 40x30 that reaches
// past the parent's right edge; a sibling above the child overlaps its left
// part.
TEST_F(WindowDcTest, TheVisiblePartIsCutByParentsAndSiblingsAbove) {
  // In screen coordinates the parent spans 20..79 by 20..59, the child 60..99 by 30..49 and the
  // sibling 50..64 by 35..44. The child's fill may therefore reach columns 60..79, less the
  // overlap at 60..64 by 35..44.
  HWND parent = Create(WS_POPUP | WS_VISIBLE, 20, 20, 60, 40);
  HWND child = Create(WS_CHILD | WS_VISIBLE, 40, 10, 40, 20, parent);
  HWND above = Create(WS_CHILD | WS_VISIBLE, 30, 15, 15, 10, parent);  // created later: on top
  FillThroughDc(child, kRed);
  const ClipCase cases[] = {
      {"visible part of the child", {70, 40}, {0, 0}},
      {"outside the parent's client area", {79, 49}, {85, 40}},
      {"under the sibling above", {66, 36}, {62, 36}},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ScreenPixel(c.inside.x, c.inside.y), kRed);
    EXPECT_EQ(ScreenPixel(c.outside.x, c.outside.y), kBlack);
  }
  // The sibling above draws over the child.
  FillThroughDc(above, kGreen);
  EXPECT_EQ(ScreenPixel(62, 36), kGreen);
  (void)child;
}

TEST_F(WindowDcTest, HiddenWindowsDrawNothing) {
  // The parent lacks WS_VISIBLE, which hides the child too although the child has the style. (12,
  // 12) lies in both windows, (25, 25) in the parent alone.
  HWND parent = Create(WS_POPUP, 10, 10, 30, 30);
  HWND child = Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent);
  FillThroughDc(parent, kRed);
  FillThroughDc(child, kRed);
  EXPECT_EQ(ScreenPixel(12, 12), kBlack);
  EXPECT_EQ(ScreenPixel(25, 25), kBlack);
}

TEST_F(WindowDcTest, ClipChildrenKeepsAParentOffItsChildren) {
  HWND parent = Create(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, 50, 50);
  // The child is never filled, so black at (12, 12) shows that the parent's fill skipped it.
  Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent);
  FillThroughDc(parent, kRed);
  EXPECT_EQ(ScreenPixel(12, 12), kBlack);
  EXPECT_EQ(ScreenPixel(30, 30), kRed);
}

TEST_F(WindowDcTest, AnOpenDcFollowsItsWindowWhenItMoves) {
  HWND top = Create(WS_POPUP | WS_VISIBLE, 10, 10, 20, 20);
  // The DC is taken before the move, so the pixel lands at (50, 50) only if the origin is updated
  // while the DC is open.
  HDC hdc = GetDC(top);
  MoveWindow(top, 50, 50, 20, 20, FALSE);
  SetPixel(hdc, 0, 0, kRed);
  ReleaseDC(top, hdc);
  EXPECT_EQ(ScreenPixel(50, 50), kRed);
  EXPECT_EQ(ScreenPixel(10, 10), kBlack);
}

TEST_F(WindowDcTest, ADcOfADestroyedWindowDrawsNothing) {
  HWND top = CreateWindowA(kClassName, "", WS_POPUP | WS_VISIBLE, 10, 10, 20, 20, nullptr, nullptr, nullptr,
                           nullptr);
  HDC hdc = GetDC(top);
  // The window goes while its DC is still held. Drawing must then have no effect, yet the handle
  // must still be released successfully.
  DestroyWindow(top);
  SetPixel(hdc, 0, 0, kRed);
  EXPECT_EQ(ScreenPixel(10, 10), kBlack);
  EXPECT_EQ(ReleaseDC(top, hdc), 1);
}

TEST_F(WindowDcTest, BeginPaintClipsToTheUpdateRegionAndErasesWithTheClassBrush) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Recorder::Proc;
  wc.lpszClassName = "DesktopTestBrushed";
  wc.hbrBackground = CreateSolidBrush(kGreen);
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowA("DesktopTestBrushed", "", WS_POPUP | WS_VISIBLE, 10, 10, 40, 40, nullptr, nullptr,
                            nullptr, nullptr);
  DrainQueue();  // first paint erases everything green
  EXPECT_EQ(ScreenPixel(10, 10), kGreen);
  // Back to black, so green seen later can come only from the erase for the next paint.
  ClearScreen();

  // Right and bottom are exclusive: client pixels 5..14 are screen pixels 15..24. That puts (16,
  // 16) inside the update region and (30, 30) outside.
  RECT part{5, 5, 15, 15};
  InvalidateRect(hwnd, &part, TRUE);
  RECT bounds;
  EXPECT_TRUE(GetUpdateRect(hwnd, &bounds, FALSE));
  EXPECT_EQ(bounds.left, 5);
  EXPECT_EQ(bounds.bottom, 15);
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  ASSERT_NE(hdc, nullptr);
  EXPECT_FALSE(ps.fErase) << "the class brush erased";
  EXPECT_EQ(ps.rcPaint.left, 5);
  EXPECT_EQ(ps.rcPaint.right, 15);
  EXPECT_EQ(ScreenPixel(16, 16), kGreen);
  EXPECT_EQ(ScreenPixel(30, 30), kBlack) << "erasing stays inside the update region";
  // The fill asks for the whole client area; the paint DC's clip has to cut it down to the update
  // region.
  FillWithColor(hdc, RECT{0, 0, 40, 40}, kRed);
  EndPaint(hwnd, &ps);
  EXPECT_EQ(ScreenPixel(16, 16), kRed);
  EXPECT_EQ(ScreenPixel(30, 30), kBlack);
  EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));

  // The window goes first, because a class cannot be unregistered while one of its windows exists.
  DestroyWindow(hwnd);
  UnregisterClassA("DesktopTestBrushed", nullptr);
  DeleteObject(wc.hbrBackground);
}

TEST_F(WindowDcTest, InvalidatingARegionMarksExactlyItsPixels) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, 0, 0, 60, 60);
  DrainQueue();
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(30, 30, 40, 50);
  // The bounding box of the two parts is (0, 0)..(40, 50). It contains (20, 20) and (35, 25), so
  // black there shows that the gaps were kept and the region was not widened to its bounds.
  CombineRgn(a, a, b, RGN_OR);
  InvalidateRgn(hwnd, a, FALSE);
  DeleteObject(a);
  DeleteObject(b);
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  FillWithColor(hdc, RECT{0, 0, 60, 60}, kRed);
  EndPaint(hwnd, &ps);
  EXPECT_EQ(ScreenPixel(9, 9), kRed);
  EXPECT_EQ(ScreenPixel(35, 49), kRed);
  EXPECT_EQ(ScreenPixel(20, 20), kBlack);
  EXPECT_EQ(ScreenPixel(35, 25), kBlack);
}

TEST_F(WindowDcTest, MovingAWindowAsksWhatItUncoversToRepaint) {
  HWND below = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND above = Create(WS_POPUP | WS_VISIBLE, 10, 10, 20, 20);
  DrainQueue();
  MoveWindow(above, 50, 50, 20, 20, TRUE);
  RECT bounds;
  // The move uncovers columns 10..29 of the lower window. The bounds are tested with inequalities
  // because the update region may be larger than that.
  ASSERT_TRUE(GetUpdateRect(below, &bounds, FALSE));
  EXPECT_LE(bounds.left, 10);
  EXPECT_GE(bounds.right, 30);
  EXPECT_TRUE(GetUpdateRect(above, nullptr, FALSE));
  DrainQueue();
  EXPECT_FALSE(GetUpdateRect(below, nullptr, FALSE));
}

TEST_F(WindowDcTest, RedrawWindowPaintsNowWhenAsked) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, 0, 0, 20, 20);
  HWND child = Create(WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, hwnd);
  DrainQueue();
  Recorder::Get().Reset();
  // RDW_UPDATENOW must deliver WM_PAINT before the call returns, the parent ahead of the child; no
  // DrainQueue follows that could deliver it later.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const std::vector<std::pair<HWND, UINT>> expected{{hwnd, WM_PAINT}, {child, WM_PAINT}};
  EXPECT_EQ(Recorder::Get().Only({WM_PAINT}), expected);
  // Without RDW_UPDATENOW the region stays pending, and RDW_NOCHILDREN must leave the child's
  // update region empty.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
  EXPECT_TRUE(GetUpdateRect(hwnd, nullptr, FALSE));
  EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
  ValidateRect(hwnd, nullptr);
  EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));
}

}  // namespace
