// RMWindow: rebuilding the device on the window's clipper, resizing, and
// the immediate-mode interfaces behind the retained-mode device.
#include "rm_window.h"

#include "com_release.h"
#include "error_to_message.h"

#include <scene/scene_interface.h>
#include <support/d3drm_bringup.h>

#include <utility>

using wn_rmwin::ReleaseAndClear;
using wn_rmwin::Replace;

namespace {

// The settings of a device that a rebuilt one takes over.
struct DeviceSettings {
  // These defaults apply when the window has no old device to read from.
  BOOL dither = FALSE;
  D3DRMRENDERQUALITY quality = D3DRMRENDER_GOURAUD;
  D3DRMTEXTUREQUALITY textureQuality = D3DRMTEXTURE_NEAREST;
  DWORD shades = 32;
};

// Must run before the old device is released; the values are copied out, so they outlive it.
DeviceSettings SettingsOf(IDirect3DRMDevice3* device) {
  DeviceSettings settings;
  if (device == nullptr) return settings;
  settings.dither = device->GetDither();
  settings.quality = device->GetQuality();
  settings.textureQuality = device->GetTextureQuality();
  settings.shades = device->GetShades();
  return settings;
}

// The render mode is not carried over: each rebuilt device gets blended, sorted transparency. The
// first failing call skips the rest, and its code is returned.
HRESULT Apply(IDirect3DRMDevice3* device, const DeviceSettings& settings) {
  HRESULT result = device->SetRenderMode(D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY);
  if (SUCCEEDED(result)) result = device->SetDither(settings.dither);
  if (SUCCEEDED(result)) result = device->SetQuality(settings.quality);
  if (SUCCEEDED(result)) result = device->SetTextureQuality(settings.textureQuality);
  if (SUCCEEDED(result)) result = device->SetShades(settings.shades);
  return result;
}

// The back clipping plane of every rebuilt viewport. The old viewport's value is not read, so a
// different one set by a host is lost on a rebuild.
constexpr D3DVALUE kRebuiltBackPlane = 400.0f;

}  // namespace

// Works in a strict order: stop interlace, detach the scene, save the settings, release the old
// interfaces, create the new ones, take their surfaces, then attach and restart. The early returns
// for a missing window, clipper or retained-mode object come before anything is changed.
int RMWindow::RebuildDevice(HWND, RMWindow* win, int width, int height) {
  if (win == nullptr || win->lpDDClipper == nullptr) return 0;
  IDirect3DRM3* d3drm = GetD3DRM3();
  if (d3drm == nullptr) return 0;
  // The window being rebuilt is the one whose stereo interlace must be
  // stopped on the old viewport and started on the new one.
  active_window = win;
  // Calls StopSI rather than I_StopSI, so bSI stays set and the test after the rebuild still knows
  // to restart. It needs the old viewport, so it comes before the releases.
  if (active_window->bSI) active_window->StopSI();
  // The scene is detached but not finished, and pScene is kept, so I_Attach alone brings it back
  // below.
  if (win->pScene != nullptr) win->pScene->I_Detach();

  const DeviceSettings settings = SettingsOf(win->lpD3DRMDevice);
  // The primary belongs to the window, not to the device: the presenter
  // blits onto it, and it stays.
  IDirectDrawSurface4* primary = std::exchange(win->lpddsPrimary, nullptr);
  win->FiniImmViewport();
  win->FiniImmRender();
  // Put back before any step that can fail, so the window still holds its primary when the rebuild
  // returns 0.
  win->lpddsPrimary = primary;
  ReleaseAndClear(win->lpD3DRMViewport);
  ReleaseAndClear(win->lpD3DRMDevice);

  // FindDevice returns a pointer into a shared result that its next call overwrites, so it is used
  // at once and not kept.
  HRESULT result = d3drm->CreateDeviceFromClipper(win->lpDDClipper, const_cast<GUID*>(FindDevice(win->dwDeviceKind, 0)),
                                                  width, height, &win->lpD3DRMDevice);
  // The second try asks for a software device. For kDeviceKindDirect the first try uses the HAL
  // device and this one the RGB device.
  if (FAILED(result))
    result = d3drm->CreateDeviceFromClipper(win->lpDDClipper, const_cast<GUID*>(FindDevice(win->dwDeviceKind, 1)),
                                            width, height, &win->lpD3DRMDevice);
  if (FAILED(result)) {
    ShowViewerMessage("Creating a device from HWND failed while rebuilding device.\n%s", ErrorToMessage(result));
    return 0;
  }
  result = Apply(win->lpD3DRMDevice, settings);
  // The viewport takes the size the device reports, not the width and height passed in.
  if (SUCCEEDED(result))
    result = d3drm->CreateViewport(win->lpD3DRMDevice, win->lpCamera, 0, 0, win->lpD3DRMDevice->GetWidth(),
                                   win->lpD3DRMDevice->GetHeight(), &win->lpD3DRMViewport);
  if (SUCCEEDED(result)) result = win->lpD3DRMViewport->SetBack(kRebuiltBackPlane);
  if (FAILED(result)) {
    ShowViewerMessage("A failure occurred while rebuilding the device.\n");
    return 0;
  }
  // FiniImmRender dropped the render surface, and StartSI refuses a window without one, so the new
  // surfaces must be taken before the scene is attached and interlace restarts.
  win->TakeDeviceSurfaces();

  if (win->pScene != nullptr) win->pScene->I_Attach();
  // StartSI saves the new viewport's plane and camera, so a later StopSI restores those and not
  // the old viewport's.
  if (active_window->bSI) active_window->StartSI();
  return 1;
}

// The device drawn through the clipper renders into a surface of its own:
// that surface (and its z-buffer) is the window's render surface from now
// on, so the scene's 2D passes, the interleave and GetSurfaceRect see what
// the device draws.
void RMWindow::TakeDeviceSurfaces() {
  IDirect3DDevice* device1 = nullptr;
  if (FAILED(lpD3DRMDevice->GetDirect3DDevice(&device1))) return;
  IDirect3DDevice3* device3 = nullptr;
  const HRESULT queried = device1->QueryInterface(IID_IDirect3DDevice3, reinterpret_cast<void**>(&device3));
  device1->Release();
  if (FAILED(queried)) return;
  IDirectDrawSurface4* target = nullptr;
  if (SUCCEEDED(device3->GetRenderTarget(&target))) {
    // The member takes over the reference from GetRenderTarget, so target is not released here and
    // stays usable for the z-buffer query. Without an attached z-buffer, lpddsZBuff keeps what it
    // held.
    Replace(lpddsRender, target);
    DDSCAPS2 zCaps{};
    zCaps.dwCaps = DDSCAPS_ZBUFFER;
    IDirectDrawSurface4* zBuffer = nullptr;
    if (SUCCEEDED(target->GetAttachedSurface(&zCaps, &zBuffer))) Replace(lpddsZBuff, zBuffer);
  }
  device3->Release();
}

int RMWindow::ResizeViewport(HWND hwnd, RMWindow* win, int width, int height) {
  if (win == nullptr || win->lpD3DRMViewport == nullptr) return 0;
  // A 640 by 480 viewport asked for 640 by 480 returns here untouched; asked for 800 by 600 it
  // goes through a full rebuild.
  if (win->lpD3DRMViewport->GetWidth() == static_cast<DWORD>(width) &&
      win->lpD3DRMViewport->GetHeight() == static_cast<DWORD>(height))
    return 1;
  return RebuildDevice(hwnd, win, width, height);
}

// Walks from the retained-mode device to everything behind it, each step querying an interface the
// previous steps stored. Once ok turns false the remaining steps are skipped, but members already
// replaced keep their new values.
HRESULT RMWindow::InitImmRender() {
  bool ok = lpD3DRMDevice != nullptr;
  IDirect3DDevice* device1 = nullptr;
  if (ok) ok = SUCCEEDED(lpD3DRMDevice->GetDirect3DDevice(&device1));
  IDirect3DDevice3* device3 = nullptr;
  if (ok) ok = SUCCEEDED(device1->QueryInterface(IID_IDirect3DDevice3, reinterpret_cast<void**>(&device3)));
  ReleaseAndClear(device1);
  if (ok) Replace(lpD3DDevice, device3);
  IDirect3D3* direct3D = nullptr;
  if (ok) ok = SUCCEEDED(lpD3DDevice->GetDirect3D(&direct3D));
  if (ok) Replace(lpD3D, direct3D);
  IDirectDrawSurface4* target = nullptr;
  if (ok) ok = SUCCEEDED(lpD3DDevice->GetRenderTarget(&target));
  if (ok) Replace(lpddsRender, target);
  IDirectDraw* directDraw = nullptr;
  if (ok) ok = SUCCEEDED(lpddsRender->GetDDInterface(reinterpret_cast<void**>(&directDraw)));
  if (ok) Replace(lpDD, directDraw);
  IDirectDraw4* directDraw4 = nullptr;
  if (ok) ok = SUCCEEDED(lpDD->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&directDraw4)));
  if (ok) Replace(lpDD2, directDraw4);
  IDirectDrawSurface4* zBuffer = nullptr;
  if (ok) {
    DDSCAPS2 zCaps{};
    zCaps.dwCaps = DDSCAPS_ZBUFFER;
    // A z-buffer is required here: without one the whole call fails and the primary is not
    // fetched, whereas TakeDeviceSurfaces accepts its absence.
    ok = SUCCEEDED(lpddsRender->GetAttachedSurface(&zCaps, &zBuffer));
  }
  IDirectDrawSurface4* zBuffer4 = nullptr;
  if (ok) ok = SUCCEEDED(zBuffer->QueryInterface(IID_IDirectDrawSurface4, reinterpret_cast<void**>(&zBuffer4)));
  ReleaseAndClear(zBuffer);
  if (ok) Replace(lpddsZBuff, zBuffer4);
  IDirectDrawSurface4* primary = nullptr;
  if (ok) ok = SUCCEEDED(lpDD2->GetGDISurface(&primary));
  if (ok) Replace(lpddsPrimary, primary);
  if (ok) return 0;
  ShowViewerMessage("An error occurred while creating AdditionalGraphInterface.\n");
  return APPERR_NOT_INITIALIZED;
}

// Fetches only the immediate-mode device and its Direct3D object. The surfaces and DirectDraw
// pointers stay as they are, unlike in InitImmRender.
HRESULT RMWindow::InitImmRenderOffScreen() {
  if (lpD3DRMDevice == nullptr) {
    ShowViewerMessage("An error occurred while creating AdditionalGraphInterface for OffScreen.\n");
    return APPERR_NOT_INITIALIZED;
  }
  IDirect3DDevice2* device2 = nullptr;
  HRESULT result = lpD3DRMDevice->GetDirect3DDevice2(&device2);
  IDirect3DDevice3* device3 = nullptr;
  if (SUCCEEDED(result))
    result = device2->QueryInterface(IID_IDirect3DDevice3, reinterpret_cast<void**>(&device3));
  ReleaseAndClear(device2);
  if (SUCCEEDED(result)) Replace(lpD3DDevice, device3);
  IDirect3D3* direct3D = nullptr;
  if (SUCCEEDED(result)) result = lpD3DDevice->GetDirect3D(&direct3D);
  if (SUCCEEDED(result)) Replace(lpD3D, direct3D);
  if (SUCCEEDED(result)) return 0;
  ShowViewerMessage("An error occurred while creating AdditionalGraphInterface for OffScreen.\n");
  return result;
}

HRESULT RMWindow::InitImmViewport() {
  // Needs lpD3DDevice, so InitImmRender or InitImmRenderOffScreen has to succeed first.
  bool ok = lpD3DRMViewport != nullptr && lpD3DDevice != nullptr;
  IDirect3DViewport* viewport = nullptr;
  if (ok) ok = SUCCEEDED(lpD3DRMViewport->GetDirect3DViewport(&viewport));
  if (ok) Replace(lpD3DViewport, viewport);
  IDirect3DViewport2* viewport2 = nullptr;
  if (ok)
    ok = SUCCEEDED(lpD3DViewport->QueryInterface(IID_IDirect3DViewport2, reinterpret_cast<void**>(&viewport2)));
  if (ok) Replace(lpD3DViewport2, viewport2);
  // Makes this viewport the device's current one, which immediate-mode drawing goes through.
  if (ok) ok = SUCCEEDED(lpD3DDevice->SetCurrentViewport(lpD3DViewport2));
  if (ok) return 0;
  ShowViewerMessage("An error occurred while InitImmViewport.\n");
  return APPERR_NOT_INITIALIZED;
}

HRESULT RMWindow::FiniImmViewport() {
  ReleaseAndClear(lpD3DViewport2);
  ReleaseAndClear(lpD3DViewport);
  return 0;
}

// Drops the surfaces as well as the device, so the window is not valid until a render surface is
// stored again. It would also release the primary, which is why RebuildDevice sets that pointer
// aside first. The DirectDraw and Direct3D objects stay.
HRESULT RMWindow::FiniImmRender() {
  ReleaseAndClear(lpD3DDevice);
  ReleaseAndClear(lpddsRender);
  ReleaseAndClear(lpddsZBuff);
  ReleaseAndClear(lpddsPrimary);
  return 0;
}
