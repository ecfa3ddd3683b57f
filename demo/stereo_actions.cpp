/*
 * Passes the demo form's choices on to a stereo control, mostly as plain setter calls on its
 * engine and its glasses link. MakeFormControl comes first, because loading the control is what
 * gives it the two objects the other functions use. PushInitialChoices then runs the same choosers
 * with the form's starting values. Nothing is remembered here: the control holds all the state.
 */
#include "stereo_actions.h"

#include "form_values.h"
#include "item_objects.h"

#include <glasses/glasses.h>
#include <host/color_grid.h>
#include <presenter/stereo.h>
#include <vcl/component_loader.h>

namespace pairdemo {

std::unique_ptr<TStereoControl> MakeFormControl(HWND parent, int left, int top, int width, int height) {
  auto control = std::make_unique<TStereoControl>(nullptr);
  control->SetParentWindow(parent);
  control->SetBounds(left, top, width, height);
  TComponentLoader::Load(control.get(), [&] {
    control->SetTabStop(true);
    control->SetColor(clBtnFace);
    control->SetAutoUpdate(false);
    control->SetStereoCursor(false);
  });
  return control;
}

void ChooseComposition(TStereoControl& control, StereoComposition composition) {
  control.Stereo->SetComposition(composition);
}

void SwitchStereo(TStereoControl& control, bool on) {
  control.Stereo->SetActive(on);
  control.Glasses->SetActive(on);
}

void ChooseVideoMode(TStereoControl& control, int mode) {
  control.Stereo->SetMode(mode);
  // The mode is read back from the engine, so the glasses follow the mode in force even if it
  // differs from the one asked for.
  control.Glasses->SetCompatibleMode(control.Stereo->Mode());
}

void ChooseEyeColors(TStereoControl& control, TColor left, TColor right) {
  control.Stereo->SetColorLeft(left);
  control.Stereo->SetColorRight(right);
}

void ChooseCursorColors(TStereoControl& control, TColor cursor, TColor background) {
  control.Stereo->SetCursorColor(cursor);
  control.SetColor(background);
}

void ChooseCursor(TStereoControl& control, TCursor cursor) { control.SetCursor(cursor); }

void ApplyEyeOffsets(TStereoControl& control, const EyeOffsets& offsets) {
  TStereo& engine = *control.Stereo;
  engine.SetLeftDx(offsets.leftDx);
  engine.SetLeftDy(offsets.leftDy);
  engine.SetRightDx(offsets.rightDx);
  engine.SetRightDy(offsets.rightDy);
  // Comes after all four setters, so one recomposition shows the complete set of offsets.
  engine.Update(nullptr);
}

void ApplyCursorDepth(TStereoControl& control, int dx, int dy) {
  control.Stereo->SetMouseDx(dx);
  control.Stereo->SetMouseDy(dy);
}

void ToggleSaveSizeX(TStereoControl& control) { control.Stereo->SetSaveSizeX(!control.Stereo->SaveSizeX()); }

void ToggleSaveSizeY(TStereoControl& control) { control.Stereo->SetSaveSizeY(!control.Stereo->SaveSizeY()); }

void PushInitialChoices(TStereoControl& control, int videoMode) {
  const auto& colors = host::ColorGrid::Colors();
  ChooseVideoMode(control, videoMode);
  ChooseCursor(control, kCursorChoices.front().cursor);
  // These are the cells the form's grids start on, so both routes begin with the same colours.
  ChooseEyeColors(control, colors[kBlueRedForegroundCell], colors[kBlueRedBackgroundCell]);
  ChooseCursorColors(control, colors[kCursorForegroundCell], colors[kCursorBackgroundCell]);
  ApplyEyeOffsets(control, EyeOffsets{kInitialEyeOffset, kInitialEyeOffset, kInitialEyeOffset, kInitialEyeOffset});
  ApplyCursorDepth(control, kInitialMouseDx, kInitialMouseDy);
}

int InitialVideoMode(const TStereoControl& control) {
  // The item's position in the list is not the mode number; the number is stored in the item's
  // object.
  return NumberOfItem(control.Stereo->Modes->Objects(kInitialVideoModeItem));
}

}  // namespace pairdemo
