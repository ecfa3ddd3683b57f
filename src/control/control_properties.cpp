// TStereoControl: icons, palette, colour, cursor and the selected visual.
#include <control/stereo_control.h>

#include <presenter/stereo.h>
#include <properties/d3_camera_prop.h>
#include <properties/d3_common_light.h>
#include <properties/d3_fog.h>

#include <vcl/screen.h>

namespace {

// A null `source` keeps the current picture; the transparency settings are
// made either way.
void TakeIcon(TBitmap* icon, TBitmap* source) {
  // The picture goes into the bitmap the constructor made, so the control never stores the
  // caller's pointer.
  if (source != nullptr) icon->Assign(source);
  icon->SetTransparent(true);
  icon->SetTransparentMode(tmAuto);
}

}  // namespace

void TStereoControl::SetIconLeft(TBitmap* bitmap) {
  TakeIcon(FIconLeft, bitmap);
  // Goes through Repaint, which does nothing until Loaded has finished and a device window exists,
  // so an earlier call only records the icon.
  Update();
}

void TStereoControl::SetIconRight(TBitmap* bitmap) {
  TakeIcon(FIconRight, bitmap);
  if (Stereo != nullptr) Stereo->Update(nullptr);
  Update();
}

void TStereoControl::SetShowIcon(bool show) {
  FShowIcon = show;
  Update();
}

HPALETTE TStereoControl::GetPalette() { return FPalette; }

// The destructor deletes only FOwnPalette, so a handle set here stays the caller's to free, and
// the system palette copy is still released.
void TStereoControl::SetPalette(HPALETTE palette) { FPalette = palette; }

TColor TStereoControl::GetColor() { return TCustomControl::Color(); }

void TStereoControl::SetColor(TColor color) {
  TCustomControl::SetColor(color);
  if (Stereo != nullptr) Stereo->Update(nullptr);
  // Paints directly, without Repaint's checks for loading and the device window.
  Paint();
}

void TStereoControl::SetCursor(TCursor cursor) {
  FCursor = cursor;
  HCURSOR shape = Screen->Cursors(cursor);  // the presenter copies it
  if (Stereo != nullptr) Stereo->SetCursor(&shape);
}

void TStereoControl::Setd3Selected(TD3Visual* visual) { Fd3Selected = visual; }

// Values go into the existing FFog object; before the scene is built, or with null, the call is
// ignored.
void TStereoControl::SetFog(TD3Fog* fog) {
  if (FFog != nullptr && fog != nullptr) FFog->Assign(fog);
}

void TStereoControl::SetLight(TD3CommonLight* light) {
  if (FLight != nullptr && light != nullptr) FLight->Assign(light);
}

// Copies setting by setting; the position is not among them.
void TStereoControl::SetCamera(TD3CameraProp* camera) {
  if (FCamera == nullptr || camera == nullptr) return;
  FCamera->SetLens(camera->Lens());
  FCamera->SetUp(camera->Up());
  FCamera->SetDirection(camera->Direction());
  FCamera->SetBack(camera->Back());
  FCamera->SetFront(camera->Front());
}
