/*
 * Passes camera settings on to the control's scene camera and keeps a copy for reading back. A
 * value arrives either through a setter here or through a component change on an owned vector,
 * which comes in by OnChangeVector. Both routes ask SceneCamera for the camera at each call, so a
 * camera the control gains or swaps later is used without rebinding. The detail switch and table
 * run the other way and are read from the camera.
 */
#include <properties/d3_camera_prop.h>
#include <properties/published_classes.h>
#include <vcl/events.h>

#include <control/stereo_control.h>
#include <objects/d3_camera.h>
#include <objects/d3_panorama.h>

TD3CameraProp::TD3CameraProp(TStereoControl* control)
    : FControl(control),
      FDirection(NewVector(0, 0, 1)),
      FUp(NewVector(0, 1, 0)),
      FPosition(NewVector(0, 0, -10)),
      FRotation(NewVector(0, 0, 0)),
      FVelocity(NewVector(0, 0, 0)) {
  PublishPropertyClasses();
}

TD3CameraProp::~TD3CameraProp() {
  for (TD3Vector* v : {FDirection, FUp, FPosition, FRotation, FVelocity}) delete v;
}

TD3Vector* TD3CameraProp::NewVector(float x, float y, float z) {
  auto* v = new TD3Vector(x, y, z);
  // Bound after construction, so the starting values send nothing to the camera.
  v->OnChange = BindEvent(this, &TD3CameraProp::OnChangeVector);
  return v;
}

TD3Camera* TD3CameraProp::SceneCamera() const { return FControl != nullptr ? FControl->D3Camera : nullptr; }

// The part is ignored because the camera takes whole vectors: SetY(5) on the starting position (0,
// 0, -10) sends (0, 5, -10).
void TD3CameraProp::OnChangeVector(TD3Vector* v, CHANGEVECTOR /*what*/) {
  TD3Camera* camera = SceneCamera();
  if (camera == nullptr) return;
  // Matched by pointer, since two vectors can hold equal values, as FRotation and FVelocity do at
  // the start.
  if (v == FPosition)
    camera->SetPosition(v->Vector());
  else if (v == FDirection)
    camera->SetDirection(v->Vector());
  else if (v == FUp)
    camera->SetUp(v->Vector());
  else if (v == FRotation)
    camera->SetRotation(v->Vector());
  else if (v == FVelocity)
    camera->SetVelocity(v->Vector());
}

void TD3CameraProp::SetPosition(TD3Vector* v) {
  if (v == nullptr) return;
  const D3DVECTOR value = v->Vector();  // `v` may be the own vector
  FPosition->SetVector(value);
  // Still reaches the camera when a host has replaced the vector's public OnChange or a subclass
  // overrides OnChangeVector.
  if (TD3Camera* camera = SceneCamera()) camera->SetPosition(value);
}

void TD3CameraProp::SetVelocity(TD3Vector* v) {
  if (v == nullptr) return;
  const D3DVECTOR value = v->Vector();
  FVelocity->SetVector(value);
  if (TD3Camera* camera = SceneCamera()) camera->SetVelocity(value);
}

void TD3CameraProp::SetRotation(TD3Vector* v) {
  if (v == nullptr) return;
  const D3DVECTOR value = v->Vector();
  FRotation->SetVector(value);
  if (TD3Camera* camera = SceneCamera()) camera->SetRotation(value);
}

void TD3CameraProp::SetDirection(TD3Vector* v) {
  if (v == nullptr) return;
  const D3DVECTOR value = v->Vector();
  FDirection->SetVector(value);
  if (TD3Camera* camera = SceneCamera()) camera->SetDirection(value);
}

void TD3CameraProp::SetUp(TD3Vector* v) {
  if (v == nullptr) return;
  const D3DVECTOR value = v->Vector();
  FUp->SetVector(value);
  if (TD3Camera* camera = SceneCamera()) camera->SetUp(value);
}

void TD3CameraProp::SetLens(float lens) {
  FLens = lens;
  if (TD3Camera* camera = SceneCamera()) camera->SetLens(lens);
}

void TD3CameraProp::SetFront(float front) {
  FFront = front;
  if (TD3Camera* camera = SceneCamera()) camera->SetFront(front);
}

void TD3CameraProp::SetBack(float back) {
  FBack = back;
  if (TD3Camera* camera = SceneCamera()) camera->SetBack(back);
}

void TD3CameraProp::SetShowSky(bool show) {
  // Kept even without a sky, but a panorama made later is not told until the next call.
  FShowSky = show;
  if (FControl != nullptr && FControl->Sky != nullptr) FControl->Sky->SetVisible(show);
}

void TD3CameraProp::SetShowGround(bool show) {
  FShowGround = show;
  if (FControl != nullptr && FControl->Ground != nullptr) FControl->Ground->SetVisible(show);
}

bool TD3CameraProp::GetDetailEnabled() {
  TD3Camera* camera = SceneCamera();
  // The recorded copy is overwritten on each read, so a lost camera reads as false.
  FDetailEnabled = camera != nullptr && camera->FDetailEnabled;
  return FDetailEnabled;
}

void TD3CameraProp::SetDetailEnabled(bool enabled) {
  TD3Camera* camera = SceneCamera();
  if (camera == nullptr) {
    FDetailEnabled = false;
    return;
  }
  FDetailEnabled = enabled;
  camera->FDetailEnabled = enabled;
}

TD3LODs* TD3CameraProp::GetDetailLevels() {
  TD3Camera* camera = SceneCamera();
  FDetailLevels = camera != nullptr ? camera->FLODs : nullptr;
  return FDetailLevels;
}

void TD3CameraProp::Refresh() {
  // The values recorded in this object are not sent; the camera works from its own.
  if (TD3Camera* camera = SceneCamera()) camera->Refresh();
}
