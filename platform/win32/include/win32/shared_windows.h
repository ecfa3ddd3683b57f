// Top-level windows that other processes of the same user can find with
// FindWindowA and send messages to with SendMessageA (and PostMessageA).
//
// A process shares a window explicitly; from then on a FindWindowA in
// another process that finds no local window matching its class and title
// finds the shared one, and SendMessageA to that handle runs the window's
// procedure on the window's own thread, through its message loop, and
// returns its result. What crosses:
//   - WM_COPYDATA, sent only: dwData, cbData and the cbData bytes of lpData
//     (at most 64 KiB), which the receiver sees as a COPYDATASTRUCT of its
//     own for the duration of the call;
//   - WM_NULL, WM_CLOSE and messages from WM_USER on, sent or posted, with
//     wParam and lParam as plain numbers.
// Any other message stays where it is (SendMessageA answers 0). A message to
// a window that has been destroyed, or whose process has ended, is dropped
// and answers 0 at once; a window that does not answer within
// $DUOPANEL_REMOTE_TIMEOUT_MS (default 5000) answers 0 too.
//
// Underneath: one Unix socket per shared window, with its class and title in
// a small index, in the folder "windows" of the private run directory (see
// run_directory.h). Both ends check that the peer runs as our user.
#pragma once

#include <win32/types.h>

namespace win32 {

// Makes a top-level window findable from other processes under its class
// name and its present title; sharing it again publishes a changed title.
// False for a child window, a destroyed one, or when no private run
// directory can be had. The window stops being shared when StopSharingWindow
// is called, when it is destroyed, or when the process ends.
bool ShareWindow(HWND hwnd);
void StopSharingWindow(HWND hwnd);

// Lets FindWindowA, SendMessageA, PostMessageA and IsWindow of this process
// reach windows that other processes share. It is done when the module is
// loaded; calling it again does nothing.
void EnableRemoteWindows();

}  // namespace win32
