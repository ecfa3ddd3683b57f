#include <properties/d3_camera_prop.h>
#include <properties/published_classes.h>
#include <vcl/events.h>

#include <control/stereo_control.h>
#include <properties/scene_targets.h>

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
  v->OnChange = BindEvent(this, &TD3CameraProp::OnChangeVector);
  return v;
}

TD3CameraTarget* TD3CameraProp::SceneCamera() const {
  return FControl != nullptr ? FControl->SceneTargets.Camera : nullptr;
}

void TD3CameraProp::OnChangeVector(TD3Vector* v, CHANGEVECTOR /*what*/) {
  TD3CameraTarget* camera = SceneCamera();
  if (camera == nullptr) return;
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
  if (TD3CameraTarget* camera = SceneCamera()) camera->SetPosition(value);
}

void TD3CameraProp::SetVelocity(TD3Vector* v) {
  if (v == nullptr) return;
  const D3DVECTOR value = v->Vector();
  FVelocity->SetVector(value);
  if (TD3CameraTarget* camera = SceneCamera()) camera->SetVelocity(value);
}

void TD3CameraProp::SetRotation(TD3Vector* v) {
  if (v == nullptr) return;
  const D3DVECTOR value = v->Vector();
  FRotation->SetVector(value);
  if (TD3CameraTarget* camera = SceneCamera()) camera->SetRotation(value);
}

void TD3CameraProp::SetDirection(TD3Vector* v) {
  if (v == nullptr) return;
  const D3DVECTOR value = v->Vector();
  FDirection->SetVector(value);
  if (TD3CameraTarget* camera = SceneCamera()) camera->SetDirection(value);
}

void TD3CameraProp::SetUp(TD3Vector* v) {
  if (v == nullptr) return;
  const D3DVECTOR value = v->Vector();
  FUp->SetVector(value);
  if (TD3CameraTarget* camera = SceneCamera()) camera->SetUp(value);
}

void TD3CameraProp::SetLens(float lens) {
  FLens = lens;
  if (TD3CameraTarget* camera = SceneCamera()) camera->SetLens(lens);
}

void TD3CameraProp::SetFront(float front) {
  FFront = front;
  if (TD3CameraTarget* camera = SceneCamera()) camera->SetFront(front);
}

void TD3CameraProp::SetBack(float back) {
  FBack = back;
  if (TD3CameraTarget* camera = SceneCamera()) camera->SetBack(back);
}

void TD3CameraProp::SetShowSky(bool show) {
  FShowSky = show;
  if (FControl != nullptr && FControl->SceneTargets.Sky != nullptr) FControl->SceneTargets.Sky->SetVisible(show);
}

void TD3CameraProp::SetShowGround(bool show) {
  FShowGround = show;
  if (FControl != nullptr && FControl->SceneTargets.Ground != nullptr)
    FControl->SceneTargets.Ground->SetVisible(show);
}

bool TD3CameraProp::GetDetailEnabled() {
  TD3CameraTarget* camera = SceneCamera();
  FDetailEnabled = camera != nullptr && camera->DetailEnabled();
  return FDetailEnabled;
}

void TD3CameraProp::SetDetailEnabled(bool enabled) {
  TD3CameraTarget* camera = SceneCamera();
  if (camera == nullptr) {
    FDetailEnabled = false;
    return;
  }
  FDetailEnabled = enabled;
  camera->SetDetailEnabled(enabled);
}

TD3LODs* TD3CameraProp::GetDetailLevels() {
  TD3CameraTarget* camera = SceneCamera();
  FDetailLevels = camera != nullptr ? camera->DetailLevels() : nullptr;
  return FDetailLevels;
}

void TD3CameraProp::Refresh() {
  if (TD3CameraTarget* camera = SceneCamera()) camera->Refresh();
}
