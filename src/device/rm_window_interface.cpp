// RMWindow: the window interface that the control and the scene use, and
// picking.
#include "rm_window.h"

#include "com_release.h"

#include <scene/scene_interface.h>
#include <support/d3drm_bringup.h>

#include <cmath>

using wn_rmwin::ReleaseAndClear;

// The scene pointer is stored before I_Init runs, and I_Init gets this window even when the window
// is not valid. Only I_Attach waits for a valid window. An earlier scene's pointer is simply
// overwritten, so call I_DetachScene first when one is attached.
HRESULT RMWindow::I_AttachScene(I_Scene* scene) {
  if (scene == nullptr) return E_INVALIDARG;
  pScene = scene;
  // A scene that cannot be set up stays attached; the frames will say why.
  pScene->I_Init(this);
  if (isValid()) pScene->I_Attach();
  return 0;
}

// Undoes I_AttachScene in reverse order, I_Detach before I_Fini, and forgets the scene without
// deleting it. With no scene it does nothing and still returns 0.
HRESULT RMWindow::I_DetachScene() {
  if (pScene != nullptr) {
    pScene->I_Detach();
    pScene->I_Fini();
  }
  pScene = nullptr;
  return 0;
}

void RMWindow::I_GetGraphInfo(GraphInfo& info) {
  // Clearing first keeps old values out of any field not set below. The pointers are borrowed:
  // fetch them again after RebuildDevice, which replaces the device, the viewport and the render
  // surface.
  info = GraphInfo{};
  info.D3DRM3 = GetD3DRM3();
  info.D3DRM = GetD3DRM();
  info.DD2 = GetDD2();
  info.D3D = GetD3D();
  info.D3DRMDevice = GetD3DRM3Device();
  info.D3DRMViewport = GetD3DRMViewport();
  info.Camera = GetCamera();
  info.CameraLeft = GetCameraLeft();
  info.CameraRight = GetCameraRight();
  info.D3DDevice = GetD3DDevice();
  info.Viewport = GetViewport();
  info.Primary = GetPrimary();
  info.Render = GetRender();
  info.ZBuffer = GetZBuffer();
  info.Clipper = GetClipper();
}

int RMWindow::I_Draw() {
  if (pScene == nullptr) return 0;
  // The requested mode, bSI, picks the pass, not whether StartSI succeeded. A failed render only
  // shows a message; 0 is returned solely when there is no scene.
  const HRESULT result = bSI ? pScene->I_RenderSI() : pScene->I_Render();
  if (result != 0) ShowViewerMessage("OffScreenDevice Rendering failed.\n");
  return 1;
}

HRESULT RMWindow::I_CombineInterlacedFrame() { return CombineInterlacedFrame(); }
int RMWindow::I_isValid() { return isValid(); }
HRESULT RMWindow::I_GetSurfaceRect(RECT& rect) { return GetSurfaceRect(rect); }
int RMWindow::I_NeedDXUpdateCall() { return bNeedDXUpdate; }

void RMWindow::I_SetStereoBaseAndDistanse(float base, float distance) { SetStereoBaseAndDistanse(base, distance); }

HRESULT RMWindow::I_StartSI() {
  // The request is recorded whatever StartSI returns, because RebuildDevice reads bSI to decide
  // whether to restart the mode on the new viewport.
  bSI = 1;
  return StartSI();
}

HRESULT RMWindow::I_StopSI() {
  bSI = 0;
  return StopSI();
}

float RMWindow::I_Pick(int x, int y, IDirect3DRMFrame3** frame) { return Pick(x, y, frame); }

namespace {

// The distance from `camera` along its view direction to the plane of face
// `faceIndex` of `builder`, all in `frame`'s coordinates; 0 when the view
// runs along the plane or the face cannot be read.
float DepthOfFace(IDirect3DRMMeshBuilder* builder, DWORD faceIndex, IDirect3DRMFrame3* camera,
                  IDirect3DRMFrame3* frame) {
  IDirect3DRMFaceArray* faces = nullptr;
  if (FAILED(builder->GetFaces(&faces)) || faces == nullptr) return 0.0f;
  IDirect3DRMFace* face = nullptr;
  const HRESULT got = faces->GetElement(faceIndex, &face);
  faces->Release();
  if (FAILED(got) || face == nullptr) return 0.0f;
  D3DVECTOR corner{}, normal{};
  face->GetVertex(0, &corner, nullptr);
  face->GetNormal(&normal);
  face->Release();

  D3DVECTOR position{}, direction{}, up{};
  // Position and direction are taken relative to the frame holding the mesh, so they can be
  // combined with the face's corner and normal.
  camera->GetPosition(frame, &position);
  camera->GetOrientation(frame, &direction, &up);
  D3DVECTOR offset{};
  D3DRMVectorSubtract(&offset, &position, &corner);
  // With the camera at the origin looking along (0,0,1), a corner at (0,0,10) and normal (0,0,-1),
  // t is 10 and d is -1, giving 10. The absolute values make the side the normal faces irrelevant.
  const float t = D3DRMVectorDotProduct(&normal, &offset);
  const float d = D3DRMVectorDotProduct(&normal, &direction);
  if (std::fabs(d) <= 0.0001f) return 0.0f;
  return std::fabs(t) / std::fabs(d);
}

}  // namespace

float RMWindow::Pick(int x, int y, IDirect3DRMFrame3** frame) {
  // Cleared first so that each early return leaves the caller with null.
  if (frame != nullptr) *frame = nullptr;
  if (lpD3DRMViewport == nullptr) return 0.0f;
  IDirect3DRMPickedArray* picked = nullptr;
  if (FAILED(lpD3DRMViewport->Pick(x, y, &picked)) || picked == nullptr) return 0.0f;
  if (picked->GetSize() == 0) {
    picked->Release();
    return 0.0f;
  }

  // The nearest pick; the frame that holds the visual ends the path from
  // the root.
  IDirect3DRMVisual* visual = nullptr;
  IDirect3DRMFrameArray* path = nullptr;
  D3DRMPICKDESC description{};
  IDirect3DRMFrame3* holder = nullptr;
  if (SUCCEEDED(picked->GetPick(0, &visual, &path, &description)) && path != nullptr && path->GetSize() > 0)
    path->GetElement(path->GetSize() - 1, &holder);
  ReleaseAndClear(path);
  picked->Release();

  float depth = 0.0f;
  IDirect3DRMMeshBuilder* builder = nullptr;
  IDirect3DRMFrame3* camera = GetCamera();
  // A visual that is not a mesh builder leaves the depth at 0, but its frame is still handed out.
  if (visual != nullptr && holder != nullptr && camera != nullptr &&
      SUCCEEDED(visual->QueryInterface(IID_IDirect3DRMMeshBuilder, reinterpret_cast<void**>(&builder)))) {
    depth = DepthOfFace(builder, description.ulFaceIdx, camera, holder);
    builder->Release();
  }
  ReleaseAndClear(visual);
  // The reference from GetElement passes to the caller, or is dropped here when no frame was asked
  // for.
  if (frame != nullptr)
    *frame = holder;
  else
    ReleaseAndClear(holder);
  return depth;
}
