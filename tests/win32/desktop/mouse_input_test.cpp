/*
 * Injects pointer states at screen points and checks which window gets which message, with what
 * flags and coordinates. The fixture lays out a popup with a bordered child inside it, and the
 * injected input reaches the log only when the queue is drained. Each injection gives the buttons
 * held at that moment, so presses and releases come from the difference between successive calls.
 * Focus, capture, clip and cursor count are shared state, which the tests put back themselves.
 */
#include "desktop_fixture.h"

#include <win32/cursor_position.h>
#include <win32/mouse_input.h>

using namespace desktop_test;

namespace {

class MouseInputTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    top_ = Create(WS_POPUP | WS_VISIBLE, 20, 20, 100, 80);
    child_ = Create(WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 40, 30, top_);
    // Start every test from a known pointer: released, off both windows.
    win32::InjectMouseInput(POINT{5, 5}, 0);
    DrainQueue();
    Recorder::Get().Reset();
  }

  // Drains first, because messages are logged on dispatch. The log is not cleared, so a second
  // call would return the earlier messages again unless the Recorder is reset between them.
  std::vector<Logged> MouseMessages() {
    DrainQueue();
    std::vector<Logged> out;
    for (const Logged& l : Recorder::Get().Log())
      if (l.message >= WM_MOUSEFIRST && l.message <= WM_MOUSELAST) out.push_back(l);
    return out;
  }

  HWND top_ = nullptr;
  HWND child_ = nullptr;
};

TEST_F(MouseInputTest, InputLandsOnTheWindowUnderThePointInClientCoordinates) {
  // Child client origin: 20 + 10 + 1 (border).
  win32::InjectMouseInput(POINT{36, 38}, 0);
  // The point is unchanged, so this adds a button message but no second move, which keeps the
  // total at three.
  win32::InjectMouseInput(POINT{36, 38}, MK_LBUTTON, MK_SHIFT);
  win32::InjectMouseInput(POINT{36, 38}, 0);
  const auto messages = MouseMessages();
  ASSERT_EQ(messages.size(), 3u);
  const UINT expected[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP};
  const WPARAM flags[] = {0, MK_LBUTTON | MK_SHIFT, 0};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(messages[i].hwnd, child_);
    EXPECT_EQ(messages[i].message, expected[i]);
    EXPECT_EQ(messages[i].wParam, flags[i]);
    // The child's client origin is (31, 31), so the screen point (36, 38) becomes (5, 7).
    EXPECT_EQ(GET_X_LPARAM(messages[i].lParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(messages[i].lParam), 7);
  }
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 36);
  EXPECT_EQ(p.y, 38);
}

TEST_F(MouseInputTest, EachButtonGetsItsOwnMessages) {
  struct Case {
    DWORD button;
    UINT down;
    UINT up;
  };
  const Case cases[] = {{MK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP},
                        {MK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP},
                        {MK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP}};
  for (const Case& c : cases) {
    Recorder::Get().Reset();
    // This point is inside the popup, which spans 20-119 by 20-99, but outside the child. The
    // first press also moves the pointer, so moves are filtered out below.
    win32::InjectMouseInput(POINT{100, 90}, c.button);
    win32::InjectMouseInput(POINT{100, 90}, 0);
    std::vector<UINT> numbers;
    for (const Logged& l : MouseMessages())
      if (l.message != WM_MOUSEMOVE) {
        numbers.push_back(l.message);
        EXPECT_EQ(l.hwnd, top_);
      }
    EXPECT_EQ(numbers, (std::vector<UINT>{c.down, c.up}));
  }
}

TEST_F(MouseInputTest, TheCaptureWindowGetsInputFromAnywhere) {
  SetCapture(child_);
  win32::InjectMouseInput(POINT{2, 3}, 0);
  const auto messages = MouseMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].hwnd, child_);
  // The point lies left of and above the child, so its client coordinates are negative, -29 and
  // -28. GET_X_LPARAM and GET_Y_LPARAM keep the sign.
  EXPECT_EQ(GET_X_LPARAM(messages[0].lParam), 2 - 31);
  EXPECT_EQ(GET_Y_LPARAM(messages[0].lParam), 3 - 31);
  ReleaseCapture();
}

TEST_F(MouseInputTest, TheWindowUnderTheCursorChoosesItsShape) {
  HCURSOR shape = reinterpret_cast<HCURSOR>(0x1234);
  WNDCLASSA wc{};
  wc.lpfnWndProc = Recorder::Proc;
  wc.lpszClassName = "DesktopTestCursor";
  wc.hCursor = shape;
  RegisterClassA(&wc);
  // Placed from x = 130, clear of the popup that ends at 120, so the pointer can only hit this
  // window.
  HWND hwnd = CreateWindowA("DesktopTestCursor", "", WS_POPUP | WS_VISIBLE, 130, 10, 20, 20, nullptr, nullptr,
                            nullptr, nullptr);
  // Clearing the cursor first means the match below can only come from the injected move.
  SetCursor(nullptr);
  win32::InjectMouseInput(POINT{135, 15}, 0);
  DrainQueue();
  EXPECT_EQ(GetCursor(), shape);
  DestroyWindow(hwnd);
  UnregisterClassA("DesktopTestCursor", nullptr);
}

TEST_F(MouseInputTest, TheCursorStaysOnTheScreenAndInsideItsClip) {
  SetCursorPos(-5, 500);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 0);
  // The y of 500 is held to the last row of a screen 120 rows high.
  EXPECT_EQ(p.y, 119);
  RECT clip{10, 10, 20, 20};
  ClipCursor(&clip);
  SetCursorPos(50, 0);
  GetCursorPos(&p);
  // The right edge of the clip is exclusive, so x = 50 stops at 19, while y = 0 is raised to the
  // top edge, 10.
  EXPECT_EQ(p.x, 19);
  EXPECT_EQ(p.y, 10);
  ClipCursor(nullptr);
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
}

TEST_F(MouseInputTest, WheelTurnsGoToTheFocusWindowWithScreenCoordinates) {
  SetFocus(child_);
  win32::InjectMouseWheel(POINT{100, 90}, -WHEEL_DELTA);
  std::vector<Logged> wheel;
  for (const Logged& l : MouseMessages())
    if (l.message == WM_MOUSEWHEEL) wheel.push_back(l);
  // The child leaves it to DefWindowProcA, which hands it up to the parent.
  ASSERT_EQ(wheel.size(), 2u);
  // The pointer is over the popup, yet the child is first because it has the focus.
  EXPECT_EQ(wheel[0].hwnd, child_);
  EXPECT_EQ(wheel[1].hwnd, top_);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), -WHEEL_DELTA);
  // A client coordinate for the child would have been 100 - 31 = 69.
  EXPECT_EQ(GET_X_LPARAM(wheel[0].lParam), 100);
  SetFocus(nullptr);
}

}  // namespace
