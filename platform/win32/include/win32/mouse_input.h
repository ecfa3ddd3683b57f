// Mouse input from outside the program: the host window's pointer and the
// tests.
//
// Each call says where the pointer is and which buttons are down; the desktop
// moves the cursor there and posts to the window under it (or to the capture
// window) what changed, in client coordinates with MK_* flags: WM_MOUSEMOVE
// when the position moved, then WM_xBUTTONDOWN/UP for each button that
// changed (left, right, middle); a second press of a button in time and
// place on a window whose class has CS_DBLCLKS is WM_xBUTTONDBLCLK instead. The window under the pointer is asked to set
// the cursor (WM_SETCURSOR) as its thread takes each message from the queue.
// Input that lands on no window is dropped. Safe from any thread.
#pragma once

#include <win32/types.h>

namespace win32 {

// `buttons`: MK_LBUTTON | MK_RBUTTON | MK_MBUTTON held down; `keys`:
// MK_SHIFT | MK_CONTROL, added to every message's wParam.
void InjectMouseInput(POINT screen, DWORD buttons, DWORD keys = 0);

// The same with the time of the input given (on the message clock,
// milliseconds), which decides double clicks: for tests, which must not wait
// for the clock.
void InjectMouseInputAt(POINT screen, DWORD buttons, DWORD keys, DWORD timeMs);

// A wheel turn of `delta` (WHEEL_DELTA per notch, positive away from the
// user) at a screen point: WM_MOUSEWHEEL to the focus window, or to the
// window under the point when nothing has focus. Its lParam carries screen
// coordinates.
void InjectMouseWheel(POINT screen, int delta, DWORD keys = 0);

}  // namespace win32
