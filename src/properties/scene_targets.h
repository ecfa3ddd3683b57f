// The scene objects the property objects act on, seen through the few
// operations they use.
//
// A control's default scene has a root frame, a camera visual, two light
// visuals and the sky and ground panoramas. The fog, light and camera
// property objects apply their values to those through the control's
// SceneTargets: fog to the root frame's scene fog, the common light to the
// two lights, the camera property to the camera and the panoramas. A target
// the control does not have is null, and the property object then only
// records its value. The targets are not owned here; whoever builds the
// scene fills them and clears them before the objects go.
#pragma once

#include <d3d/d3d_types.h>
#include <d3drm/d3drm_frame.h>

#include <vcl/colors.h>

class TD3LODs;

// What the property objects set on a scene visual (a light, a panorama, the
// camera): each operation records the value in the visual and applies it to
// its frame.
class TD3VisualTarget {
 public:
  virtual ~TD3VisualTarget() = default;
  virtual void SetPosition(D3DVECTOR position) = 0;
  virtual void SetVelocity(D3DVECTOR velocity) = 0;
  virtual void SetDirection(D3DVECTOR direction) = 0;
  virtual void SetUp(D3DVECTOR up) = 0;
  virtual void SetRotation(D3DVECTOR rotation) = 0;
  virtual void SetColor(TColor color) = 0;
  virtual void SetVisible(bool visible) = 0;
};

// The scene camera: a visual with a lens, clipping planes and the switch and
// table of the objects' level-of-detail choice.
class TD3CameraTarget : public TD3VisualTarget {
 public:
  virtual void SetLens(float lens) = 0;
  virtual void SetFront(float front) = 0;
  virtual void SetBack(float back) = 0;
  virtual bool DetailEnabled() const = 0;
  virtual void SetDetailEnabled(bool enabled) = 0;
  virtual TD3LODs* DetailLevels() = 0;
  // Applies every recorded setting again (after the device was rebuilt).
  virtual void Refresh() = 0;
};

struct TD3SceneTargets {
  IDirect3DRMFrame3* RootFrame = nullptr;  // the scene's root frame; no reference held here
  TD3CameraTarget* Camera = nullptr;
  TD3VisualTarget* AmbientLight = nullptr;
  TD3VisualTarget* DirectionalLight = nullptr;
  TD3VisualTarget* Sky = nullptr;
  TD3VisualTarget* Ground = nullptr;
};
