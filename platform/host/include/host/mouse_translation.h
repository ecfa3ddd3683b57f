// FLTK's mouse state in the desktop's terms.
//
// FLTK reports buttons as FL_BUTTON1 (left), FL_BUTTON2 (middle) and
// FL_BUTTON3 (right) bits of the event state, and keys as FL_SHIFT and
// FL_CTRL; the desktop's mouse input takes MK_* flags. FLTK's wheel counts
// lines towards the user, the desktop counts WHEEL_DELTA away from the user.
#pragma once

#include <win32/types.h>

namespace host {

// The MK_LBUTTON / MK_RBUTTON / MK_MBUTTON flags of the buttons held after
// `event`. `eventState` is Fl::event_state(), `eventButton` is
// Fl::event_button() (1 left, 2 middle, 3 right). A press always counts its
// button as held and a release never does, whatever the state says.
DWORD ButtonsAfterEvent(int event, int eventState, int eventButton);

// MK_SHIFT and MK_CONTROL for the keys held in `eventState`.
DWORD KeysOfState(int eventState);

// The desktop's wheel delta for FLTK's vertical wheel lines.
int WheelDeltaOfLines(int fltkLinesDown);

}  // namespace host
