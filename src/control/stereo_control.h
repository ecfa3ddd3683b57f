// TStereoControl: the stereoscopic display control a host form places like
// any other windowed control (unit Panel3D).
//
// The control owns everything it shows: the stereo presenter (Stereo), the
// link to the shutter-glasses driver (Glasses), its device window
// (D3Window), the engine and scene property objects, the 3D scene with its
// default content, and the two icon bitmaps drawn into the eye images. At
// design time it builds none of its engines and only shows its colour.
//
// Properties follow the framework's style: a reader method named after the
// property and a writer Set<Name>. The engines and scene objects are public
// members, as hosts and the other subsystems use them directly.
//
// The device window is RMWindow, seen by the rest of the system through its
// window interface; the scene, its objects and the property objects are
// declared here only by name, their classes live in their own folders.
//
// Members whose types are still to come (Graph of type GraphInfo, the lists
// Models and Visuals held by value) join the class with their headers.
#pragma once

#include <d3d/d3d_types.h>
#include <ddraw/ddraw.h>
#include <vcl/bitmap.h>
#include <vcl/custom_control.h>
#include <vcl/timer.h>
#include <win32/types.h>

#include <properties/d3_engine.h>

class RMWindow;
class RMScene;
class TStereo;
class TGlasses;
class TD3Visual;
class TD3Fog;
class TD3CommonLight;
class TD3CameraProp;
class TD3Camera;
class TD3Light;
class TD3Panorama;
struct GraphInfo;
struct D3DRECT;

class TStereoControl : public TCustomControl {
 public:
  explicit TStereoControl(TComponent* owner);
  ~TStereoControl() override;

  TStereoControl(const TStereoControl&) = delete;
  TStereoControl& operator=(const TStereoControl&) = delete;

  // ---- Engines and scene objects (owned; null until made) ----------------
  TStereo* Stereo = nullptr;         // made by Sync_2D_3D at run time
  TGlasses* Glasses = nullptr;       // made by Sync_2D_3D at run time
  RMWindow* D3Window = nullptr;      // made by SetD3Drv at run time
  RMScene* Scene = nullptr;          // 3D only
  TD3Visual* RootVisual = nullptr;   // wraps the scene's root frame; 3D only
  TD3Camera* D3Camera = nullptr;     // 3D only
  TD3Light* AmbientLight = nullptr;  // 3D only
  TD3Light* DirectionalLight = nullptr;
  TD3Panorama* Sky = nullptr;        // 3D only
  TD3Panorama* Ground = nullptr;     // 3D only
  // Factors of the camera's back distance that size the sky and ground.
  D3DVECTOR SkyScale{};
  D3DVECTOR GroundScale{};

  // ---- Property objects ---------------------------------------------------
  // The writers copy the settings of the given object into the control's own.
  TD3Engine* D3() const { return FD3; }
  void SetD3(TD3Engine* engine);
  TD3CommonLight* Light() const { return FLight; }
  void SetLight(TD3CommonLight* light);
  TD3Fog* Fog() const { return FFog; }
  void SetFog(TD3Fog* fog);
  TD3CameraProp* Camera() const { return FCamera; }
  void SetCamera(TD3CameraProp* camera);

  // The logical palette on palette displays, 0 otherwise. SetPalette does not
  // free the previous handle: whoever sets a palette owns it.
  HPALETTE GetPalette() override;
  void SetPalette(HPALETTE palette);

  // The visual the host marked as selected; not owned, never read here.
  TD3Visual* d3Selected() const { return Fd3Selected; }
  void Setd3Selected(TD3Visual* visual);

  // ---- Published properties -------------------------------------------------
  // The cursor shape the stereo cursor copies. Own storage: the inherited
  // window cursor is not changed by SetCursor.
  TCursor Cursor() const { return FCursor; }
  virtual void SetCursor(TCursor cursor);

  TColor GetColor();
  void SetColor(TColor color);

  // Placement of the icons inside the eye images.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment alignment) { FAlignment = alignment; }

  TBitmap* IconLeft() const { return FIconLeft; }
  void SetIconLeft(TBitmap* bitmap);
  TBitmap* IconRight() const { return FIconRight; }
  void SetIconRight(TBitmap* bitmap);
  bool ShowIcon() const { return FShowIcon; }
  void SetShowIcon(bool show);

  // The presenter recomposes at once when an eye offset changes.
  bool AutoUpdate() const { return FAutoUpdate; }
  void SetAutoUpdate(bool value) { FAutoUpdate = value; }
  // The control draws its own stereo cursor and hides the system cursor.
  bool StereoCursor() const { return FStereoCursor; }
  void SetStereoCursor(bool value) { FStereoCursor = value; }

  TNotifyEvent OnLoaded;      // fired at the end of Loaded
  TNotifyEvent OnNeedReload;  // stored, never raised

  // ---- Operations -----------------------------------------------------------
  // Builds the device window, the presenter and the glasses link, and the 3D
  // scene when the engine is enabled.
  virtual void Sync_2D_3D();
  // The scene's common 2D callback: captions and the copy of the rendered
  // surface to the screen.
  virtual bool DefaultCommon2DHandler(GraphInfo info, D3DRECT area, int phase);
  virtual void ShowObjCaptures(IDirectDrawSurface4* surface);
  // Every 100 ms: the stereo cursor follows the mouse.
  virtual void OnTimer(TObject* sender);
  // The visual under client point (x, y), or null.
  virtual TD3Visual* GetObjectA(int x, int y);

  // Replaces the device window with one made for `driver`.
  void SetD3Drv(DRV driver);

  void Paint() override;
  void Update() override;
  void Repaint() override;

 protected:
  void Loaded() override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  TD3Visual* Fd3Selected = nullptr;
  TD3Fog* FFog = nullptr;
  TD3Engine* FD3 = nullptr;
  TD3CommonLight* FLight = nullptr;
  TD3CameraProp* FCamera = nullptr;
  bool FLoaded = false;  // Repaint does nothing until Loaded has finished
  HPALETTE FPalette = nullptr;
  TCursor FCursor = crDefault;
  TTimer* FTimer = nullptr;
  TBitmap* FIconLeft = nullptr;
  TBitmap* FIconRight = nullptr;
  bool FShowIcon = false;
  bool FAutoUpdate = true;
  bool FStereoCursor = true;
  TAlignment FAlignment = taLeftJustify;
};
