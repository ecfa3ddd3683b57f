// RMWindow: construction, creation of the DirectDraw side and the 3D part,
// release.
#include "rm_window.h"

#include "com_release.h"
#include "pixel_format_from_bpp.h"

#include <scene/scene_interface.h>
#include <support/d3drm_bringup.h>
#include <support/sc_debug.h>
#include <win32/gdi_dc.h>
#include <win32/paint.h>
#include <win32/window.h>

using wn_rmwin::ReleaseAndClear;

// Builds a device window in stages, each stopping at its first failed call: DirectDraw with the
// primary and its clipper, then, if the flags ask for 3D, render surface, z-buffer, device,
// cameras and viewport. Stages store interfaces straight into the members and pass an HRESULT up
// to CreateOffScreenDevice, which turns it into 1 or 0. A constructor cannot return that result,
// so whoever makes a window has to look at its state afterwards. The statics here are shared by
// all windows.
RMWindow* RMWindow::active_window = nullptr;
HDRVR RMWindow::hSTEREO = nullptr;
HANDLE RMWindow::hVxD = INVALID_HANDLE_VALUE;

namespace {

// Blended and sorted transparency.
constexpr DWORD kRenderMode = D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY;
// The viewport's far clipping distance; geometry farther than 5000 units from the camera is not
// drawn.
constexpr D3DVALUE kBackPlane = 5000.0f;

// Tells the failures that a move to system memory may cure from those that end creation.
bool IsOutOfMemory(HRESULT result) { return result == E_OUTOFMEMORY || result == DDERR_OUTOFVIDEOMEMORY; }

// DirectDraw checks dwSize and rejects a description that lacks it, so descriptions start here,
// with the other fields zero.
DDSURFACEDESC2 EmptyDescription() {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  return desc;
}

// The screen's depth, read on the window's device context.
int ScreenDepth(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  const int depth = GetDeviceCaps(dc, BITSPIXEL);
  ReleaseDC(hwnd, dc);
  return depth;
}

}  // namespace

// The members must be cleared first, because CreateOffScreenDevice begins by releasing every
// non-null interface it finds. dwDeviceKind is set after the clearing, which would reset it to 0,
// and records the kind asked for even if creation falls back to software.
RMWindow::RMWindow(HWND hwnd, int width, int height, int flags, DWORD deviceKind, int bpp) {
  InitRMWindowConsts();
  dwDeviceKind = deviceKind;
  CreateOffScreenDevice(hwnd, width, height, flags, deviceKind, bpp);
}

RMWindow::~RMWindow() {
  // Interlacing ends first, while the scene, device and cameras still exist.
  if (bSI) StopSI();
  // Textures and materials give up their objects of this device before it
  // goes, as I_DetachScene does.
  if (pScene != nullptr) {
    pScene->I_Detach();
    pScene->I_Fini();
    pScene = nullptr;
  }
  ReleaseAllInterface();
  // Another window may have become the active one; its pointer must survive this window's end.
  if (active_window == this) active_window = nullptr;
}

// Overwrites the pointers without releasing them, so it may run only while the window holds no
// references.
void RMWindow::InitRMWindowConsts() {
  pScene = nullptr;
  lpDD = nullptr;
  lpDD2 = nullptr;
  lpD3D = nullptr;
  lpD3DRMDevice = nullptr;
  lpD3DRMViewport = nullptr;
  lpD3DViewport = nullptr;
  lpD3DDevice = nullptr;
  lpD3DViewport2 = nullptr;
  lpCamera = nullptr;
  lpCameraLeft = nullptr;
  lpCameraRight = nullptr;
  lpddsPrimary = nullptr;
  lpddsRender = nullptr;
  lpddsZBuff = nullptr;
  lpDDClipper = nullptr;
  dwDeviceKind = 0;
  bNeedDXUpdate = 0;
  bSI = 0;
  fStereoBase = 0.0f;
  fStereoDistance = 1000.0f;
  for (float& edge : savedPlane) edge = 0.0f;
  siCamera = nullptr;
  siApplied = false;
}

// Gives 1 on success and 0 on failure. A window made without kRMWindow3D also gives 1, though
// isValid then answers 0 because there is no render surface or viewport.
int RMWindow::CreateOffScreenDevice(HWND hwnd, int width, int height, int flags, DWORD deviceKind, int bpp) {
  // Creating again starts from nothing, so no interface is overwritten
  // while it still holds a reference.
  ReleaseAllInterface();
  // DirectDraw comes from the process-wide bring-up (InitD3D); without it
  // there is nothing to create with.
  if (ptrDirectDrawCreate == nullptr || ptrDirectDrawCreateClipper == nullptr)
    return FailCreation(APPERR_NOT_INITIALIZED);

  DDSURFACEDESC2 desc = EmptyDescription();
  HRESULT result = CreateDirectDrawPart(hwnd, &desc);
  if (FAILED(result)) return FailCreation(result);
  if ((flags & kRMWindow3D) == 0) return 1;
  result = Create3DPart(hwnd, width, height, flags, deviceKind, bpp, desc);
  if (FAILED(result)) return FailCreation(result);
  return 1;
}

// On return primaryDesc describes the primary as DirectDraw reports it; Create3DPart takes a copy
// as the starting point for the render surface. Both lpDD and lpDD2 are kept, since the
// retained-mode device is created through the older interface.
HRESULT RMWindow::CreateDirectDrawPart(HWND hwnd, DDSURFACEDESC2* primaryDesc) {
  HRESULT result = ptrDirectDrawCreate(nullptr, &lpDD, nullptr);
  if (FAILED(result)) return result;
  result = lpDD->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&lpDD2));
  if (FAILED(result)) return result;
  result = lpDD2->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
  if (FAILED(result)) return result;

  // The primary; its description then holds the screen's pixel format.
  primaryDesc->dwFlags = DDSD_CAPS;
  primaryDesc->ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  result = lpDD2->CreateSurface(primaryDesc, &lpddsPrimary, nullptr);
  if (FAILED(result)) return result;
  result = lpddsPrimary->GetSurfaceDesc(primaryDesc);
  if (FAILED(result)) return result;

  // Blits onto the primary stay inside the window's visible part.
  result = ptrDirectDrawCreateClipper(0, &lpDDClipper, nullptr);
  if (FAILED(result)) return result;
  result = lpddsPrimary->SetClipper(lpDDClipper);
  if (FAILED(result)) return result;
  return lpDDClipper->SetHWnd(0, hwnd);
}

// Works on its own copy of the primary's description. The order matters: surfaces, z-buffer
// attachment, device, cameras, then the viewport, which needs both device and camera.
HRESULT RMWindow::Create3DPart(HWND hwnd, int width, int height, int flags, DWORD deviceKind, int bpp,
                               DDSURFACEDESC2 desc) {
  IDirect3DRM3* d3drm = GetD3DRM3();
  if (d3drm == nullptr) return APPERR_NOT_INITIALIZED;
  bool software = (flags & kRMWindowSoftware) != 0;
  const int screenDepth = ScreenDepth(hwnd);
  RECT client{};
  GetClientRect(hwnd, &client);

  // The render surface's description. Without a depth of its own it keeps
  // the primary's pixel format, which CreateSurface does not read but
  // which seeds the z-buffer search.
  desc.dwHeight = static_cast<DWORD>(height != 0 ? height : client.bottom);
  desc.dwWidth = static_cast<DWORD>(width != 0 ? width : client.right);
  // Replaces the flags GetSurfaceDesc left, so CreateSurface reads just the caps and size, plus
  // the pixel format when a depth is given.
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  if (bpp > 0) {
    desc.dwFlags |= DDSD_PIXELFORMAT;
    // A depth of 16 gives 5-5-5, while 15 is not in the table and ends creation here.
    if (!PixelFormatFromBpp(bpp, &desc.ddpfPixelFormat)) return DDERR_INVALIDPIXELFORMAT;
  } else {
    bpp = screenDepth;
  }
  // May turn software on; FindDevice below must see the updated value to pick a device that
  // matches the surfaces' memory.
  HRESULT result = CreateRenderSurfaces(desc, bpp, screenDepth, &software);
  if (FAILED(result)) return result;
  // Direct3D takes up the z-buffer when the device is created, so it has to be attached before
  // that.
  result = lpddsRender->AddAttachedSurface(lpddsZBuff);
  if (FAILED(result)) return result;

  // The device on the render surface.
  IDirectDrawSurface* render0 = nullptr;
  result = lpddsRender->QueryInterface(IID_IDirectDrawSurface, reinterpret_cast<void**>(&render0));
  if (FAILED(result)) return result;
  const GUID* device = FindDevice(deviceKind, software);
  result = device == nullptr ? D3DERR_INVALID_DEVICE
                             : d3drm->CreateDeviceFromSurface(const_cast<GUID*>(device), lpDD, render0, 0,
                                                              &lpD3DRMDevice);
  // The older surface interface was needed just for the call above; its reference is dropped
  // whether or not the device was made.
  render0->Release();
  if (FAILED(result)) return result;
  result = lpD3DRMDevice->SetRenderMode(kRenderMode);
  if (FAILED(result)) return result;
  if (!SetDeviceQuality(d3drm, lpD3DRMDevice, bpp)) return D3DRMERR_BADVALUE;

  result = CreateCameras();
  if (FAILED(result)) return result;
  result = d3drm->CreateViewport(lpD3DRMDevice, lpCamera, 0, 0, lpD3DRMDevice->GetWidth(),
                                 lpD3DRMDevice->GetHeight(), &lpD3DRMViewport);
  if (FAILED(result)) return result;
  return lpD3DRMViewport->SetBack(kBackPlane);
}

// The render surface and its z-buffer. Out of video memory for either, the
// window goes over to system memory and the software device once.
HRESULT RMWindow::CreateRenderSurfaces(DDSURFACEDESC2& renderDesc, int bpp, int screenDepth, bool* software) {
  for (;;) {
    // A render depth that differs from the screen's, say 16 bits on a 32-bit screen, puts the
    // render surface in system memory from the start.
    const bool inVideoMemory = !*software && bpp == screenDepth;
    renderDesc.ddsCaps.dwCaps = (inVideoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY) | DDSCAPS_3DDEVICE;
    HRESULT result = lpDD2->CreateSurface(&renderDesc, &lpddsRender, nullptr);
    if (IsOutOfMemory(result) && !*software) {
      *software = true;
      continue;
    }
    if (FAILED(result)) return result;
    if (!InitPalette(lpDD2, lpddsRender)) return DDERR_INVALIDPIXELFORMAT;

    DDSURFACEDESC2 zDesc = EmptyDescription();
    zDesc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    zDesc.dwWidth = renderDesc.dwWidth;
    zDesc.dwHeight = renderDesc.dwHeight;
    zDesc.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | (*software ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY);
    zDesc.ddpfPixelFormat = renderDesc.ddpfPixelFormat;
    const GUID* zDevice = FindDevice(kDeviceKindDirect, *software);
    if (!GetZBufferFormat(*zDevice, bpp, &zDesc.ddpfPixelFormat)) return DDERR_INVALIDPIXELFORMAT;
    result = lpDD2->CreateSurface(&zDesc, &lpddsZBuff, nullptr);
    if (IsOutOfMemory(result) && !*software) {
      *software = true;
      // The render surface was already made in video memory; it is released so the next pass can
      // create it again in system memory without losing a reference.
      ReleaseAndClear(lpddsRender);
      continue;
    }
    return result;
  }
}

// The eye frames are children of lpCamera, so moving or turning it carries both along. If a later
// call fails, the frames already made stay in the members for FailCreation to release.
HRESULT RMWindow::CreateCameras() {
  IDirect3DRM3* d3drm = GetD3DRM3();
  HRESULT result = d3drm->CreateFrame(nullptr, &lpCamera);
  if (FAILED(result)) return result;
  result = lpCamera->SetPosition(nullptr, 0.0f, 0.0f, 0.0f);
  if (FAILED(result)) return result;
  result = d3drm->CreateFrame(lpCamera, &lpCameraLeft);
  if (FAILED(result)) return result;
  return d3drm->CreateFrame(lpCamera, &lpCameraRight);
}

// Returns 0 so that CreateOffScreenDevice can report, release and fail in one statement.
int RMWindow::FailCreation(HRESULT result) {
  ReportDDError(result, "");
  ReleaseAllInterface();
  return 0;
}

void RMWindow::ReleaseAllInterface() {
  // Immediate-mode objects are torn down first, while the retained-mode viewport and device are
  // still held.
  FiniImmViewport();
  FiniImmRender();
  ReleaseAndClear(lpD3DRMViewport);
  ReleaseAndClear(lpD3DRMDevice);
  ReleaseAndClear(lpDDClipper);
  ReleaseAndClear(siCamera);
  siApplied = false;
  ReleaseAndClear(lpCameraLeft);
  ReleaseAndClear(lpCameraRight);
  ReleaseAndClear(lpCamera);
  ReleaseAndClear(lpD3D);
  ReleaseAndClear(lpDD2);
  ReleaseAndClear(lpDD);
}

// The viewport is the last object Create3DPart makes, so a window with the 2D part alone answers
// 0.
int RMWindow::isValid() const { return lpddsRender != nullptr && lpD3DRMViewport != nullptr; }

// Leaves rect untouched on failure. A 640 by 480 surface gives {0, 0, 640, 480}, with right and
// bottom exclusive.
HRESULT RMWindow::GetSurfaceRect(RECT& rect) {
  if (!isValid()) return wn_rmwin::Reported(APPERR_NOT_INITIALIZED, __LINE__);
  DDSURFACEDESC2 desc = EmptyDescription();
  const HRESULT result = lpddsRender->GetSurfaceDesc(&desc);
  if (FAILED(result)) return wn_rmwin::Reported(result, __LINE__);
  rect = RECT{0, 0, static_cast<LONG>(desc.dwWidth), static_cast<LONG>(desc.dwHeight)};
  return 0;
}

// Returns a borrowed pointer that the caller must not release; it stays good while the viewport
// keeps that camera. Null without a viewport or when the query fails.
IDirect3DRMFrame3* RMWindow::GetCamera() const {
  if (lpD3DRMViewport == nullptr) return nullptr;
  IDirect3DRMFrame3* camera = nullptr;
  if (FAILED(lpD3DRMViewport->GetCamera(&camera)) || camera == nullptr) return nullptr;
  camera->Release();  // the viewport keeps it
  return camera;
}

// Turns a bit count into DirectDraw's depth flag, so 16 becomes DDBD_16; a depth without a flag
// here, such as 15, gives 0.
DWORD RMWindow::bppToddbd(int bpp) {
  switch (bpp) {
    case 1: return DDBD_1;
    case 2: return DDBD_2;
    case 4: return DDBD_4;
    case 8: return DDBD_8;
    case 16: return DDBD_16;
    case 24: return DDBD_24;
    case 32: return DDBD_32;
    default: return 0;
  }
}
