// The values the demo form starts with: what its widgets hold before the
// user touches them, and so what its first activation hands the engine.
//
// The window builds its widgets from these, and the snapshot mode composes
// with them wherever an option leaves a value open, so both start from the
// same state.
#pragma once

#include <vcl/colors.h>
#include <vcl/cursors.h>

#include <array>

namespace pairdemo {

// The form's place and size with its frame, its client area, and the
// control's place in that.
inline constexpr int kFormLeft = 197, kFormTop = 135;
inline constexpr int kFormWidth = 936, kFormHeight = 788;
inline constexpr int kFormClientWidth = 928, kFormClientHeight = 761;
inline constexpr int kControlLeft = 15, kControlTop = 15;  // in Panel2
inline constexpr int kControlWidth = 717, kControlHeight = 718;

// The pair the form loads from the current directory.
inline constexpr char kLeftPairFile[] = "left.bmp";
inline constexpr char kRightPairFile[] = "right.bmp";

// The video mode chooser selects this item of the engine's mode list
// ("Page Flipping"); its number is the item's object.
inline constexpr int kInitialVideoModeItem = 5;

// The standard cursors the cursor chooser offers, first one selected.
struct CursorChoice {
  const char* name;
  TCursor cursor;
};
inline constexpr std::array<CursorChoice, 6> kCursorChoices{{
    {"crArrow", crArrow},
    {"crCross", crCross},
    {"crIBeam", crIBeam},
    {"crSizeNWSE", crSizeNWSE},
    {"crHourGlass", crHourGlass},
    {"crDrag", crDrag},
}};

// Cells of the 16-colour grids: the blue/red grid picks the anaglyph's eye
// colours (red and aqua), the cursor grid the cursor colour (yellow) and
// the control's background (navy).
inline constexpr int kBlueRedForegroundCell = 9;
inline constexpr int kBlueRedBackgroundCell = 14;
inline constexpr int kCursorForegroundCell = 11;
inline constexpr int kCursorBackgroundCell = 4;

// Scroll bar positions: eye offsets, cursor depth, eye distance.
inline constexpr int kInitialEyeOffset = 0;
inline constexpr int kInitialMouseDx = 10;
inline constexpr int kInitialMouseDy = 10;
inline constexpr int kInitialEyesDxMm = 65;

}  // namespace pairdemo
