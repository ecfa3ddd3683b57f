// Update regions: the bookkeeping behind InvalidateRect and WM_PAINT.
#pragma once

#include "message_queue.h"
#include "window_state.h"

namespace win32 {

// Mutex held. Adds `clientArea` (client coordinates of w) to the window's
// update region and wakes its thread. With `children`, visible descendants
// get the part that lies over them too.
void InvalidateClientArea(Window* w, const RectList& clientArea, bool erase, bool children);
// Mutex held. Every visible window that shows part of `screenArea` gets that
// part invalidated; used when windows move, appear or go.
void ExposeScreenArea(DesktopState& state, const RectList& screenArea);

// A visible window of `threadId` with an update region, parents before
// children, or null.
HWND FindWindowToPaint(DWORD threadId, const MessageFilter& filter);

}  // namespace win32
