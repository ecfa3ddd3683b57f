/*
 * Places a VCL control inside an FLTK widget and checks both directions between them: the widget's
 * place and pointer events go to the control, and the control's painting, cursor and destruction
 * show in the view. ShowControl attaches the control, runs the message queue and refreshes the
 * view, and tests that need the control call it first. Events are built by At and sent straight to
 * the view's handle() through FLTK's static event fields. The tests then run
 * Application->ProcessMessages before they look at what the control recorded in its mouse list.
 */
#include "host/control_view.h"

#include <gtest/gtest.h>

#include <vcl/application.h>
#include <vcl/custom_control.h>
#include <win32/cursor_position.h>
#include <win32/icons.h>
#include <win32/screen.h>

#include <FL/Fl_Window.H>

#include <memory>
#include <vector>

#include "fltk_events.h"

namespace {

using duopanel::test::PointerEvent;
using duopanel::test::SendPointerEvent;

constexpr std::uint32_t kLeftHalf = 0xFF0000;  // scan-out pixels are 0x00RRGGBB
constexpr std::uint32_t kRightHalf = 0x0000FF;

// Paints its left half red and its right half blue and keeps the mouse
// messages it gets.
class TPatternControl : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  // In order of arrival. Tests clear it after the setup events, so that back() belongs to the
  // event under test.
  std::vector<TMessage> mouse;

 protected:
  void Paint() override {
    // TRect's right edge is exclusive: at a width of 200, half is 100, so columns 0 to 99 are red
    // and 100 to 199 blue.
    const int half = ClientWidth() / 2;
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(TRect{0, 0, half, ClientHeight()});
    Canvas()->Brush()->SetColor(clBlue);
    Canvas()->FillRect(TRect{half, 0, ClientWidth(), ClientHeight()});
  }
  void WndProc(TMessage& message) override {
    // The copy is taken before the inherited handler runs, so it holds the message as it arrived.
    // The range includes WM_MOUSEWHEEL as well as moves and buttons.
    if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST) mouse.push_back(message);
    TCustomControl::WndProc(message);
  }
};

// An unshown FLTK window at (100, 50) holding a view at (20, 30), 200 x 100.
class ControlViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(win32::ResetScreen(win32::ScreenMode{}));
    window = std::make_unique<Fl_Window>(100, 50, 400, 300);
    // An Fl_Window is the current group from its construction until end(), so a widget created in
    // between becomes its child and is deleted with it.
    view = new host::ControlView(20, 30, 200, 100);
    window->end();
    control = std::make_unique<TPatternControl>(nullptr);
    control->SetCursor(crCross);
  }
  void TearDown() override {
    // Deleting the window deletes the view too, so here the view goes while its control still
    // exists. One test covers the opposite order.
    window.reset();
    control.reset();
    Application->ProcessMessages();
  }

  void ShowControl() {
    view->SetControl(control.get());
    // Pending window messages, painting among them, are handled before Refresh reads the result.
    Application->ProcessMessages();
    view->Refresh();
  }

  // A pointer event at a point of the view (view coordinates).
  PointerEvent At(int x, int y, int button = 0, int state = 0) const {
    return duopanel::test::PointerEventAt(*view, *window, x, y, button, state);
  }

  std::unique_ptr<Fl_Window> window;
  host::ControlView* view = nullptr;  // owned by the window
  std::unique_ptr<TPatternControl> control;
};

TEST_F(ControlViewTest, TheWidgetsScreenRectangleCountsItsWindow) {
  // 100 + 20 = 120 and 50 + 30 = 80 give the corner; adding 200 x 100 gives 320 and 180.
  const RECT r = view->ScreenRect();
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 80);
  EXPECT_EQ(r.right, 320);
  EXPECT_EQ(r.bottom, 180);
}

TEST_F(ControlViewTest, ControlsWindowSitsWhereTheWidgetIs) {
  ShowControl();
  RECT r{};
  // GetWindowRect answers in screen coordinates, so the numbers compare directly with the widget's
  // screen rectangle.
  GetWindowRect(control->Handle(), &r);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 80);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.bottom - r.top, 100);
}

TEST_F(ControlViewTest, ControlFollowsWhenTheWindowMovesOrTheWidgetResizes) {
  ShowControl();
  window->position(300, 200);
  // After a window move the control is placed by Refresh: 300 + 20 = 320, 200 + 30 = 230. The
  // view's own resize below must move the control at once, with no Refresh: 300 + 10 = 310, 200 +
  // 10 = 210.
  view->Refresh();
  EXPECT_EQ(control->Left(), 320);
  EXPECT_EQ(control->Top(), 230);
  view->resize(10, 10, 150, 90);
  EXPECT_EQ(control->Left(), 310);
  EXPECT_EQ(control->Top(), 210);
  EXPECT_EQ(control->Width(), 150);
  EXPECT_EQ(control->Height(), 90);
}

TEST_F(ControlViewTest, ControlInsideAParentIsPlacedInItsParentsCoordinates) {
  TCustomControl parent(nullptr);
  parent.SetBounds(50, 40, 600, 500);
  parent.HandleNeeded();  // a form's window exists before its controls are shown
  control->SetParent(&parent);
  ShowControl();
  // The screen position (120, 80) less the parent's (50, 40) gives (70, 40), while GetWindowRect
  // below still reports the screen position.
  EXPECT_EQ(control->Left(), 70);
  EXPECT_EQ(control->Top(), 40);
  RECT r{};
  GetWindowRect(control->Handle(), &r);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 80);
  // The parent is a local and dies at the end of this body, before TearDown destroys the control,
  // so the two are separated first.
  control->SetParent(nullptr);
}

TEST_F(ControlViewTest, FrameIsTheScanOutOfTheControlsPainting) {
  ShowControl();
  const win32::ScanOutImage& frame = view->Frame();
  ASSERT_EQ(frame.width, 200);
  ASSERT_EQ(frame.height, 100);
  // First, middle and last row; columns 99 and 100 lie on either side of the colour boundary, so a
  // shift by one pixel fails.
  for (int y : {0, 50, 99}) {
    EXPECT_EQ(frame.At(0, y), kLeftHalf);
    EXPECT_EQ(frame.At(99, y), kLeftHalf);
    EXPECT_EQ(frame.At(100, y), kRightHalf);
    EXPECT_EQ(frame.At(199, y), kRightHalf);
  }
}

TEST_F(ControlViewTest, FrameFollowsWhatTheControlDrawsLater) {
  ShowControl();
  control->Canvas()->Brush()->SetColor(clLime);
  // Drawn straight on the canvas, outside Paint. The square covers 10 to 19 both ways, so (15, 15)
  // is lime and (25, 25) keeps the red.
  control->Canvas()->FillRect(TRect{10, 10, 20, 20});
  view->Refresh();
  EXPECT_EQ(view->Frame().At(15, 15), 0x00FF00u);
  EXPECT_EQ(view->Frame().At(25, 25), kLeftHalf);
}

TEST_F(ControlViewTest, DestroyedControlLeavesTheViewShowingTheDesktop) {
  ShowControl();
  control.reset();
  // Asked before any Refresh: the view must have dropped its pointer by the time the destructor
  // returns.
  EXPECT_EQ(view->Control(), nullptr);
  view->Refresh();  // must not touch the gone control
  EXPECT_EQ(view->Frame().width, 200);
}

// One FLTK event going in (event, button, state) and the window message expected out, with its MK_
// flags in wParam.
struct PointerCase {
  const char* name;
  int event;
  int button;
  int state;
  UINT message;
  WPARAM wParam;
};

class ControlViewPointer : public ControlViewTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(ControlViewPointer, ReachesTheControlAsAWindowMessage) {
  ShowControl();
  const PointerCase& c = GetParam();
  // The pointer first comes over the control, then the event happens there.
  SendPointerEvent(*view, FL_ENTER, At(40, 20, 0, c.state & ~(FL_BUTTON1 | FL_BUTTON2 | FL_BUTTON3)));
  Application->ProcessMessages();
  // Drops what the enter event caused, so that an event that sends nothing is caught by the check
  // for an empty list.
  control->mouse.clear();
  EXPECT_EQ(SendPointerEvent(*view, c.event, At(40 + (c.event == FL_MOVE ? 5 : 0), 20, c.button, c.state)),
            1);
  Application->ProcessMessages();
  ASSERT_FALSE(control->mouse.empty());
  const TMessage& m = control->mouse.back();
  EXPECT_EQ(m.Msg, c.message);
  EXPECT_EQ(m.WParam, c.wParam);
  // A move ends at 45, not at the 40 where the pointer entered, so old coordinates would show.
  // Both are relative to the control, not to the window or screen.
  EXPECT_EQ(GET_X_LPARAM(m.LParam), c.event == FL_MOVE ? 45 : 40);
  EXPECT_EQ(GET_Y_LPARAM(m.LParam), 20);
}

// The press rows leave the pressed button out of state yet expect its MK_ flag, so the flag has to
// come from the event's button.
INSTANTIATE_TEST_SUITE_P(Events, ControlViewPointer,
                         ::testing::Values(PointerCase{"Move", FL_MOVE, 0, 0, WM_MOUSEMOVE, 0},
                                           PointerCase{"LeftPress", FL_PUSH, FL_LEFT_MOUSE, 0, WM_LBUTTONDOWN,
                                                       MK_LBUTTON},
                                           PointerCase{"RightPressWithShift", FL_PUSH, FL_RIGHT_MOUSE,
                                                       FL_SHIFT, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT},
                                           PointerCase{"MiddlePressWithControl", FL_PUSH, FL_MIDDLE_MOUSE,
                                                       FL_CTRL, WM_MBUTTONDOWN, MK_MBUTTON | MK_CONTROL}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlViewTest, PressAndReleaseMakeAClick) {
  ShowControl();
  int clicks = 0;
  control->OnClick = [&](TObject*) { ++clicks; };
  SendPointerEvent(*view, FL_ENTER, At(30, 30));
  SendPointerEvent(*view, FL_PUSH, At(30, 30, FL_LEFT_MOUSE, FL_BUTTON1));
  SendPointerEvent(*view, FL_RELEASE, At(30, 30, FL_LEFT_MOUSE, 0));
  Application->ProcessMessages();
  EXPECT_EQ(clicks, 1);
  ASSERT_FALSE(control->mouse.empty());
  EXPECT_EQ(control->mouse.back().Msg, static_cast<UINT>(WM_LBUTTONUP));
}

TEST_F(ControlViewTest, RealPointerPositionIsTheCursorPosition) {
  ShowControl();
  SendPointerEvent(*view, FL_MOVE, At(70, 60));
  POINT cursor{};
  // Read without running the message queue, so the position must be set by the time handle()
  // returns: 100 + 20 + 70 = 190 and 50 + 30 + 60 = 140.
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 190);
  EXPECT_EQ(cursor.y, 140);
}

TEST_F(ControlViewTest, WheelTurnsReachTheControl) {
  ShowControl();
  SendPointerEvent(*view, FL_ENTER, At(30, 30));
  Application->ProcessMessages();
  control->mouse.clear();
  PointerEvent wheel = At(30, 30);
  wheel.wheelDy = -1;  // one notch away from the user
  SendPointerEvent(*view, FL_MOUSEWHEEL, wheel);
  Application->ProcessMessages();
  ASSERT_FALSE(control->mouse.empty());
  EXPECT_EQ(control->mouse.back().Msg, static_cast<UINT>(WM_MOUSEWHEEL));
  // The sign turns round on the way: FLTK's -1 becomes plus one WHEEL_DELTA.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(control->mouse.back().WParam), WHEEL_DELTA);
}

TEST_F(ControlViewTest, ControlsCursorBecomesTheDesktopsCursorOverTheWidget) {
  ShowControl();
  SendPointerEvent(*view, FL_ENTER, At(30, 30));
  SendPointerEvent(*view, FL_MOVE, At(31, 30));
  Application->ProcessMessages();
  // The cross is the cursor that SetUp gave the control.
  EXPECT_EQ(GetCursor(), win32::StandardCursorHandle(win32::CursorShape::Cross));
  control->SetCursor(crNone);
  // Another move, to a new point, follows the change so that the control's cursor is looked up
  // again; crNone then leaves a null cursor handle.
  SendPointerEvent(*view, FL_MOVE, At(32, 30));
  Application->ProcessMessages();
  EXPECT_EQ(GetCursor(), nullptr);
}

}  // namespace
