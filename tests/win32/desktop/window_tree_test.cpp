/*
 * Exercises the window tree: coordinate mapping, creation and destruction, classes, visibility,
 * z-order, hit testing, window data, focus and capture. Tests build small trees with Create or the
 * CreateWindow calls and then query them through the Win32 functions. Where messages matter, the
 * Recorder logs what the window procedure receives. It is shared state, so tests call Reset just
 * before the step they measure, and Only then picks the chosen messages out of the log in order. A
 * handler set on the Recorder can watch a message or answer it in the procedure's place.
 */
#include "desktop_fixture.h"

#include <win32/error.h>

#include <cstring>

using namespace desktop_test;

namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class WindowTreeTest : public DesktopTest {};

TEST_F(WindowTreeTest, NestedChildrenMapTheirCoordinatesThroughEveryParent) {
  HWND top = Create(WS_POPUP | WS_VISIBLE, 10, 20, 100, 80);
  HWND middle = Create(WS_CHILD | WS_VISIBLE | WS_BORDER, 5, 6, 60, 50, top);
  HWND inner = Create(WS_CHILD | WS_VISIBLE, 3, 4, 20, 10, middle);

  RECT r;
  ASSERT_TRUE(GetWindowRect(inner, &r));
  // 10 + 5 + 1 (middle's border) + 3, and likewise down.
  EXPECT_TRUE(SameRect(r, RECT{19, 31, 39, 41}));
  ASSERT_TRUE(GetWindowRect(middle, &r));
  EXPECT_TRUE(SameRect(r, RECT{15, 26, 75, 76}));
  // The border takes one pixel from each side, so 60x50 becomes 58x48, and a client rectangle
  // starts at (0, 0).
  ASSERT_TRUE(GetClientRect(middle, &r));
  EXPECT_TRUE(SameRect(r, RECT{0, 0, 58, 48}));

  POINT p{0, 0};
  ClientToScreen(inner, &p);
  EXPECT_EQ(p.x, 19);
  EXPECT_EQ(p.y, 31);
  // The top window has no border, so its client origin is (10, 20) and screen (19, 31) becomes (9,
  // 11).
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 9);
  EXPECT_EQ(p.y, 11);

  POINT points[2] = {{0, 0}, {1, 2}};
  // The return value packs the shift that was added to each point, x in the low word and y in the
  // high word. Both are signed 16-bit values, hence the casts to short. The second point shows the
  // same shift: 2 + 11 = 13.
  const int offset = MapWindowPoints(inner, top, points, 2);
  EXPECT_EQ(points[0].x, 9);
  EXPECT_EQ(points[1].y, 13);
  EXPECT_EQ(static_cast<short>(LOWORD(offset)), 9);
  EXPECT_EQ(static_cast<short>(HIWORD(offset)), 11);
  POINT back{9, 11};
  MapWindowPoints(top, inner, &back, 1);
  EXPECT_EQ(back.x, 0);
  EXPECT_EQ(back.y, 0);
}

TEST_F(WindowTreeTest, MovingAParentMovesItsChildrenAndReportsMoveAndSize) {
  HWND top = Create(WS_POPUP | WS_VISIBLE, 10, 10, 100, 80);
  HWND child = Create(WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, top);
  Recorder::Get().Reset();

  ASSERT_TRUE(MoveWindow(top, 30, 40, 90, 70, TRUE));
  // The child keeps its client position and size: 30 + 5 = 35 and 40 + 5 = 45, still 20x20.
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_TRUE(SameRect(r, RECT{35, 45, 55, 65}));

  // The flags are needed because the checks inside the loop would pass unnoticed if neither
  // message had been logged.
  bool sawMove = false, sawSize = false;
  for (const Logged& l : Recorder::Get().Log()) {
    if (l.hwnd != top) continue;
    if (l.message == WM_MOVE) {
      sawMove = true;
      EXPECT_EQ(GET_X_LPARAM(l.lParam), 30);
      EXPECT_EQ(GET_Y_LPARAM(l.lParam), 40);
    }
    if (l.message == WM_SIZE) {
      sawSize = true;
      EXPECT_EQ(LOWORD(l.lParam), 90);
      EXPECT_EQ(HIWORD(l.lParam), 70);
    }
  }
  EXPECT_TRUE(sawMove);
  EXPECT_TRUE(sawSize);

  Recorder::Get().Reset();
  // The zero position is ignored because of SWP_NOMOVE; the size changes from 20x20 to 50x50,
  // which must give exactly one WM_SIZE.
  SetWindowPos(child, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(Recorder::Get().Only({WM_MOVE}).empty()) << "SWP_NOMOVE sends no WM_MOVE";
  EXPECT_EQ(Recorder::Get().Only({WM_SIZE}).size(), 1u);
}

TEST_F(WindowTreeTest, ExtremeGeometryIsKeptInRange) {
  // Left plus width exceeds the range of int, so an unchecked sum would wrap and put the right
  // edge left of the left edge.
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, 2147483000, -2147483000, 2147483647, -5);
  RECT r;
  ASSERT_TRUE(GetWindowRect(hwnd, &r));
  EXPECT_LE(r.left, r.right);
  EXPECT_EQ(r.top, r.bottom) << "a negative height is 0";
  POINT p{0, 0};
  ClientToScreen(hwnd, &p);
  EXPECT_EQ(p.x, r.left);
  MoveWindow(hwnd, -2147483647, 0, 2147483647, 2147483647, TRUE);
  ASSERT_TRUE(GetWindowRect(hwnd, &r));
  EXPECT_LT(r.left, r.right);
  // The client origin lies far off the screen; drawing still lands right.
  HDC hdc = GetDC(hwnd);
  // The client x is worked out from the reported left edge, so the test does not depend on how far
  // the position was pulled in. Screen pixel (159, 119) is the last one of the 160x120 screen. The
  // subtraction stays within int only if the left edge was moved up from -2147483647.
  SetPixel(hdc, 159 - r.left, 119, RGB(1, 2, 3));
  ReleaseDC(hwnd, hdc);
  EXPECT_EQ(ScreenPixel(159, 119), RGB(1, 2, 3));
}

TEST_F(WindowTreeTest, CreationSendsItsMessagesInOrderAndCarriesTheParameter) {
  int parameter = 7;
  void* seen = nullptr;
  Recorder::Get().SetHandler([&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    // The CREATESTRUCT is valid only during the message, so the pointer is copied out here and
    // compared after creation. Returning nullopt leaves the message to its normal handling.
    if (m == WM_CREATE) seen = reinterpret_cast<CREATESTRUCTA*>(l)->lpCreateParams;
    return std::nullopt;
  });
  HWND hwnd = CreateWindowExA(0, kClassName, "t", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              &parameter);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(seen, &parameter);
  const auto order = Recorder::Get().Only({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW});
  const std::vector<std::pair<HWND, UINT>> expected{
      {hwnd, WM_NCCREATE}, {hwnd, WM_CREATE}, {hwnd, WM_SIZE}, {hwnd, WM_MOVE}, {hwnd, WM_SHOWWINDOW}};
  EXPECT_EQ(order, expected);
  DestroyWindow(hwnd);
}

TEST_F(WindowTreeTest, AProcedureCanRefuseCreation) {
  Recorder::Get().SetHandler([](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // A result of -1 for WM_CREATE cancels the creation, and the caller gets a null handle.
    if (m == WM_CREATE) return -1;
    return std::nullopt;
  });
  // The window already exists when WM_CREATE arrives, so an equal count afterwards shows that the
  // refused window was removed again.
  const std::size_t before = win32::LiveWindowCount();
  EXPECT_EQ(CreateWindowExA(0, kClassName, "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(win32::LiveWindowCount(), before);
}

TEST_F(WindowTreeTest, CreationFailsForAnUnknownClassOrAChildWithoutParent) {
  EXPECT_EQ(CreateWindowA("NoSuchClass", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  // A child style with a null parent and one with a handle that names no window are different
  // errors. Each code is read straight after its call, before another call can replace it.
  EXPECT_EQ(CreateWindowA(kClassName, "", WS_CHILD, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
  const HWND gone = reinterpret_cast<HWND>(0x3);
  EXPECT_EQ(CreateWindowA(kClassName, "", WS_CHILD, 0, 0, 5, 5, gone, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  RECT r;
  EXPECT_FALSE(GetWindowRect(reinterpret_cast<HWND>(0x3), &r));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTreeTest, DestroyingAWindowDestroysItsChildrenBeforeItsFinalMessage) {
  HWND top = CreateWindowA(kClassName, "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  // The three windows form a chain, top, a, b, so the log can show both directions: WM_DESTROY
  // runs from the top down, WM_NCDESTROY from the deepest window up.
  HWND a = Create(WS_CHILD, 0, 0, 10, 10, top);
  HWND b = Create(WS_CHILD, 0, 0, 10, 10, a);
  // A vector rather than a flag, so the comparison also proves that the top window got WM_DESTROY
  // exactly once.
  std::vector<bool> childAliveDuringParentDestroy;
  Recorder::Get().Reset();
  Recorder::Get().SetHandler([&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h == top && m == WM_DESTROY) childAliveDuringParentDestroy.push_back(IsWindow(b) != FALSE);
    return std::nullopt;
  });
  ASSERT_TRUE(DestroyWindow(top));
  const auto order = Recorder::Get().Only({WM_DESTROY, WM_NCDESTROY});
  const std::vector<std::pair<HWND, UINT>> expected{{top, WM_DESTROY}, {a, WM_DESTROY},  {b, WM_DESTROY},
                                                    {b, WM_NCDESTROY}, {a, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(childAliveDuringParentDestroy, std::vector<bool>{true});
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(IsWindow(b));
  // The handle is dead by now, so destroying it a second time has to fail.
  EXPECT_FALSE(DestroyWindow(top));
}

TEST_F(WindowTreeTest, ClassesCannotBeRegisteredTwiceNorRemovedWhileInUse) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Recorder::Proc;
  wc.lpszClassName = "desktoptestwindow";  // names compare without case
  EXPECT_EQ(RegisterClassA(&wc), 0);
  // One live window is enough to keep the class registered.
  HWND hwnd = Create(WS_POPUP, 0, 0, 5, 5);
  EXPECT_FALSE(UnregisterClassA(kClassName, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  char name[64];
  // The return value is the length without the terminator, and the name comes back as first
  // registered, not in the lower-case spelling tried above.
  EXPECT_EQ(GetClassNameA(hwnd, name, sizeof name), static_cast<int>(std::strlen(kClassName)));
  EXPECT_STREQ(name, kClassName);
  WNDCLASSA info{};
  EXPECT_TRUE(GetClassInfoA(nullptr, kClassName, &info));
  EXPECT_EQ(info.lpfnWndProc, &Recorder::Proc);

  wc.lpszClassName = "DesktopTestTemporary";
  const ATOM atom = RegisterClassA(&wc);
  ASSERT_NE(atom, 0);
  // The atom from registration stands in for the class name; the lookup by name afterwards
  // confirms that the right class went.
  EXPECT_TRUE(UnregisterClassA(MAKEINTATOM(atom), nullptr));
  EXPECT_FALSE(GetClassInfoA(nullptr, "DesktopTestTemporary", &info));
}

TEST_F(WindowTreeTest, VisibilityNeedsTheWholeChainOfParents) {
  HWND top = Create(WS_POPUP, 0, 0, 50, 50);
  HWND child = Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top);
  EXPECT_FALSE(IsWindowVisible(child));
  // ShowWindow returns whether the window was visible before the call, not whether it succeeded:
  // FALSE for the hidden top window here, TRUE for the shown child below.
  EXPECT_FALSE(ShowWindow(top, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_TRUE(ShowWindow(child, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(child));
  EXPECT_TRUE(IsWindowVisible(top));
}

TEST_F(WindowTreeTest, TreeQueriesAndReparenting) {
  HWND top = Create(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  HWND other = Create(WS_POPUP | WS_VISIBLE, 60, 0, 50, 50);
  HWND child = Create(WS_CHILD | WS_VISIBLE, 1, 2, 10, 10, top);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetParent(top), nullptr);
  EXPECT_TRUE(IsChild(top, child));
  EXPECT_EQ(GetWindow(top, GW_CHILD), child);

  // SetParent returns the previous parent. The child keeps its position relative to the parent, so
  // its left edge becomes 60 + 1 = 61.
  EXPECT_EQ(SetParent(child, other), top);
  EXPECT_EQ(GetParent(child), other);
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 61);
  // The child already sits below this window, so accepting the call would close a loop in the
  // tree.
  EXPECT_EQ(SetParent(other, child), nullptr) << "a window cannot go below its own child";
}

TEST_F(WindowTreeTest, ZOrderFollowsSetWindowPos) {
  HWND top = Create(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  HWND a = Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top);
  HWND b = Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top);
  HWND c = Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top);
  // Lists the children from the top of the z-order down: GW_CHILD gives the topmost, GW_HWNDNEXT
  // the one beneath.
  auto order = [&] {
    std::vector<HWND> v;
    for (HWND h = GetWindow(top, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) v.push_back(h);
    return v;
  };
  EXPECT_EQ(order(), (std::vector<HWND>{c, b, a})) << "new windows go on top";
  SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{b, a, c}));
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
  // A window given as the second argument is the one to go behind, so a lands directly below b.
  SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{b, a, c}));
  // All three children cover the same area, so the hit goes to the topmost.
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{5, 5}), b);
}

TEST_F(WindowTreeTest, WindowFromPointFindsTheDeepestVisibleEnabledWindow) {
  // On the screen, top spans 10..109, child 20..69, grandchild 25..34 and the hidden window
  // 50..59, each the same in both directions.
  HWND top = Create(WS_POPUP | WS_VISIBLE, 10, 10, 100, 100);
  HWND child = Create(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top);
  HWND grandchild = Create(WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, child);
  HWND hidden = Create(WS_CHILD, 30, 30, 10, 10, child);

  EXPECT_EQ(WindowFromPoint(POINT{27, 27}), grandchild);
  EXPECT_EQ(WindowFromPoint(POINT{50, 50}), child) << "hidden windows are not hit";
  EXPECT_EQ(WindowFromPoint(POINT{15, 15}), top);
  EXPECT_EQ(WindowFromPoint(POINT{150, 115}), GetDesktopWindow());
  EnableWindow(grandchild, FALSE);
  EXPECT_EQ(WindowFromPoint(POINT{27, 27}), child) << "a disabled child leaves the hit to its parent";
  // ChildWindowFromPoint takes client coordinates, looks at direct children only and counts hidden
  // ones, unlike WindowFromPoint. A point outside the parent's client area gives null.
  EXPECT_EQ(ChildWindowFromPoint(child, POINT{35, 35}), hidden);
  EXPECT_EQ(ChildWindowFromPoint(child, POINT{500, 5}), nullptr);
}

TEST_F(WindowTreeTest, WindowLongsTextAndFind) {
  HWND hwnd = Create(WS_POPUP, 0, 0, 5, 5, nullptr, "Vireo Stereo Driver");
  // The setter returns the previous value, 0 for a new window.
  EXPECT_EQ(SetWindowLongPtrA(hwnd, GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), 1234);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_POPUP, static_cast<LONG_PTR>(WS_POPUP));
  // Offsets from 0 up address the window's extra bytes, whereas GWLP_USERDATA and GWL_STYLE are
  // negative indexes of built-in values.
  SetWindowLongPtrA(hwnd, 8, 99);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, 8), 99);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, 12), 0) << "outside the extra bytes";

  // Titles match without regard to case, and a null class name matches any class.
  EXPECT_EQ(FindWindowA(kClassName, "vireo stereo driver"), hwnd);
  EXPECT_EQ(FindWindowA(nullptr, "Vireo Stereo Driver"), hwnd);
  EXPECT_EQ(FindWindowA(kClassName, "Other"), nullptr);
  ASSERT_TRUE(SetWindowTextA(hwnd, "Other"));
  EXPECT_EQ(FindWindowA(kClassName, "Other"), hwnd);
  // The buffer size includes the terminator, so two characters fit; the length query still reports
  // all five.
  char text[3];
  EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof text), 2);
  EXPECT_STREQ(text, "Ot");
  EXPECT_EQ(GetWindowTextLengthA(hwnd), 5);
}

TEST_F(WindowTreeTest, FocusAndCaptureMoveWithTheirMessages) {
  HWND a = Create(WS_POPUP | WS_VISIBLE, 0, 0, 5, 5);
  HWND b = Create(WS_POPUP | WS_VISIBLE, 0, 0, 5, 5);
  SetFocus(a);
  // Resetting after the first SetFocus leaves just the switch in the log: the old window is told
  // before the new one.
  Recorder::Get().Reset();
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  const std::vector<std::pair<HWND, UINT>> expected{{a, WM_KILLFOCUS}, {b, WM_SETFOCUS}};
  EXPECT_EQ(Recorder::Get().Only({WM_KILLFOCUS, WM_SETFOCUS}), expected);
  // Focus becomes null here; it does not pass back to the other visible window.
  ShowWindow(b, SW_HIDE);
  EXPECT_EQ(GetFocus(), nullptr) << "a hidden window loses focus";

  SetCapture(a);
  EXPECT_EQ(GetCapture(), a);
  DestroyWindow(a);
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace

#include <win32/system_metrics.h>

namespace {

TEST_F(WindowTreeTest, SystemMetricsFollowTheScreenAndTheFrames) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 160);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 120);
  HWND bordered = Create(WS_POPUP | WS_BORDER, 0, 0, 20, 20);
  HWND edged = Create(WS_POPUP, 0, 0, 20, 20, nullptr, "", WS_EX_CLIENTEDGE);
  RECT r;
  GetClientRect(bordered, &r);
  // The client rectangle starts at 0, so its right edge is the width: 20 less one frame on each
  // side.
  EXPECT_EQ(r.right, 20 - 2 * GetSystemMetrics(SM_CXBORDER));
  GetClientRect(edged, &r);
  EXPECT_EQ(r.right, 20 - 2 * GetSystemMetrics(SM_CXEDGE));
}

}  // namespace
