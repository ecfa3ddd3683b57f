// TD3Visual: one object of the 3D scene (unit Object).
//
// A visual owns one retained-mode frame placed under its owner's frame, may
// show a model's mesh in it, and records its state (position, motion,
// orientation, scale, colour, name, visibility, detail level). Every setter
// records its value and applies it to the frame at once, so that Refresh
// can apply the whole recorded state again, for instance after the device
// was rebuilt. Without a retained-mode object there is no frame: the
// frame-bound setters then do nothing and the getters give recorded values.
//
// Ownership: a visual holds one reference to FFrame and nothing else; its
// model (not owned) decides which mesh FMeshVisual is (see d3_model.h). When
// the visual goes, its frame leaves the parent frame, so a deleted object no
// longer shows.
//
// FDefOwner is the class-wide parent of new visuals. A control points it at
// its root visual while it builds its scene; a visual that is FDefOwner
// clears it as it goes, and a control clears it with ForgetDefOwner, so no
// later visual is ever placed under a freed one.
//
// Threads: the control's thread only.
#pragma once

#include <d3drm/d3drm.h>
#include <vcl/ansi_string.h>
#include <vcl/colors.h>

class TD3Model;
class TStereoControl;

class TD3Visual {
 public:
  explicit TD3Visual(TD3Model* model);
  virtual ~TD3Visual();

  TD3Visual(const TD3Visual&) = delete;
  TD3Visual& operator=(const TD3Visual&) = delete;

  virtual void SetOwner(TD3Visual* owner);
  virtual void SetVelocity(D3DVECTOR velocity);
  virtual void SetPosition(D3DVECTOR position);
  virtual void SetDirection(D3DVECTOR direction);
  virtual void SetUp(D3DVECTOR up);
  // Spin about r's direction by |r| radians per tick; a near-zero r stops it.
  virtual void SetRotation(D3DVECTOR rotation);
  // The frame's total scale becomes `scale`; factors at or below 0.000001
  // are refused.
  virtual void SetScale(D3DVECTOR scale);
  // clDefault shows the mesh's own colours; any other colour overrides them.
  virtual void SetColor(TColor color);
  // Shows or hides the model's mesh; a visual without a model stays hidden.
  virtual void SetVisible(bool visible);
  virtual void SetName(AnsiString name);
  virtual void SetDetail(float detail);
  // Read back from the frame.
  virtual D3DVECTOR GetPosition();
  virtual D3DVECTOR GetDirection();
  virtual D3DVECTOR GetUp();
  // Applies the recorded state again.
  virtual void Refresh();
  // Chooses the detail level from the camera's distance (see d3_camera.h).
  virtual void UpdateDetail(float argument);

  // Clears FDefOwner when it is `root`: a control calls this before its
  // root visual goes and before it makes a new one.
  static void ForgetDefOwner(TD3Visual* root);

  static TD3Visual* FDefOwner;
  static int IDCount;

  // The recorded state. Models write FMeshVisual, FCenter and FRadius; the
  // camera and the lists read the rest.
  TD3Visual* FOwner = nullptr;
  D3DVECTOR FPosition{0, 0, 0};
  D3DVECTOR FLastPosition{0, 0, 0};
  D3DVECTOR FLastCameraPosition{0, 0, 0};
  D3DVECTOR FVelocity{0, 0, 0};
  D3DVECTOR FDirection{0, 0, 1};
  D3DVECTOR FUp{0, 1, 0};
  D3DVECTOR FRotation{0, 0, 0};
  TColor FColor = clDefault;
  AnsiString FName;
  bool FVisible = false;
  bool FShowCaption = false;
  int FID = 0;
  float FDetail = 1.0f;
  D3DVECTOR FCenter{0, 0, 0};
  float FRadius = 0;
  D3DVECTOR FScale{1, 1, 1};
  IUnknown* FMeshVisual = nullptr;
  TD3Model* FModel = nullptr;
  IDirect3DRMFrame3* FFrame = nullptr;
  IDirect3DRMFrame3* FReference = nullptr;  // always null: everything is relative to the parent
  TStereoControl* FPanel = nullptr;
};
