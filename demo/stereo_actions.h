// What the demo form's handlers do to the stereo control, its engine
// (Stereo) and its glasses link (Glasses), apart from reading and updating
// widgets.
//
// The window's handlers read their widgets and call these; the snapshot
// mode calls the same functions with its options, so a snapshot shows what
// the window would show after the same choices.
#pragma once

#include <control/stereo_control.h>
#include <presenter/compositions.h>
#include <vcl/ansi_string.h>
#include <vcl/colors.h>
#include <vcl/cursors.h>

#include <memory>

namespace pairdemo {

// A stereo control set up as the form's layout sets it (tab stop, colour
// clBtnFace, no automatic recomposition, no stereo cursor of its own), a
// child of `parent` (the form's window; null: none), placed at (left, top)
// of it with the given size and loaded at run time, which makes its engine
// and glasses link.
std::unique_ptr<TStereoControl> MakeFormControl(HWND parent, int left, int top, int width, int height);

// The composition chooser, once stereo is off: the composition stereo
// output shows instead of the mode (StereoComposition::kNone: the mode's).
void ChooseComposition(TStereoControl& control, StereoComposition composition);

// The "Stereo" button: the engine's stereo output and the glasses together.
void SwitchStereo(TStereoControl& control, bool on);

// The video mode chooser, once stereo is off: the engine takes the mode
// and the glasses a mode that suits it.
void ChooseVideoMode(TStereoControl& control, int mode);

// The blue/red grid: the anaglyph's eye colours.
void ChooseEyeColors(TStereoControl& control, TColor left, TColor right);

// The cursor grid: the stereo cursor's colour and the control's background.
void ChooseCursorColors(TStereoControl& control, TColor cursor, TColor background);

// The cursor chooser.
void ChooseCursor(TStereoControl& control, TCursor cursor);

// The four offset scroll bars (pixels); recomposes, as the control does not.
struct EyeOffsets {
  int leftDx = 0, leftDy = 0, rightDx = 0, rightDy = 0;
};
void ApplyEyeOffsets(TStereoControl& control, const EyeOffsets& offsets);

// The two cursor depth scroll bars (pixels).
void ApplyCursorDepth(TStereoControl& control, int dx, int dy);

// "2*X" and "Y/2": each click toggles the engine's flag.
void ToggleSaveSizeX(TStereoControl& control);
void ToggleSaveSizeY(TStereoControl& control);

// What the first activation hands the engine: the form's initial choices
// (form_values.h), in the order the form runs their handlers. `videoMode`
// is the number of the mode chooser's selected item.
void PushInitialChoices(TStereoControl& control, int videoMode);

// The number of the engine's mode list item the mode chooser starts on.
int InitialVideoMode(const TStereoControl& control);

}  // namespace pairdemo
