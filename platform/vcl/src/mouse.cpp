/*
 * Reads and moves the screen cursor and reports the window holding the mouse capture, through the
 * shared Mouse object.
 */
#include "vcl/mouse.h"

#include "win32/cursor_position.h"
#include "win32/window.h"

TPoint TMouse::CursorPos() const {
  POINT position{0, 0};
  GetCursorPos(&position);
  return position;
}

void TMouse::SetCursorPos(TPoint position) { ::SetCursorPos(position.x, position.y); }

HWND TMouse::Capture() const { return GetCapture(); }

TMouse* const Mouse = new TMouse;
