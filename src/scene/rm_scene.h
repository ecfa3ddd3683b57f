// RMScene: one retained-mode scene (unit SC_Rmscene) and the render loop
// that draws it through a device window.
//
// The scene is a root frame that the host fills. Each frame moves the scene
// one time step, clears, renders and presents, calling the host's 2D
// callbacks at the phases listed in scene_interface.h. In stereo interlace
// the scene renders twice, the left eye into the top half and the right eye
// into the bottom half of the render surface, and the window interleaves
// the halves.
//
// The window drives the scene: I_AttachScene calls I_Init and, for a valid
// window, I_Attach; I_DetachScene calls I_Detach and I_Fini; a device
// rebuild calls I_Detach and I_Attach around the new device. The scene does
// not own the window, and does not release its root frame when it goes: the
// control's main scene object adopts that frame and releases it.
//
// Every failure is reported through ReportDDError with the source name
// SC_Rmscene and returned; messages the user must see go to a box captioned
// "RMScene Message".
//
// Threads: the control's thread only. The create-scene callback is one
// process-wide setting, replaced by every construction.
#pragma once

#include <scene/scene_interface.h>

class RMScene final : public I_Scene {
 public:
  // Sets the process-wide create-scene callback to `callback` (null clears
  // it), then creates the root frame and calls the callback with it.
  explicit RMScene(CreateSceneCallback callback);
  // Finishes (detaches and forgets the window); the root frame stays alive
  // for whoever adopted it.
  ~RMScene();

  RMScene(const RMScene&) = delete;
  RMScene& operator=(const RMScene&) = delete;

  HRESULT Init(I_D3DWindow* window);
  HRESULT Fini();
  // Sets the device's defaults and puts the window's camera into the scene.
  HRESULT Attach();
  HRESULT Detach();
  HRESULT AttachViewport();
  HRESULT DetachViewport();
  HRESULT Restore();
  // Creates the root frame; 1, or 0 after a message box.
  int CreateScene();
  // One normal frame; one stereo-interlace frame.
  HRESULT Render();
  HRESULT RenderSI();
  // Calls the 2D callbacks for one phase over `rect`.
  HRESULT Draw2d(const GraphInfo& info, D3DRECT rect, int phase);

  // "RMScene Message" box with the formatted text and a line break.
  static void ShowSceneMessage(LPCSTR format, ...);

  // ---- I_Scene ----------------------------------------------------------------------
  HRESULT I_Init(I_D3DWindow* window) override;
  HRESULT I_Fini() override;
  HRESULT I_Attach() override;
  HRESULT I_Detach() override;
  HRESULT I_Render() override;
  HRESULT I_RenderSI() override;
  HRESULT I_SceneSetDraw2dCallback(Draw2dCallback callback) override;
  HRESULT I_SceneSetCommon2dCallback(Common2dCallback callback) override;
  HRESULT I_GetSceneInfo(SceneInfo& info) override;

 private:
  // The window's GraphInfo, or the code (reported) why a frame cannot be
  // drawn: APPERR_NOT_INITIALIZED without a valid window, E_FAIL without
  // the retained-mode object, device or viewport.
  HRESULT FrameInfo(GraphInfo& info, RECT& surface, int line);
  // Renders the root through the viewport, catching a fault raised inside;
  // true when it faulted.
  bool RenderGuarded(IDirect3DRMViewport2* viewport, HRESULT* result);
  // One eye of an interlaced frame into `half`.
  HRESULT RenderEye(const GraphInfo& info, IDirect3DRMFrame3* eye, const D3DRECT& half, int clearedPhase,
                    int donePhase);

  I_D3DWindow* window;
  IDirect3DRMFrame3* root;
  void* reserved;
  Draw2dCallback draw2d;
  Common2dCallback common2d;
};
