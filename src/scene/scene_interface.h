// I_Scene: what a device window knows of the scene it draws, SceneInfo, and
// the callback types through which a host draws into a frame.
//
// RMScene implements I_Scene. The interface has no data and no virtual
// destructor: its owner deletes the concrete scene. The slot order of the
// virtual operations is fixed; each returns a result code, 0 on success.
//
// The 2D phases passed to both 2D callbacks, with the rectangle each gets
// (w x h the render surface, h / 2 rounded toward zero):
//   normal frame:    1 cleared, before rendering      whole surface
//                    4 rendered and updated on screen whole surface
//                    8 after the device update        whole surface
//   interlace frame: 2 left eye cleared / 6 left done  top half
//                    3 right eye cleared / 7 right done bottom half
//                    5 halves interleaved / 9 end      whole surface
//
// Threads: the control's thread only.
#pragma once

#include <d3d/d3d.h>
#include <d3drm/d3drm.h>
#include <ddraw/ddraw.h>
#include <device/d3d_window.h>
#include <win32/types.h>

// The 2D phases.
enum ScenePhase : int {
  kPhaseCleared = 1,
  kPhaseLeftCleared = 2,
  kPhaseRightCleared = 3,
  kPhaseRendered = 4,
  kPhaseInterleaved = 5,
  kPhaseLeftDone = 6,
  kPhaseRightDone = 7,
  kPhaseUpdated = 8,
  kPhaseInterlaceEnd = 9,
};

struct SceneInfo {
  IDirect3DRMFrame3* root;  // not add-ref'ed
  void* reserved;           // produced and read by nothing; null
};

// Called twice per phase: first with a device context on the render surface
// clipped to `rect` (and a null description), then with the whole render
// surface locked (and a null context). The result is ignored.
using Draw2dCallback = int (*)(HDC dc, D3DRECT rect, DDSURFACEDESC2* locked, int phase);

// A method bound to its object. Unassigned while `function` is null.
struct Common2dCallback {
  void* object = nullptr;
  bool (*function)(void* object, GraphInfo info, D3DRECT rect, int phase) = nullptr;

  bool Assigned() const { return function != nullptr; }
  bool operator()(const GraphInfo& info, D3DRECT rect, int phase) const {
    return function(object, info, rect, phase);
  }
};

// Binds `Method` of `object` as a common 2D callback.
template <class T, bool (T::*Method)(GraphInfo, D3DRECT, int)>
Common2dCallback BindCommon2d(T* object) {
  return {object, [](void* self, GraphInfo info, D3DRECT rect, int phase) {
            return (static_cast<T*>(self)->*Method)(info, rect, phase);
          }};
}

// Called once with the root frame of every scene made while it is set. The
// result is ignored.
using CreateSceneCallback = int (*)(IDirect3DRM3* d3drm, IDirect3DRMFrame3* root);

struct I_Scene {
  virtual HRESULT I_Init(I_D3DWindow* window) = 0;
  virtual HRESULT I_Fini() = 0;
  // Creates the device-bound resources for the window's device, then sets
  // the device's defaults and puts the camera into the scene.
  virtual HRESULT I_Attach() = 0;
  // Gives up the device-bound resources.
  virtual HRESULT I_Detach() = 0;
  virtual HRESULT I_Render() = 0;
  virtual HRESULT I_RenderSI() = 0;
  virtual HRESULT I_SceneSetDraw2dCallback(Draw2dCallback callback) = 0;
  virtual HRESULT I_SceneSetCommon2dCallback(Common2dCallback callback) = 0;
  virtual HRESULT I_GetSceneInfo(SceneInfo& info) = 0;

 protected:
  I_Scene() = default;
  ~I_Scene() = default;
};

// The package's plain-named exports. CreateScene makes a new RMScene (null
// on allocation failure); SceneSetCreateSceneCallback sets the callback every
// later scene calls with its root, and returns 1.
extern "C" I_Scene* CreateScene();
extern "C" int SceneSetCreateSceneCallback(CreateSceneCallback callback);
