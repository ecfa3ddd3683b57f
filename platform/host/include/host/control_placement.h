// Putting a control's window on a given rectangle of the desktop.
//
// A host widget knows where it is on the real screen; the control it shows
// must sit at exactly that place of the virtual screen, which has the real
// screen's size. The control's Left/Top are in its parent's client area (a
// framework parent, a ParentWindow, or the screen for a top-level control),
// so the screen rectangle is mapped into that first.
#pragma once

#include <win32/types.h>

class TWinControl;

namespace host {

// Moves and sizes `control` so that its window rectangle is `screenRect`.
// Does nothing when it is there already, so calling it every frame costs no
// repaint.
void PlaceControlOnScreen(TWinControl& control, const RECT& screenRect);

// The control's window rectangle in screen coordinates (its window is made
// if it has none yet).
RECT ControlScreenRect(TWinControl& control);

}  // namespace host
