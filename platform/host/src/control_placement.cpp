/*
 * Moves a control so that its window covers a given screen rectangle, and reads back the rectangle
 * it covers.
 */
#include "host/control_placement.h"

#include <vcl/win_control.h>
#include <win32/window.h>

namespace host {
namespace {

// Where a screen point lies in the coordinates the control's Left/Top use.
POINT ToParentCoordinates(TWinControl& control, POINT screen) {
  // A parent control takes precedence over a bare parent window; with neither, screen coordinates
  // are already the right ones.
  if (TWinControl* parent = control.Parent()) return parent->ScreenToClient(screen);
  if (HWND parentWindow = control.ParentWindow()) ScreenToClient(parentWindow, &screen);
  return screen;
}

}  // namespace

void PlaceControlOnScreen(TWinControl& control, const RECT& screenRect) {
  const POINT corner = ToParentCoordinates(control, POINT{screenRect.left, screenRect.top});
  const int width = screenRect.right - screenRect.left;
  const int height = screenRect.bottom - screenRect.top;
  // ControlView asks for this on every refresh, so an unchanged placement must not reach
  // SetBounds.
  if (control.Left() == corner.x && control.Top() == corner.y && control.Width() == width &&
      control.Height() == height)
    return;
  control.SetBounds(corner.x, corner.y, width, height);
}

RECT ControlScreenRect(TWinControl& control) {
  RECT rect{};
  GetWindowRect(control.Handle(), &rect);
  return rect;
}

}  // namespace host
