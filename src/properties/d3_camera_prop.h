// TD3CameraProp: the control's camera property object (its Camera member).
//
// The scene camera's place and motion (five vectors), its lens and clipping
// planes, the sky and ground switches, and the camera's level-of-detail
// switch and table. Writers record the value and apply it at once to the
// control's scene camera or panorama when the control has it.
//
// The five vectors are owned and report their changes here: changing one
// component, Position()->SetX(2) say, sends the whole vector to the camera
// (OnChangeVector). A vector writer therefore reaches the camera twice,
// once through that report and once directly, with the same value.
//
// The detail switch and table live in the camera: without one the switch
// reads false and the table null.
#pragma once

#include <properties/d3_vector.h>

#include <vcl/persistent.h>

class TStereoControl;
class TD3Camera;
class TD3LODs;

class TD3CameraProp : public TPersistent {
 public:
  // `control` is not owned and may be null. Making the object applies
  // nothing to the camera.
  explicit TD3CameraProp(TStereoControl* control);
  ~TD3CameraProp() override;

  TD3CameraProp(const TD3CameraProp&) = delete;
  TD3CameraProp& operator=(const TD3CameraProp&) = delete;

  TStereoControl* Control() const { return FControl; }

  TD3Vector* Position() const { return FPosition; }
  TD3Vector* Velocity() const { return FVelocity; }
  TD3Vector* Rotation() const { return FRotation; }
  TD3Vector* Direction() const { return FDirection; }
  TD3Vector* Up() const { return FUp; }
  // Each copies `v` into the own vector, then gives it to the camera; a
  // null vector changes nothing.
  void SetPosition(TD3Vector* v);
  void SetVelocity(TD3Vector* v);
  void SetRotation(TD3Vector* v);
  void SetDirection(TD3Vector* v);
  void SetUp(TD3Vector* v);

  float Lens() const { return FLens; }
  void SetLens(float lens);
  float Front() const { return FFront; }
  void SetFront(float front);
  float Back() const { return FBack; }
  void SetBack(float back);

  bool GetShowSky() const { return FShowSky; }
  void SetShowSky(bool show);
  bool GetShowGround() const { return FShowGround; }
  void SetShowGround(bool show);

  // With a camera: the camera's switch, also recorded; without: false.
  bool GetDetailEnabled();
  // With a camera: records it and sets the camera's switch; without: records false.
  void SetDetailEnabled(bool enabled);
  // The camera's detail table (also kept), null without a camera.
  TD3LODs* GetDetailLevels();

  // The camera applies all its own settings again.
  void Refresh();

  // Called when one of the own vectors changed: the camera gets the whole
  // vector, whatever part changed.
  virtual void OnChangeVector(TD3Vector* v, CHANGEVECTOR what);

 private:
  TD3Camera* SceneCamera() const;
  TD3Vector* NewVector(float x, float y, float z);

  TStereoControl* FControl;
  float FLens = 0;
  float FFront = 0;
  float FBack = 0;
  bool FShowSky = false;
  bool FShowGround = false;
  TD3LODs* FDetailLevels = nullptr;  // the camera's, not owned
  bool FDetailEnabled = false;
  TD3Vector* FDirection;
  TD3Vector* FUp;
  TD3Vector* FPosition;
  TD3Vector* FRotation;
  TD3Vector* FVelocity;
};
