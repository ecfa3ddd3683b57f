// The keyboard and double clicks through the view, without a display: FLTK's
// events are fed to the widget as FLTK's dispatch would (the focus moves
// included, which FLTK itself cannot do without a display), and the
// control's events come out of the framework's loop.
#include "host/control_view.h"

#include <gtest/gtest.h>

#include <vcl/application.h>
#include <vcl/custom_control.h>
#include <win32/keyboard_input.h>
#include <win32/screen.h>

#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>

#include <memory>
#include <string>
#include <vector>

#include "fltk_events.h"

namespace {

using duopanel::test::PointerEvent;
using duopanel::test::SendPointerEvent;

// Sends FL_KEYDOWN or FL_KEYUP of FLTK's key to the widget; the framework's
// loop then handles what it brought, as the message pump does between two
// FLTK events.
int SendKeyEvent(Fl_Widget& widget, int event, int key, int state = 0) {
  Fl::e_keysym = key;
  Fl::e_state = state;
  const int taken = widget.handle(event);
  Application->ProcessMessages();
  return taken;
}

// "75", or "75+shift+ctrl+alt" with the modifiers the event saw held.
std::string KeyText(WORD key, TShiftState shift) {
  std::string text = std::to_string(key);
  if (shift.Contains(ssShift)) text += "+shift";
  if (shift.Contains(ssCtrl)) text += "+ctrl";
  if (shift.Contains(ssAlt)) text += "+alt";
  return text;
}

// A control that writes down its keyboard and click events.
class TKeyControl : public TCustomControl {
 public:
  explicit TKeyControl(TComponent* owner) : TCustomControl(owner) {
    OnEnter = [this](TObject*) { events.push_back("enter"); };
    OnExit = [this](TObject*) { events.push_back("exit"); };
    OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) { events.push_back("down " + KeyText(key, shift)); };
    OnKeyUp = [this](TObject*, WORD& key, TShiftState shift) { events.push_back("up " + KeyText(key, shift)); };
    OnKeyPress = [this](TObject*, char& key) { events.push_back(std::string("press ") + key); };
    OnClick = [this](TObject*) { events.push_back("click"); };
    OnDblClick = [this](TObject*) { events.push_back("double"); };
  }
  std::vector<std::string> events;
};

// An unshown FLTK window at (100, 50) with the view at (20, 30), 200 x 100,
// and a second widget that can take the focus.
class ControlViewKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(win32::ResetScreen(win32::ScreenMode{}));
    win32::ResetKeyboardState();
    window = std::make_unique<Fl_Window>(100, 50, 400, 300);
    view = new host::ControlView(20, 30, 200, 100);
    other = new Fl_Box(250, 30, 50, 50);
    window->end();
    control = std::make_unique<TKeyControl>(nullptr);
    view->SetControl(control.get());
    Application->ProcessMessages();
  }
  void TearDown() override {
    SetFocus(nullptr);
    window.reset();
    control.reset();
    Application->ProcessMessages();
    win32::ResetKeyboardState();
  }

  // The control's events since the last call, after the loop handled
  // everything pending.
  std::vector<std::string> Events() {
    Application->ProcessMessages();
    std::vector<std::string> out;
    out.swap(control->events);
    return out;
  }

  // FLTK gives the widget its keyboard focus, as after a click in a shown
  // window.
  void Focus() { ASSERT_EQ(view->handle(FL_FOCUS), 1); }

  // A left click at a point of the view.
  void Click(int x, int y) {
    PointerEvent e = duopanel::test::PointerEventAt(*view, *window, x, y, FL_LEFT_MOUSE, FL_BUTTON1);
    SendPointerEvent(*view, FL_PUSH, e);
    e.state = 0;
    SendPointerEvent(*view, FL_RELEASE, e);
  }

  std::unique_ptr<Fl_Window> window;
  host::ControlView* view = nullptr;  // owned by the window
  Fl_Widget* other = nullptr;         // owned by the window
  std::unique_ptr<TKeyControl> control;
};

TEST_F(ControlViewKeysTest, FltksFocusIsTheControlsFocus) {
  Focus();
  EXPECT_EQ(GetFocus(), control->Handle());
  EXPECT_EQ(Events(), (std::vector<std::string>{"enter"}));
  // FLTK moves its focus elsewhere: the control loses the desktop's.
  EXPECT_EQ(view->handle(FL_UNFOCUS), 1);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(Events(), (std::vector<std::string>{"exit"}));
}

TEST_F(ControlViewKeysTest, WithoutAControlTheViewTakesNoFocus) {
  view->SetControl(nullptr);
  EXPECT_EQ(view->handle(FL_FOCUS), 0);
  EXPECT_EQ(SendKeyEvent(*view, FL_KEYDOWN, 'a'), 0);
}

TEST_F(ControlViewKeysTest, KeysReachTheFocusedControlAndTypeCharacters) {
  Focus();
  Events();
  EXPECT_EQ(SendKeyEvent(*view, FL_KEYDOWN, FL_Shift_L, 0), 1);
  EXPECT_EQ(SendKeyEvent(*view, FL_KEYDOWN, 'k', FL_SHIFT), 1);
  EXPECT_EQ(SendKeyEvent(*view, FL_KEYUP, 'k', FL_SHIFT), 1);
  EXPECT_EQ(SendKeyEvent(*view, FL_KEYUP, FL_Shift_L, FL_SHIFT), 1);
  EXPECT_EQ(Events(),
            (std::vector<std::string>{"down 16+shift", "down 75+shift", "press K", "up 75+shift", "up 16"}));
}

// Keys pressed with Alt held come to the window as system keys; the events
// take them like the others, with Alt in the shift state.
TEST_F(ControlViewKeysTest, AltAndControlKeysReachTheEventsWithTheirModifiers) {
  Focus();
  Events();
  SendKeyEvent(*view, FL_KEYDOWN, FL_Alt_L, 0);
  SendKeyEvent(*view, FL_KEYDOWN, 'x', FL_ALT);
  SendKeyEvent(*view, FL_KEYUP, 'x', FL_ALT);
  SendKeyEvent(*view, FL_KEYUP, FL_Alt_L, FL_ALT);
  SendKeyEvent(*view, FL_KEYDOWN, FL_Control_R, 0);
  SendKeyEvent(*view, FL_KEYDOWN, FL_Left, FL_CTRL);
  SendKeyEvent(*view, FL_KEYUP, FL_Left, FL_CTRL);
  SendKeyEvent(*view, FL_KEYUP, FL_Control_R, FL_CTRL);
  EXPECT_EQ(Events(), (std::vector<std::string>{"down 18+alt", "down 88+alt", "up 88+alt", "up 18", "down 17+ctrl",
                                                "down 37+ctrl", "up 37+ctrl", "up 17"}));
}

TEST_F(ControlViewKeysTest, APlainTabAndUnknownKeysStayWithFltk) {
  Focus();
  Events();
  EXPECT_EQ(SendKeyEvent(*view, FL_KEYDOWN, FL_Tab), 0);
  EXPECT_EQ(SendKeyEvent(*view, FL_KEYUP, FL_Tab), 0);
  EXPECT_EQ(SendKeyEvent(*view, FL_KEYDOWN, FL_Home_Page), 0);
  EXPECT_TRUE(Events().empty());
  // With Control held the Tab is the control's.
  EXPECT_EQ(SendKeyEvent(*view, FL_KEYDOWN, FL_Tab, FL_CTRL), 1);
  EXPECT_EQ(Events(), (std::vector<std::string>{"down 9", "press \t"}));
}

TEST_F(ControlViewKeysTest, TwoQuickClicksInPlaceAreADoubleClick) {
  Click(40, 40);
  Click(40, 40);
  Click(40, 40);
  const std::vector<std::string> events = Events();
  // The third click starts a new pair; the second is a double click, not a
  // second click.
  EXPECT_EQ(events, (std::vector<std::string>{"click", "double", "click"}));
}

}  // namespace
