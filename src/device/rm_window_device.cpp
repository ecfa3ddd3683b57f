// RMWindow: which device to render with, its z-buffer format and its
// quality settings.
#include "rm_window.h"

#include "com_release.h"

#include <support/d3drm_bringup.h>
#include <win32/gdi_dc.h>
#include <win32/paint.h>

#include <cstring>

using wn_rmwin::ReleaseAndClear;

namespace {

// The result of the last FindDevice; its GUID is what FindDevice hands out.
D3DFINDDEVICERESULT findDeviceResult;

int ScreenDepth() {
  HDC screen = GetDC(nullptr);
  const int depth = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  return depth;
}

// Runs one device search into the shared result.
HRESULT Search(IDirect3D3* direct3D, D3DCOLORMODEL model, bool softwareOnly) {
  D3DFINDDEVICESEARCH search{};
  search.dwSize = sizeof search;
  search.dwFlags = D3DFDS_COLORMODEL;
  search.dcmColorModel = model;
  if (softwareOnly) {
    search.dwFlags |= D3DFDS_HARDWARE;
    search.bHardware = FALSE;
  }
  std::memset(&findDeviceResult, 0, sizeof findDeviceResult);
  findDeviceResult.dwSize = sizeof findDeviceResult;
  return direct3D->FindDevice(&search, &findDeviceResult);
}

// What the z-buffer enumeration keeps while it runs.
struct ZBufferSearch {
  DDPIXELFORMAT* format;  // enters with the render surface's format
  DWORD desiredDepth;
  bool copied = false;
};

HRESULT ChooseZBufferFormat(LPDDPIXELFORMAT offered, LPVOID context) {
  auto* search = static_cast<ZBufferSearch*>(context);
  if (offered->dwFlags != DDPF_ZBUFFER) return D3DENUMRET_OK;  // stencil bits, or not a z-buffer at all
  if (offered->dwZBufferBitDepth == search->desiredDepth) {
    *search->format = *offered;
    search->copied = true;
    return D3DENUMRET_CANCEL;
  }
  // The depth field shares its place with the render format's bit count,
  // so a deeper format must beat the render depth before it is taken.
  if (offered->dwZBufferBitDepth > search->format->dwZBufferBitDepth) {
    *search->format = *offered;
    search->copied = true;
  }
  return D3DENUMRET_OK;
}

// One row of the quality table; 0 means the call is not made.
struct QualityRow {
  int bpp;
  DWORD shades;
  DWORD textureColors;
  DWORD textureShades;
  BOOL dither;
};

constexpr QualityRow kQualities[] = {
    {1, 4, 0, 4, TRUE},
    {16, 32, 64, 32, FALSE},
    {24, 256, 64, 256, FALSE},
    {32, 256, 64, 256, FALSE},
};

}  // namespace

const GUID* RMWindow::FindDevice(DWORD deviceKind, int software) {
  if (deviceKind == kDeviceKindDirect) {
    findDeviceResult.guid = software ? IID_IDirect3DRGBDevice : IID_IDirect3DHALDevice;
    return &findDeviceResult.guid;
  }
  const int screenDepth = ScreenDepth();
  IDirectDraw* directDraw = nullptr;
  IDirectDraw4* directDraw4 = nullptr;
  IDirect3D3* direct3D = nullptr;
  HRESULT result = ptrDirectDrawCreate != nullptr ? ptrDirectDrawCreate(nullptr, &directDraw, nullptr)
                                                  : APPERR_NOT_INITIALIZED;
  if (SUCCEEDED(result))
    result = directDraw->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&directDraw4));
  if (SUCCEEDED(result))
    result = directDraw4->QueryInterface(IID_IDirect3D3, reinterpret_cast<void**>(&direct3D));
  if (SUCCEEDED(result)) {
    const D3DCOLORMODEL model = deviceKind == kDeviceKindMono ? D3DCOLOR_MONO : D3DCOLOR_RGB;
    result = Search(direct3D, model, software != 0);
    // A hardware device that cannot render at the screen's depth gives way
    // to a software one.
    if (SUCCEEDED(result) && findDeviceResult.ddHwDesc.dwFlags != 0 &&
        (findDeviceResult.ddHwDesc.dwDeviceRenderBitDepth & bppToddbd(screenDepth)) == 0)
      result = Search(direct3D, model, true);
  }
  ReleaseAndClear(direct3D);
  ReleaseAndClear(directDraw4);
  ReleaseAndClear(directDraw);
  return SUCCEEDED(result) ? &findDeviceResult.guid : nullptr;
}

bool RMWindow::GetZBufferFormat(const GUID& device, int bpp, DDPIXELFORMAT* pf) {
  if (lpDD2 == nullptr || pf == nullptr) return false;
  IDirect3D3* direct3D = nullptr;
  if (FAILED(lpDD2->QueryInterface(IID_IDirect3D3, reinterpret_cast<void**>(&direct3D)))) return false;
  ZBufferSearch search{pf, static_cast<DWORD>(bpp)};
  direct3D->EnumZBufferFormats(device, ChooseZBufferFormat, &search);
  direct3D->Release();
  // Without a copied format the record still holds the render format.
  return search.copied && pf->dwZBufferBitDepth > 0;
}

bool RMWindow::SetDeviceQuality(IDirect3DRM3* d3drm, IDirect3DRMDevice3* device, int bpp) {
  if (d3drm == nullptr || device == nullptr) return false;
  for (const QualityRow& row : kQualities) {
    if (row.bpp != bpp) continue;
    if (FAILED(device->SetShades(row.shades))) return false;
    if (row.textureColors != 0 && FAILED(d3drm->SetDefaultTextureColors(row.textureColors))) return false;
    if (FAILED(d3drm->SetDefaultTextureShades(row.textureShades))) return false;
    return SUCCEEDED(device->SetDither(row.dither));
  }
  return SUCCEEDED(device->SetDither(FALSE));
}
