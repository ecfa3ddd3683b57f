// RMWindow: construction, creation of the DirectDraw side, release.
#include "rm_window.h"

#include <support/d3drm_bringup.h>
#include <support/sc_debug.h>

namespace {

// The source name in this unit's error reports.
constexpr char kSourceName[] = "WN_Rmwin";

template <class Interface>
void ReleaseAndClear(Interface*& pointer) {
  if (pointer == nullptr) return;
  pointer->Release();
  pointer = nullptr;
}

}  // namespace

RMWindow::RMWindow(HWND hwnd, int width, int height, int flags, DWORD deviceKind, int bpp) {
  InitRMWindowConsts();
  dwDeviceKind = deviceKind;
  CreateOffScreenDevice(hwnd, width, height, flags, deviceKind, bpp);
}

RMWindow::~RMWindow() { ReleaseAllInterface(); }

void RMWindow::InitRMWindowConsts() {
  lpDD = nullptr;
  lpDD2 = nullptr;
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
}

int RMWindow::CreateOffScreenDevice(HWND hwnd, int /*width*/, int /*height*/, int flags, DWORD /*deviceKind*/,
                                    int /*bpp*/) {
  // DirectDraw comes from the process-wide bring-up (InitD3D); without it
  // there is nothing to create with.
  if (ptrDirectDrawCreate == nullptr || ptrDirectDrawCreateClipper == nullptr)
    return FailCreation(APPERR_NOT_INITIALIZED);

  HRESULT result = ptrDirectDrawCreate(nullptr, &lpDD, nullptr);
  if (FAILED(result)) return FailCreation(result);
  result = lpDD->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&lpDD2));
  if (FAILED(result)) return FailCreation(result);
  result = lpDD2->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
  if (FAILED(result)) return FailCreation(result);

  // The primary; its description then holds the screen's pixel format.
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  result = lpDD2->CreateSurface(&desc, &lpddsPrimary, nullptr);
  if (FAILED(result)) return FailCreation(result);
  result = lpddsPrimary->GetSurfaceDesc(&desc);
  if (FAILED(result)) return FailCreation(result);

  // Blits onto the primary stay inside the window's visible part.
  result = ptrDirectDrawCreateClipper(0, &lpDDClipper, nullptr);
  if (FAILED(result)) return FailCreation(result);
  result = lpddsPrimary->SetClipper(lpDDClipper);
  if (FAILED(result)) return FailCreation(result);
  result = lpDDClipper->SetHWnd(0, hwnd);
  if (FAILED(result)) return FailCreation(result);

  if ((flags & kRMWindow3D) == 0) return 1;
  // The render surface, z-buffer, device, cameras and viewport are not
  // built yet: a window that needs them cannot be had.
  return FailCreation(DDERR_UNSUPPORTED);
}

int RMWindow::FailCreation(HRESULT result) {
  ReportDDError(result, "");
  ReleaseAllInterface();
  return 0;
}

void RMWindow::ReleaseAllInterface() {
  ReleaseAndClear(lpddsRender);
  ReleaseAndClear(lpddsZBuff);
  ReleaseAndClear(lpddsPrimary);
  ReleaseAndClear(lpDDClipper);
  ReleaseAndClear(lpDD2);
  ReleaseAndClear(lpDD);
}

int RMWindow::isValid() const { return lpddsRender != nullptr; }

HRESULT RMWindow::GetSurfaceRect(RECT& rect) {
  if (!isValid()) {
    ReportDDError(APPERR_NOT_INITIALIZED, "File = %s, Line = #%ld\n", kSourceName, __LINE__);
    return APPERR_NOT_INITIALIZED;
  }
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  const HRESULT result = lpddsRender->GetSurfaceDesc(&desc);
  if (FAILED(result)) {
    ReportDDError(result, "File = %s, Line = #%ld\n", kSourceName, __LINE__);
    return result;
  }
  rect = RECT{0, 0, static_cast<LONG>(desc.dwWidth), static_cast<LONG>(desc.dwHeight)};
  return 0;
}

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
