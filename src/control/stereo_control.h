// TStereoControl: the stereoscopic display control a host form places like
// any other windowed control (unit Panel3D).
//
// The control owns everything it shows: the stereo presenter (Stereo), the
// link to the shutter-glasses driver (Glasses), its device window
// (D3Window), the engine property object (D3), its palette, its cursor
// timer and the two icon bitmaps drawn into the eye images. At design time
// it builds none of its engines and only shows its colour.
//
// Properties follow the framework's style: a reader method named after the
// property and a writer Set<Name>. The engines are public members, as hosts
// and the other subsystems use them directly.
//
// The device window is RMWindow. It is always made with its 2D part
// (DirectDraw, the primary and a clipper on the control's window), which the
// presenter needs for page flipping, and with its 3D part too while the
// engine is enabled; Graph holds the window's interfaces.
//
// The 3D scene: when the engine is enabled as Sync_2D_3D runs, the control
// builds a scene (Scene) and its default content: the visual that wraps the
// scene's root frame (RootVisual, the default owner of every later visual),
// the camera, an ambient and a directional light, fog, and the sky and
// ground panoramas, with the property objects Fog, Light and Camera that
// act on them. The scene is attached to the device window and stays with
// the control: a new device window (a driver change) gets the same scene,
// with fog and camera applied again. Repaint renders it while the engine is
// active, and the scene's common 2D callback (DefaultCommon2DHandler) draws
// the captions of the visuals and copies the rendered picture onto the
// screen inside the control's frame. Without the 3D part the scene objects
// and the scene property objects stay null.
//
// Life cycle: construction makes the icons only; Loaded at run time makes
// the engine object D3, the cursor timer, the palette (on palette
// displays), the device window, the presenter and the glasses link. At
// design time Loaded makes none of them. Everything runs on the framework's
// main thread; the presenter's flip thread is the presenter's own.
#pragma once

#include <vcl/bitmap.h>
#include <vcl/custom_control.h>
#include <vcl/timer.h>
#include <win32/types.h>

#include <device/d3d_window.h>
#include <objects/d3_model.h>
#include <objects/d3_visuals.h>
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

class TStereoControl : public TCustomControl {
 public:
  explicit TStereoControl(TComponent* owner);
  ~TStereoControl() override;

  TStereoControl(const TStereoControl&) = delete;
  TStereoControl& operator=(const TStereoControl&) = delete;

  // ---- Engines (owned; null until made) -------------------------------------
  TStereo* Stereo = nullptr;     // made by Sync_2D_3D at run time
  TGlasses* Glasses = nullptr;   // made by Sync_2D_3D at run time
  RMWindow* D3Window = nullptr;  // made by SetD3Drv at run time; null when it could not be made
  RMScene* Scene = nullptr;      // made by Sync_2D_3D while the engine is enabled

  // ---- Scene objects ------------------------------------------------------------
  // The device window's interfaces (no references held); zero until a
  // window with a 3D part fills them.
  GraphInfo Graph{};
  // The camera visual and the sky and ground panoramas (owned; null until
  // the scene is built). The camera keeps the panoramas at its position,
  // scaled by these factors of its back distance.
  TD3Camera* D3Camera = nullptr;
  // The visual that wraps the scene's root frame (it holds the frame's one
  // reference), and the scene's two default lights (owned; null until the
  // scene is built). The fog, light and camera property objects apply their
  // settings to these.
  TD3Visual* RootVisual = nullptr;
  TD3Light* AmbientLight = nullptr;
  TD3Light* DirectionalLight = nullptr;
  TD3Panorama* Sky = nullptr;
  TD3Panorama* Ground = nullptr;
  D3DVECTOR SkyScale{0.95f, 0.6f, 0.95f};
  D3DVECTOR GroundScale{0.95f, 0.3f, 0.95f};
  // The loaded models and the scene's visuals, which own their members;
  // the visuals go first, as they show the models.
  TD3Models Models;
  TD3Visuals Visuals;

  // ---- Property objects -------------------------------------------------------
  // The engine object, made by Loaded at run time. SetD3 copies the settings
  // of the given object into the control's own (given the control's own, it
  // re-applies them); it does nothing before Loaded made D3.
  TD3Engine* D3() const { return FD3; }
  void SetD3(TD3Engine* engine);

  // The scene property objects, made with the 3D scene and null without
  // one. Each writer copies the settings of the given object (a host's own,
  // say) into the control's object, which applies them to the scene; it
  // does nothing while the control has no object of its own.
  TD3Fog* Fog() const { return FFog; }
  void SetFog(TD3Fog* fog);
  TD3CommonLight* Light() const { return FLight; }
  void SetLight(TD3CommonLight* light);
  // Copies lens, up, direction, back and front; the position, motion, sky,
  // ground and detail settings stay the control's.
  TD3CameraProp* Camera() const { return FCamera; }
  void SetCamera(TD3CameraProp* camera);

  // The logical palette on palette displays, 0 otherwise. SetPalette does not
  // free the previous handle: whoever sets a palette owns it, and the one
  // the control made is freed with the control.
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
  // Builds the device window, the presenter and the glasses link (run time
  // only, once D3 exists). Run again, it replaces all three: the old
  // presenter ends its flip thread and releases its surfaces before the
  // device window they were made from goes, and the old glasses link is
  // freed (a connected driver is told to exit) before the new one looks for
  // the driver.
  virtual void Sync_2D_3D();
  // Every 100 ms: the stereo cursor follows the mouse, also outside the
  // control.
  virtual void OnTimer(TObject* sender);

  // Replaces the device window with one made for `driver` and the engine's
  // Enabled flag (run time only). A presenter that shows stereo output lets
  // go of the old window's surfaces first and resumes on the new window.
  // A window that cannot be made is reported on the debugger and leaves
  // D3Window null. An existing scene is attached to the new window, which
  // gets the fog and camera settings again.
  void SetD3Drv(DRV driver);

  // The scene's common 2D callback. At the end of a frame (phase 4, or 5
  // for an interlaced one) it draws the captions onto the render surface
  // and stretches the whole surface onto the primary, inside the control's
  // frame on the screen. Other phases draw nothing and give true; false
  // when a surface is missing or unreadable.
  virtual bool DefaultCommon2DHandler(GraphInfo info, D3DRECT area, int phase);
  // Draws the name of every visible visual of Visuals whose caption switch
  // is on, centred above the projection of its origin, in the control's
  // font. A visual at or behind the camera, or at no finite place, gets no
  // caption.
  virtual void ShowObjCaptures(IDirectDrawSurface4* surface);
  // The visual under client point (x, y): the first of Visuals named as
  // the frame picked there. Null without a device window, on the
  // background, on the root frame, or when no visual has that name.
  virtual TD3Visual* GetObjectA(int x, int y);

  // The presenter's frame at run time, the background colour otherwise.
  void Paint() override;
  // Both redraw at once through Repaint; nothing before Loaded has finished
  // or without a device window.
  void Update() override;
  void Repaint() override;

 protected:
  void Loaded() override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  // A logical palette of the system palette's 256 entries.
  HPALETTE CopySystemPalette();
  // Frees the glasses link, then the presenter (which ends its flip thread
  // and releases its surfaces while their device window still exists).
  void DeleteGlassesAndPresenter();
  // Whether `window` was made with everything `flags` asked for.
  static bool WindowWasMade(const RMWindow& window, int flags);
  // The inset of the client picture inside the window: the bevel and the
  // border width.
  int FrameInset() const { return BevelWidth() + BorderWidth(); }

  // Builds the scene and its default content, in place of an earlier one,
  // and attaches it to the device window.
  void BuildScene();
  // Makes the default content of a new scene whose root frame is `root`.
  void MakeSceneObjects(IDirect3DRMFrame3* root);
  // Frees the default content and the scene (the window lets go of the
  // scene first); the host's visuals stay in Visuals.
  void FreeScene();
  // Frees the fog, the lights, the camera property and the root visual (no
  // later visual goes under the freed root); the scene itself stays.
  void FreeSceneObjects();
  // Attaches Scene to D3Window, points RootVisual at its root frame, and
  // applies fog and camera to the window's device and viewport.
  void AttachScene();
  // RootVisual's frame becomes `root`, whose reference it adopts; the
  // frame it had is released unless it is `root` already.
  void AdoptRootFrame(IDirect3DRMFrame3* root);

  TD3Visual* Fd3Selected = nullptr;
  TD3Fog* FFog = nullptr;
  TD3Engine* FD3 = nullptr;
  TD3CommonLight* FLight = nullptr;
  TD3CameraProp* FCamera = nullptr;
  bool FLoaded = false;  // Repaint does nothing until Loaded has finished
  HPALETTE FPalette = nullptr;
  // The palette Loaded made, freed with the control even after a host set
  // one of its own in its place (which stays the host's to free).
  HPALETTE FOwnPalette = nullptr;
  TCursor FCursor = crDefault;
  TTimer* FTimer = nullptr;
  TBitmap* FIconLeft = nullptr;
  TBitmap* FIconRight = nullptr;
  bool FShowIcon = false;
  bool FAutoUpdate = true;
  bool FStereoCursor = true;
  TAlignment FAlignment = taLeftJustify;
};
