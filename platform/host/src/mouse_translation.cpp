/*
 * Turns FLTK's mouse buttons, modifier keys and wheel steps into Win32 flags and deltas.
 */
#include "host/mouse_translation.h"

#include <FL/Enumerations.H>
#include <win32/messages.h>

namespace host {
namespace {

DWORD ButtonFlag(int fltkButton) {
  switch (fltkButton) {
    case FL_LEFT_MOUSE: return MK_LBUTTON;
    case FL_MIDDLE_MOUSE: return MK_MBUTTON;
    case FL_RIGHT_MOUSE: return MK_RBUTTON;
    default: return 0;
  }
}

}  // namespace

DWORD ButtonsAfterEvent(int event, int eventState, int eventButton) {
  DWORD buttons = 0;
  if (eventState & FL_BUTTON1) buttons |= MK_LBUTTON;
  if (eventState & FL_BUTTON2) buttons |= MK_MBUTTON;
  if (eventState & FL_BUTTON3) buttons |= MK_RBUTTON;
  // The event's own button overrides the state, so a left press yields MK_LBUTTON whether or not
  // the state already includes it.
  if (event == FL_PUSH) buttons |= ButtonFlag(eventButton);
  if (event == FL_RELEASE) buttons &= ~ButtonFlag(eventButton);
  return buttons;
}

DWORD KeysOfState(int eventState) {
  DWORD keys = 0;
  if (eventState & FL_SHIFT) keys |= MK_SHIFT;
  if (eventState & FL_CTRL) keys |= MK_CONTROL;
  return keys;
}

// Win32 counts scrolling down as negative: two lines down give -240.
int WheelDeltaOfLines(int fltkLinesDown) { return -fltkLinesDown * WHEEL_DELTA; }

}  // namespace host
