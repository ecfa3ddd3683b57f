// Which pixels of the screen a window may draw on.
#pragma once

#include "window_state.h"

#include <win32/rect_list.h>

namespace win32 {

enum class WindowArea {
  kClient,    // what a DC of GetDC draws on
  kWindow,    // what a DC of GetWindowDC draws on: the frame included
  kOccupied,  // the window with its children, whatever its WS_CLIPCHILDREN
};

// In screen coordinates, mutex held. The window's client area or window
// rectangle, cut to every ancestor's client area, minus the visible siblings
// above the window and above each of its ancestors, and for kClient and
// kWindow minus its visible children when it has WS_CLIPCHILDREN. Empty
// when the window or an ancestor is hidden.
RectList VisibleRegionOnScreen(const Window* w, WindowArea area);

}  // namespace win32
