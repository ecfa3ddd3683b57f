// RMScene: the normal frame, the stereo-interlace frame and the 2D passes.
#include "rm_scene.h"

#include "device_resources.h"
#include "rm_scene_report.h"

#include <support/sc_debug.h>
#include <win32/gdi_dc.h>
#include <win32/gdi_objects.h>
#include <win32/gdi_region.h>

using sc_rmscene::Reported;

namespace {

// Target, z-buffer and dirty rectangles.
constexpr DWORD kClearAll = D3DRMCLEAR_ALL;

D3DRECT RectOf(LONG x1, LONG y1, LONG x2, LONG y2) { return D3DRECT{x1, y1, x2, y2}; }

// The part of the device the viewport covers, for the next update.
HRESULT ForceUpdateOfViewport(IDirect3DRMViewport2* viewport) {
  // ForceUpdate takes two corners, not a corner and a size. For a viewport at (0, 240) of 640 x
  // 240 the call passes 0, 240, 640, 480.
  const LONG x = viewport->GetX();
  const LONG y = viewport->GetY();
  return viewport->ForceUpdate(static_cast<DWORD>(x), static_cast<DWORD>(y), static_cast<DWORD>(x) + viewport->GetWidth(),
                               static_cast<DWORD>(y) + viewport->GetHeight());
}

}  // namespace

// Does the checks shared by both kinds of frame. The caller passes its own line, so a report
// points at the frame function and not here. The window is tested before it is asked for anything,
// and info and surface are complete only when the result is a success.
HRESULT RMScene::FrameInfo(GraphInfo& info, RECT& surface, int line) {
  if (window == nullptr || !window->I_isValid()) return Reported(APPERR_NOT_INITIALIZED, line);
  if (root == nullptr) return Reported(D3DRMERR_BADOBJECT, line);  // the scene could not be created
  window->I_GetGraphInfo(info);
  const HRESULT result = window->I_GetSurfaceRect(surface);
  // Passed on as it is; this function adds no report of its own for a failed surface query.
  if (FAILED(result)) return result;
  if (info.D3DRM3 == nullptr || info.D3DRMDevice == nullptr || info.D3DRMViewport == nullptr)
    return Reported(E_FAIL, line);
  return 0;
}

// The return value separates a thrown exception from a failure code that Render returned. Both
// leave a failed code in result, and the callers treat the two cases differently.
bool RMScene::RenderGuarded(IDirect3DRMViewport2* viewport, HRESULT* result) {
  try {
    *result = viewport->Render(root);
    return false;
  } catch (...) {
    *result = DDERR_EXCEPTION;
    return true;
  }
}

HRESULT RMScene::Render() {
  GraphInfo info;
  RECT surface{};
  HRESULT result = FrameInfo(info, surface, __LINE__);
  if (FAILED(result)) return result;
  const D3DRECT whole = RectOf(0, 0, surface.right, surface.bottom);
  IDirect3DRMViewport2* viewport = info.D3DRMViewport;

  // Advances the scene's animation by one step before anything is drawn, so the picture shows the
  // new positions.
  if (FAILED(result = root->Move(1.0f))) return Reported(result, __LINE__);
  if (FAILED(result = viewport->Clear(kClearAll))) return Reported(result, __LINE__);
  Draw2d(info, whole, kPhaseCleared);
  // What Render answers is not examined; a fault inside it is reported and
  // the frame goes on.
  if (RenderGuarded(viewport, &result)) ReportDDError(DDERR_EXCEPTION, "Render Scene");
  if (FAILED(result = ForceUpdateOfViewport(viewport))) return Reported(result, __LINE__);
  // Comes before Update, so what the callbacks draw on the render surface in this phase is already
  // there when the device updates.
  Draw2d(info, whole, kPhaseRendered);
  if (FAILED(result = info.D3DRMDevice->Update())) return Reported(result, __LINE__);
  Draw2d(info, whole, kPhaseUpdated);
  return 0;
}

// Narrows the shared viewport to one half and looks through one eye camera. Both must be set
// before Clear and Render, which work on the viewport as it is configured at that moment.
HRESULT RMScene::RenderEye(const GraphInfo& info, IDirect3DRMFrame3* eye, const D3DRECT& half, int clearedPhase,
                           int donePhase) {
  IDirect3DRMViewport2* viewport = info.D3DRMViewport;
  HRESULT result = viewport->Configure(half.x1, half.y1, static_cast<DWORD>(half.x2 - half.x1),
                                       static_cast<DWORD>(half.y2 - half.y1));
  if (FAILED(result)) return Reported(result, __LINE__);
  if (FAILED(result = viewport->SetCamera(eye))) return Reported(result, __LINE__);
  if (FAILED(result = viewport->Clear(kClearAll))) return Reported(result, __LINE__);
  Draw2d(info, half, clearedPhase);
  // A fault inside Render counts as a rendered eye.
  if (!RenderGuarded(viewport, &result) && FAILED(result)) return Reported(result, __LINE__);
  if (FAILED(result = ForceUpdateOfViewport(viewport))) return Reported(result, __LINE__);
  // The window chooses where Update happens: a zero answer means once per eye here, any other
  // answer means once in RenderSI after the halves are combined.
  if (window->I_NeedDXUpdateCall() == 0 && FAILED(result = info.D3DRMDevice->Update()))
    return Reported(result, __LINE__);
  Draw2d(info, half, donePhase);
  return 0;
}

HRESULT RMScene::RenderSI() {
  GraphInfo info;
  RECT surface{};
  HRESULT result = FrameInfo(info, surface, __LINE__);
  if (FAILED(result)) return result;
  const LONG w = surface.right;
  const LONG h = surface.bottom;

  // A device the user visuals have not met yet is a new one: textures and
  // materials make their objects for it.
  if (!UserVisualsKnowDevice(info.D3DDevice)) DeviceResourcesAfterCreated(info);

  // Moves once for both eyes, so the two halves show the same moment.
  if (FAILED(result = root->Move(1.0f))) return Reported(result, __LINE__);
  // On a 640 x 480 surface the left eye gets rows 0 to 239 and the right eye rows 240 to 479. With
  // an odd height of 481, h / 2 is still 240 and the right half is one row taller.
  result = RenderEye(info, info.CameraLeft, RectOf(0, 0, w, h / 2), kPhaseLeftCleared, kPhaseLeftDone);
  if (FAILED(result)) return result;
  result = RenderEye(info, info.CameraRight, RectOf(0, h / 2, w, h), kPhaseRightCleared, kPhaseRightDone);
  if (FAILED(result)) return result;
  // Needs both halves finished; a failed eye returns above, so an incomplete pair is never
  // combined.
  window->I_CombineInterlacedFrame();
  const D3DRECT whole = RectOf(0, 0, w, h);
  Draw2d(info, whole, kPhaseInterleaved);
  if (window->I_NeedDXUpdateCall() != 0 && FAILED(result = info.D3DRMDevice->Update()))
    return Reported(result, __LINE__);
  Draw2d(info, whole, kPhaseInterlaceEnd);
  return 0;
}

HRESULT RMScene::Draw2d(const GraphInfo& info, D3DRECT rect, int phase) {
  if (draw2d != nullptr && info.Render != nullptr) {
    // First for GDI drawing, clipped to the rectangle ...
    HDC dc = nullptr;
    if (SUCCEEDED(info.Render->GetDC(&dc))) {
      // The region uses surface coordinates, so for the right eye of a 640 x 480 frame it runs
      // from (0, 240) to (640, 480).
      HRGN clip = CreateRectRgn(rect.x1, rect.y1, rect.x2, rect.y2);
      SelectClipRgn(dc, clip);
      draw2d(dc, rect, nullptr, phase);
      // The context must be given back before the Lock below, because DirectDraw keeps the surface
      // locked while a context is out. The region can be deleted since SelectClipRgn works with a
      // copy.
      info.Render->ReleaseDC(dc);
      DeleteObject(clip);
    }
    // ... then for direct access to the pixels.
    DDSURFACEDESC2 locked{};
    // DirectDraw checks the size field, so it has to be filled in before Lock.
    locked.dwSize = sizeof locked;
    if (SUCCEEDED(info.Render->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_NOSYSLOCK, nullptr))) {
      // The lock covers the whole surface and nothing clips here; the callback has to keep to rect
      // itself.
      draw2d(nullptr, rect, &locked, phase);
      info.Render->Unlock(nullptr);
    }
  }
  // Does not depend on the render surface, so it runs even when there is none or when GetDC or
  // Lock failed.
  if (common2d.Assigned()) common2d(info, rect, phase);
  return 0;
}
