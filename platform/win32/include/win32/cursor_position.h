// The mouse cursor of the virtual screen: its position, its shape and
// whether it shows.
//
// The position is a point of the screen, always inside it (and inside the
// ClipCursor rectangle when one is set). Tests, the host window (which feeds
// the real pointer here) and mouse_input.h move it; nothing here sends
// messages. Shape, show count and clip rectangle are kept for the whole
// process. Drawing the cursor is left to whoever shows the screen.
#pragma once

#include <win32/types.h>

BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);

// Returns the previous cursor; null hides the cursor shape.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// Adds 1 (show) or -1 (hide) to the display count and returns the new count;
// the cursor shows while the count is 0 or more.
int ShowCursor(BOOL show);

// Keeps the cursor inside a screen rectangle; null frees it.
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(LPRECT rect);

struct CURSORINFO {
  DWORD cbSize;
  DWORD flags;  // CURSOR_SHOWING when the display count is 0 or more
  HCURSOR hCursor;
  POINT ptScreenPos;
};
#define CURSOR_SHOWING 0x00000001
BOOL GetCursorInfo(CURSORINFO* info);
