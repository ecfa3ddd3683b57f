// The virtual screen takes the real display's mode.
//
// When a host window runs, the desktop's screen has the size, depth and
// physical size of the X screen the window is on, so that a control's window
// can sit at the real screen position of its widget and the real pointer
// position can be the cursor position. The mode must be set before anything
// uses the screen.
#pragma once

#include <win32/screen.h>

#include <string>

namespace host {

// What the X server says about its screen.
struct DisplayFacts {
  int width = 0;  // of the root window, in pixels
  int height = 0;
  int depth = 0;         // significant bits of the default visual (8, 15, 16, 24, 30, ...)
  int bitsPerPixel = 0;  // bits an image of that depth stores per pixel (0: unknown)
  int widthMm = 0;       // physical size as reported (0 or less: unknown)
  int heightMm = 0;
};

// The virtual screen mode closest to the display: the same size; 8, 16, 24 or
// 32 bits (a deep visual that stores 32 bits becomes 32, one of 15 or 16 bits
// becomes 16, anything the desktop has no format for becomes 32); the
// reported millimetres, or 96 dots per inch when the server gives none.
win32::ScreenMode ScreenModeOfDisplay(const DisplayFacts& facts);

// Reads the facts of FLTK's open display (fl_display, which must be open).
DisplayFacts ReadDisplayFacts();

// Gives the virtual screen the mode of FLTK's open display. False, with a
// sentence in `problem`, when the screen was already in use (it keeps its
// mode) or the display's mode is unusable.
bool ConfigureScreenFromDisplay(std::string* problem);

}  // namespace host
