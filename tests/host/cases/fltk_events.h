// Feeding FLTK widgets events without a display.
//
// FLTK keeps the current event in public static members of Fl; a widget's
// handle() reads them through Fl::event_x() and friends. Setting them and
// calling handle() is what FLTK's own dispatch does after reading an X event.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>

namespace duopanel::test {

struct PointerEvent {
  int windowX = 0;  // in the enclosing window
  int windowY = 0;
  int rootX = 0;  // on the screen
  int rootY = 0;
  int button = 0;  // FL_LEFT_MOUSE, FL_MIDDLE_MOUSE, FL_RIGHT_MOUSE for a press or release
  int state = 0;   // FL_BUTTON1 | FL_SHIFT | ... held while the event happens
  int wheelDy = 0;
};

// A pointer event at (x, y) of `widget`, which sits in `window` (a
// top-level window, whose position is the screen's).
inline PointerEvent PointerEventAt(const Fl_Widget& widget, const Fl_Widget& window, int x, int y, int button = 0,
                                   int state = 0) {
  PointerEvent e;
  e.windowX = widget.x() + x;
  e.windowY = widget.y() + y;
  e.rootX = window.x() + e.windowX;
  e.rootY = window.y() + e.windowY;
  e.button = button;
  e.state = state;
  return e;
}

// Sends `event` (FL_PUSH, FL_MOVE, ...) to `widget` with the pointer state given.
inline int SendPointerEvent(Fl_Widget& widget, int event, const PointerEvent& pointer) {
  Fl::e_x = pointer.windowX;
  Fl::e_y = pointer.windowY;
  Fl::e_x_root = pointer.rootX;
  Fl::e_y_root = pointer.rootY;
  Fl::e_keysym = pointer.button ? FL_Button + pointer.button : 0;
  Fl::e_state = pointer.state;
  Fl::e_dx = 0;
  Fl::e_dy = pointer.wheelDy;
  return widget.handle(event);
}

}  // namespace duopanel::test
