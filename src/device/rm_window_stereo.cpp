// RMWindow: the eye cameras, stereo interlace with its sync device, the row
// interleave, the stereo multimedia driver, and stretching GDI images into
// surfaces.
#include "rm_window.h"

#include "com_release.h"
#include "interlace_rows.h"

#include <support/d3drm_bringup.h>
#include <win32/device_io.h>
#include <win32/gdi_blit.h>
#include <win32/installable_driver.h>

#include <vector>

using wn_rmwin::ReleaseAndClear;
using wn_rmwin::Reported;

namespace {

constexpr char kSyncDevice[] = "\\\\.\\SXGATE";
constexpr DWORD kSyncStart = 13;
constexpr DWORD kSyncStop = 14;

void SendSyncCode(DWORD code) {
  DWORD returned = 0;
  DeviceIoControl(RMWindow::hVxD, code, nullptr, 0, nullptr, 0, &returned, nullptr);
}

}  // namespace

void RMWindow::SetStereoBaseAndDistanse(float base, float distance) {
  fStereoDistance = distance;
  fStereoBase = base;
  // Positions are in the eyes' parent's coordinates: the camera frame, or
  // the camera they were put under for stereo interlace.
  if (lpCameraLeft != nullptr) lpCameraLeft->SetPosition(nullptr, -base * 0.5f, 0.0f, 0.0f);
  if (lpCameraRight != nullptr) lpCameraRight->SetPosition(nullptr, base * 0.5f, 0.0f, 0.0f);
}

HRESULT RMWindow::StartSI() {
  if (!isValid()) return Reported(APPERR_NOT_INITIALIZED, __LINE__);
  IDirect3DRM3* d3drm = GetD3DRM3();
  if (d3drm == nullptr || lpD3DRMDevice == nullptr || lpD3DRMViewport == nullptr) return Reported(E_FAIL, __LINE__);
  // Already interlaced: the plane is doubled and the device open.
  if (siApplied) return 0;
  RECT surface{};
  GetSurfaceRect(surface);

  lpD3DRMViewport->GetPlane(&savedPlane[0], &savedPlane[1], &savedPlane[2], &savedPlane[3]);
  lpD3DRMViewport->SetPlane(savedPlane[0], savedPlane[1], savedPlane[2] * 2.0f, savedPlane[3] * 2.0f);
  lpD3DRMViewport->Configure(0, 0, static_cast<DWORD>(surface.right), static_cast<DWORD>(surface.bottom / 2));
  // The eyes look from the camera the viewport looks through now, which in
  // a control may be the control's own camera frame.
  lpD3DRMViewport->GetCamera(&siCamera);
  if (siCamera != nullptr && siCamera != lpCamera) {
    siCamera->AddChild(lpCameraLeft);
    siCamera->AddChild(lpCameraRight);
  }
  lpD3DRMViewport->SetCamera(lpCameraLeft);
  siApplied = true;

  hVxD = CreateFileA(kSyncDevice, 0, 0, nullptr, 0, FILE_FLAG_OVERLAPPED, nullptr);
  if (hVxD != INVALID_HANDLE_VALUE) SendSyncCode(kSyncStart);
  return 0;
}

HRESULT RMWindow::StopSI() {
  if (!isValid()) return Reported(APPERR_NOT_INITIALIZED, __LINE__);
  IDirect3DRM3* d3drm = GetD3DRM3();
  if (d3drm == nullptr || lpD3DRMDevice == nullptr || lpD3DRMViewport == nullptr) return Reported(E_FAIL, __LINE__);
  if (siApplied) {
    RECT surface{};
    GetSurfaceRect(surface);
    lpD3DRMViewport->SetPlane(savedPlane[0], savedPlane[1], savedPlane[2], savedPlane[3]);
    lpD3DRMViewport->Configure(0, 0, static_cast<DWORD>(surface.right), static_cast<DWORD>(surface.bottom));
    IDirect3DRMFrame3* camera = siCamera != nullptr ? siCamera : lpCamera;
    if (camera != lpCamera) {
      lpCamera->AddChild(lpCameraLeft);
      lpCamera->AddChild(lpCameraRight);
    }
    lpD3DRMViewport->SetCamera(camera);
    ReleaseAndClear(siCamera);
    siApplied = false;
  }
  if (hVxD != INVALID_HANDLE_VALUE) {
    SendSyncCode(kSyncStop);
    CloseHandle(hVxD);
    hVxD = INVALID_HANDLE_VALUE;
  }
  return 0;
}

HRESULT RMWindow::CombineInterlacedFrame() {
  if (!isValid()) return Reported(APPERR_NOT_INITIALIZED, __LINE__);
  // The lock only reads the surface's size; no pixel is touched through it.
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  const HRESULT locked = lpddsRender->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_NOSYSLOCK, nullptr);
  if (FAILED(locked)) return Reported(locked, __LINE__);
  lpddsRender->Unlock(nullptr);
  const LONG width = static_cast<LONG>(desc.dwWidth);

  // The table is the frame's own height, however tall the frame is.
  static std::vector<bool> visited;
  ForEachInterlaceMove(static_cast<int>(desc.dwHeight), visited, [&](int destination, int source) {
    RECT to{0, destination, width, destination + 1};
    RECT from{0, source, width, source + 1};
    lpddsRender->Blt(&to, lpddsRender, &from, DDBLT_WAIT, nullptr);
  });
  return 0;
}

void RMWindow::OpenStereoDriver() { hSTEREO = OpenDriver(L"STEREO", L"Drivers", 0); }

void RMWindow::CloseStereoDriver() {
  if (hSTEREO == nullptr) return;
  CloseDriver(hSTEREO, 0, 0);
  hSTEREO = nullptr;
}

bool RMWindow::BltImage(HDC source, IDirectDrawSurface4* surface, const RECT* destRect, const RECT* sourceRect) {
  if (source == nullptr || surface == nullptr) return false;
  RECT destination{};
  if (destRect != nullptr) {
    destination = {destRect->left, destRect->top, destRect->right - destRect->left, destRect->bottom - destRect->top};
  } else {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    if (FAILED(surface->GetSurfaceDesc(&desc))) return false;
    destination = {0, 0, static_cast<LONG>(desc.dwWidth), static_cast<LONG>(desc.dwHeight)};
  }
  // (left, top, width, height) in both.
  RECT from = destination;
  if (sourceRect != nullptr)
    from = {sourceRect->left, sourceRect->top, sourceRect->right - sourceRect->left,
            sourceRect->bottom - sourceRect->top};

  HDC target = nullptr;
  if (FAILED(surface->GetDC(&target))) return false;
  const BOOL stretched = StretchBlt(target, destination.left, destination.top, destination.right, destination.bottom,
                                    source, from.left, from.top, from.right, from.bottom, SRCCOPY);
  surface->ReleaseDC(target);
  return stretched != FALSE;
}
