/*
 * Runs controls against a simulated desktop and checks what reaches the screen, the event handlers
 * and the control tree. The ControlOnScreen tests put one control in a real window, inject mouse
 * or keyboard input and call ProcessMessages to have it handled, then read screen pixels or
 * recorded events. The ControlTree tests work on a parent and its children, mostly without
 * windows, for inherited properties, alignment and destruction. The screen is shared by the tests,
 * so those that need a certain mode reset it first.
 */
#include "vcl/custom_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "vcl/application.h"
#include "vcl/component_loader.h"
#include "vcl/exceptions.h"
#include "vcl/mouse.h"
#include "vcl/screen.h"
#include "win32/cursor_position.h"
#include "win32/desktop_counts.h"
#include "win32/gdi_device.h"
#include "win32/keyboard_input.h"
#include "win32/mouse_input.h"
#include "win32/screen.h"

namespace {

// Paints a red square in its top-left corner; the rest shows its Color.
class TSquareControl : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  int paints = 0;
  std::vector<TPoint> moves;

 protected:
  void Paint() override {
    ++paints;
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(TRect{0, 0, 10, 10});
  }
  void MouseMove(TShiftState shift, int x, int y) override {
    // Recorded before the base handler runs, which still gets the event with the same arguments.
    moves.push_back(TPoint{x, y});
    TCustomControl::MouseMove(shift, x, y);
  }
};

// Takes the screen's mutex for the read and converts the raw pixel from the screen's format to a
// COLORREF, so that tests can compare it with colour constants.
COLORREF ScreenPixel(int x, int y) {
  auto screen = win32::GetScreenBuffer();
  std::lock_guard lock(screen->mutex);
  return win32::PixelToColor(win32::ReadPixel(*screen, x, y), *screen);
}

class ControlOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen is reset before the control gets its window, so the window is made on a fresh
    // desktop.
    ASSERT_TRUE(win32::ResetScreen(win32::ScreenMode{}));
    control = std::make_unique<TSquareControl>(nullptr);
    control->SetBounds(100, 50, 40, 30);
    control->SetColor(clBlue);
    control->HandleNeeded();
    // Handles the messages waiting after the window is made, so a test starts with a control that
    // has been painted.
    Application->ProcessMessages();
  }
  void TearDown() override {
    control.reset();
    // Handles what destroying the window left in the queue, so that it does not run into the next
    // test.
    Application->ProcessMessages();
  }
  std::unique_ptr<TSquareControl> control;
};

TEST_F(ControlOnScreen, WindowIsOfAClassNamedAfterTheControl) {
  char name[64] = {};
  GetClassNameA(control->Handle(), name, sizeof name);
  EXPECT_STREQ(name, "TSquareControl");
  EXPECT_TRUE(control->HandleAllocated());
}

// The control covers x from 100 to 139 and y from 50 to 79. (105,55) is its point (5,5), inside
// the red square; (130,70) is its point (30,20), outside the square; x = 145 is past its right
// edge.
TEST_F(ControlOnScreen, PaintReachesTheScreenThroughTheCanvas) {
  EXPECT_GE(control->paints, 1);
  EXPECT_EQ(ScreenPixel(105, 55), clRed);
  EXPECT_EQ(ScreenPixel(130, 70), clBlue);   // background: Color
  EXPECT_NE(ScreenPixel(145, 70), clBlue);   // outside the control
}

TEST_F(ControlOnScreen, RepaintAfterColorChange) {
  control->SetColor(clLime);
  // Update paints what SetColor left outstanding without going through the message loop. Repaint
  // below must paint again even though nothing has changed since.
  control->Update();
  EXPECT_EQ(ScreenPixel(130, 70), clLime);
  const int before = control->paints;
  control->Repaint();
  EXPECT_GT(control->paints, before);
}

TEST_F(ControlOnScreen, CanvasDrawsOnTheWindowOutsidePaint) {
  // Point (20, 20) of the client area is (120, 70) on the screen.
  control->Canvas()->Pixels[20][20] = clYellow;
  EXPECT_EQ(ScreenPixel(120, 70), clYellow);
  // Clipped to the window.
  control->Canvas()->Brush()->SetColor(clFuchsia);
  control->Canvas()->FillRect(TRect{-50, -50, 500, 500});
  // (99,49) lies one pixel outside the top-left corner. It must match its neighbour on the desktop
  // and show no fuchsia, although the filled rectangle extends over it.
  EXPECT_EQ(ScreenPixel(99, 49), ScreenPixel(99, 48));
  EXPECT_NE(ScreenPixel(99, 49), clFuchsia);
}

TEST_F(ControlOnScreen, HiddenControlLeavesTheScreen) {
  control->Hide();
  Application->ProcessMessages();
  EXPECT_FALSE(IsWindowVisible(control->Handle()));
  control->Show();
  Application->ProcessMessages();
  EXPECT_EQ(ScreenPixel(105, 55), clRed);
}

// The control has no parent, so its bounds are screen coordinates, and the client area starts at
// the same corner: 110 - 100 = 10 and 50 + 2 = 52. Right and bottom edges are exclusive, so the
// bounds end at 100 + 40 = 140.
TEST_F(ControlOnScreen, GeometryInScreenAndClientCoordinates) {
  EXPECT_EQ(control->ClientOrigin().x, 100);
  EXPECT_EQ(control->ClientOrigin().y, 50);
  const TRect client = control->ClientRect();
  EXPECT_EQ(client.right, 40);
  EXPECT_EQ(client.bottom, 30);
  const TRect bounds = control->BoundsRect();
  EXPECT_EQ(bounds.right, 140);
  EXPECT_EQ(control->ScreenToClient(TPoint{110, 60}).x, 10);
  EXPECT_EQ(control->ClientToScreen(TPoint{1, 2}).y, 52);
  control->SetBounds(200, 100, 50, 20);
  EXPECT_EQ(control->ClientOrigin().x, 200);
  EXPECT_EQ(control->ClientRect().right, 50);
}

TEST_F(ControlOnScreen, MouseMessagesReachTheHandlersInClientCoordinates) {
  std::vector<TPoint> downs;
  int clicks = 0;
  control->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
    EXPECT_EQ(button, mbLeft);
    EXPECT_TRUE(shift.Contains(ssLeft));
    downs.push_back(TPoint{x, y});
  };
  control->OnClick = [&](TObject*) { ++clicks; };
  // No button is held, so this is a plain move. Relative to the control at (100, 50) it arrives as
  // (12, 13).
  win32::InjectMouseInput(POINT{112, 63}, 0);
  Application->ProcessMessages();
  ASSERT_FALSE(control->moves.empty());
  EXPECT_EQ(control->moves.back().x, 12);
  EXPECT_EQ(control->moves.back().y, 13);
  // The last argument gives the buttons held after the event: going from none to left is a press
  // and going back to none a release. Press and release over the same control make one click.
  win32::InjectMouseInput(POINT{112, 63}, MK_LBUTTON);
  win32::InjectMouseInput(POINT{112, 63}, 0);
  Application->ProcessMessages();
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].x, 12);
  EXPECT_EQ(clicks, 1);
  // The mouse object reports screen coordinates, so x is 112 here and not 12.
  EXPECT_EQ(Mouse->CursorPos().x, 112);
}

TEST_F(ControlOnScreen, MouseEventsCarryTheModifiersHeld) {
  std::vector<TShiftState> downs;
  control->OnMouseDown = [&](TObject*, TMouseButton, TShiftState shift, int, int) { downs.push_back(shift); };
  // Each mouse message carries the keys held when it happened, however late
  // the loop handles it.
  win32::InjectKeyInput(VK_MENU, true);
  win32::InjectMouseInput(POINT{112, 63}, MK_LBUTTON, MK_SHIFT);
  win32::InjectMouseInput(POINT{112, 63}, 0);
  win32::InjectKeyInput(VK_MENU, false);
  win32::InjectMouseInput(POINT{112, 63}, MK_RBUTTON, MK_CONTROL);
  win32::InjectMouseInput(POINT{112, 63}, 0);
  Application->ProcessMessages();
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_TRUE(downs[0].Contains(ssAlt) && downs[0].Contains(ssShift) && !downs[0].Contains(ssCtrl));
  EXPECT_TRUE(downs[1].Contains(ssCtrl) && downs[1].Contains(ssRight) && !downs[1].Contains(ssAlt));
}

TEST_F(ControlOnScreen, FocusFollowsSetFocus) {
  EXPECT_FALSE(control->Focused());
  control->SetFocus();
  EXPECT_TRUE(control->Focused());
  // A hidden control cannot take the focus, and asking for it raises instead of being ignored.
  control->Hide();
  EXPECT_THROW(control->SetFocus(), EInvalidOperation);
}

TEST_F(ControlOnScreen, CursorTableGivesTheShownCursor) {
  control->SetCursor(crCross);
  // The cursor is checked after a mouse move over the control has been handled. The second move
  // goes to another point, so the position really changes.
  win32::InjectMouseInput(POINT{110, 60}, 0);
  Application->ProcessMessages();
  EXPECT_EQ(GetCursor(), Screen->Cursors(crCross));
  control->SetCursor(crNone);
  win32::InjectMouseInput(POINT{111, 60}, 0);
  Application->ProcessMessages();
  // crNone stands for no cursor, which Windows represents by a null handle.
  EXPECT_EQ(GetCursor(), nullptr);
}

// The tests pass the parent to a child's constructor as its owner, which settles who frees it, and
// to SetParent, which settles where it sits. The two relations are independent.
class ControlTree : public ::testing::Test {
 protected:
  void SetUp() override {
    parent = std::make_unique<TCustomControl>(nullptr);
    parent->SetBounds(0, 0, 200, 100);
  }
  std::unique_ptr<TCustomControl> parent;
};

// Setting a colour of its own clears ParentColor and cuts the child off from later changes.
// Turning ParentColor on again takes the parent's current colour, green, at once.
TEST_F(ControlTree, ParentColorFollowsUntilColorIsSet) {
  parent->SetColor(clRed);
  auto* child = new TCustomControl(parent.get());
  child->SetParent(parent.get());
  EXPECT_TRUE(child->ParentColor());
  EXPECT_EQ(child->Color(), clRed);
  parent->SetColor(clNavy);
  EXPECT_EQ(child->Color(), clNavy);
  child->SetColor(clBlue);
  EXPECT_FALSE(child->ParentColor());
  parent->SetColor(clGreen);
  EXPECT_EQ(child->Color(), clBlue);
  child->SetParentColor(true);
  EXPECT_EQ(child->Color(), clGreen);
}

TEST_F(ControlTree, ParentFontFollowsUntilFontIsSet) {
  auto* child = new TCustomControl(parent.get());
  child->SetParent(parent.get());
  parent->Font()->SetName("Courier New");
  EXPECT_EQ(child->Font()->Name(), "Courier New");
  // Changing any part of the font ends the link to the parent. The child keeps the name it had
  // taken over, so the later change to Arial does not reach it.
  child->Font()->SetSize(20);
  EXPECT_FALSE(child->ParentFont());
  parent->Font()->SetName("Arial");
  EXPECT_EQ(child->Font()->Name(), "Courier New");
}

// The top strip takes the full width of 200 and 20 rows. The right one then takes 30 columns of
// what is left, so it starts at x = 170, y = 20, and the client control gets the remaining 170 x
// 80. After the resize the remainder is 300 - 30 = 270 by 200 - 20 = 180.
TEST_F(ControlTree, AlignLaysChildrenOutInTheClientArea) {
  auto* top = new TCustomControl(parent.get());
  top->SetHeight(20);
  top->SetAlign(alTop);
  top->SetParent(parent.get());
  auto* right = new TCustomControl(parent.get());
  right->SetWidth(30);
  right->SetAlign(alRight);
  right->SetParent(parent.get());
  auto* client = new TCustomControl(parent.get());
  client->SetAlign(alClient);
  client->SetParent(parent.get());
  EXPECT_EQ(top->Width(), 200);
  EXPECT_EQ(right->Left(), 170);
  EXPECT_EQ(right->Top(), 20);
  EXPECT_EQ(client->Width(), 170);
  EXPECT_EQ(client->Height(), 80);
  parent->SetBounds(0, 0, 300, 200);
  EXPECT_EQ(client->Width(), 270);
  EXPECT_EQ(client->Height(), 180);
}

TEST_F(ControlTree, ChildWindowsSitInTheParentsClientArea) {
  parent->SetBounds(10, 20, 200, 100);
  auto* child = new TCustomControl(parent.get());
  child->SetParent(parent.get());
  child->SetBounds(5, 6, 10, 10);
  // Neither control has a window yet, so asking for the handles must add exactly two.
  const std::size_t windowsBefore = win32::LiveWindowCount();
  // The child asks first: its parent's window is made on the way, with the
  // child's own, and the child must not make a second one.
  EXPECT_EQ(GetParent(child->Handle()), parent->Handle());
  EXPECT_EQ(win32::LiveWindowCount(), windowsBefore + 2);
  // The child's position counts from the parent's client area: 10 + 5 = 15 and 20 + 6 = 26.
  EXPECT_EQ(child->ClientOrigin().x, 15);
  EXPECT_EQ(child->ClientOrigin().y, 26);
}

// The owner owns both controls, and the panel is also the parent of child. Deleting the panel must
// destroy child with it and take both off the owner's list, or the owner would free them again
// later.
TEST_F(ControlTree, DestroyingTheParentDestroysItsChildrenOnce) {
  auto owner = std::make_unique<TComponent>(nullptr);
  auto* panel = new TCustomControl(owner.get());
  auto* child = new TCustomControl(owner.get());
  child->SetParent(panel);
  panel->HandleNeeded();
  // Fetched before the delete, because child no longer exists after it.
  HWND childWindow = child->Handle();
  delete panel;
  EXPECT_EQ(owner->ComponentCount(), 0);
  EXPECT_FALSE(IsWindow(childWindow));
}

// Setting the bounds to the size already in place must not fire the event; a real change of width
// fires it once.
TEST_F(ControlTree, ResizeFiresOnResize) {
  int resizes = 0;
  parent->OnResize = [&](TObject*) { ++resizes; };
  parent->SetBounds(0, 0, 200, 100);
  EXPECT_EQ(resizes, 0);
  parent->SetWidth(150);
  EXPECT_EQ(resizes, 1);
}

TEST(ControlStyle, ReflectorAndOpaqueAreStyleFlags) {
  TCustomControl control(nullptr);
  TControlStyle style = control.ControlStyle();
  EXPECT_FALSE(style.Contains(csReflector));
  // The new flags are added to the control's current style, so those already set are kept.
  control.SetControlStyle(style << csReflector << csOpaque);
  EXPECT_TRUE(control.ControlStyle().Contains(csReflector));
  EXPECT_TRUE(control.ControlStyle().Contains(csOpaque));
  EXPECT_EQ(control.BevelWidth(), 0);
  EXPECT_EQ(control.BorderWidth(), 0);
}

TEST(ScreenObject, SizeAndCursorsOfTheDesktop) {
  ASSERT_TRUE(win32::ResetScreen(win32::ScreenMode{1024, 768, 32, 320, 240}));
  EXPECT_EQ(Screen->Width(), 1024);
  EXPECT_EQ(Screen->Height(), 768);
  EXPECT_GT(Screen->PixelsPerInch(), 0);
  EXPECT_NE(Screen->Cursors(crArrow), nullptr);
  // The default cursor is the same one as the arrow, while crNone gives no cursor at all.
  EXPECT_EQ(Screen->Cursors(crDefault), Screen->Cursors(crArrow));
  EXPECT_EQ(Screen->Cursors(crNone), nullptr);
  EXPECT_NE(Screen->Cursors(crHourGlass), Screen->Cursors(crArrow));
  // Puts the default mode back, so that tests running later do not find a 1024 x 768 screen.
  ASSERT_TRUE(win32::ResetScreen(win32::ScreenMode{}));
}

}  // namespace
