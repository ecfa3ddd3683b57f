// Direct access to a surface's memory: Lock and Unlock, GetDC and
// ReleaseDC.
//
// Between Lock and Unlock the memory belongs to the caller: blits, flips and
// device contexts refuse the surface (DDERR_SURFACEBUSY). A device context
// draws through GDI, which follows the buffer's mutex; while it is out the
// surface refuses blits and locks in the same way.
#include "surface.h"

#include "bookkeeping.h"
#include "descriptions.h"

#include <win32/gdi_dc.h>
#include <win32/gdi_device.h>
#include <win32/screen.h>

namespace ddraw {

HRESULT Surface::LockCommon(LPRECT rect, DDSURFACEDESC2* desc, DWORD flags) {
  constexpr DWORD kKnown = DDLOCK_WAIT | DDLOCK_READONLY | DDLOCK_WRITEONLY | DDLOCK_NOSYSLOCK;
  if ((flags & ~kKnown) != 0) return DDERR_INVALIDPARAMS;  // DDLOCK_EVENT is not offered
  std::unique_lock lock(Bookkeeping());
  if (!UsableLocked()) return DDERR_SURFACELOST;
  if (locked_ || dc_) return DDERR_SURFACEBUSY;
  const RECT bounds{0, 0, traits_.width, traits_.height};
  if (rect != nullptr && (rect->left < 0 || rect->top < 0 || rect->right > bounds.right ||
                          rect->bottom > bounds.bottom || rect->left >= rect->right || rect->top >= rect->bottom))
    return DDERR_INVALIDRECT;
  if (blitsInFlight_ > 0) {
    if (!(flags & DDLOCK_WAIT)) return DDERR_WASSTILLDRAWING;
    locked_ = true;  // no new blit starts; the running ones finish
    BlitsFinished().wait(lock, [&] { return blitsInFlight_ == 0; });
    if (!UsableLocked()) {
      locked_ = false;
      return DDERR_SURFACELOST;
    }
  }
  locked_ = true;
  DescribeLocked(desc);
  std::uint8_t* memory = buffer_->origin;
  if (rect != nullptr)
    memory += rect->top * buffer_->stride + rect->left * traits_.format.stored.bitCount / 8;
  desc->lpSurface = memory;
  desc->dwFlags |= DDSD_LPSURFACE;
  return DD_OK;
}

HRESULT Surface::UnlockCommon() {
  std::lock_guard lock(Bookkeeping());
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  return DD_OK;
}

HRESULT Surface::Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) {
  if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2) || event != nullptr) return DDERR_INVALIDPARAMS;
  return LockCommon(rect, desc, flags);
}

HRESULT Surface::Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) {
  if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC) || event != nullptr) return DDERR_INVALIDPARAMS;
  DDSURFACEDESC2 wide;
  const HRESULT result = LockCommon(rect, &wide, flags);
  if (SUCCEEDED(result)) Narrow(wide, desc);
  return result;
}

HRESULT Surface::Unlock(LPRECT) { return UnlockCommon(); }
HRESULT Surface::Unlock(LPVOID) { return UnlockCommon(); }

HRESULT Surface::GetDC(HDC* hdc) {
  if (hdc == nullptr) return DDERR_INVALIDPARAMS;
  *hdc = nullptr;
  if (traits_.format.isZBuffer) return DDERR_CANTCREATEDC;
  std::unique_lock lock(Bookkeeping());
  if (!UsableLocked()) return DDERR_SURFACELOST;
  if (dc_) return DDERR_DCALREADYCREATED;
  if (locked_) return DDERR_SURFACEBUSY;
  win32::DeviceDescription device;
  if (traits_.primary) {
    device = win32::DescribeScreen();
  } else {
    const win32::ScreenMode mode = win32::GetScreenMode();
    device = win32::DescribeBuffer(*buffer_, traits_.width * mode.widthMm / mode.width,
                                   traits_.height * mode.heightMm / mode.height);
  }
  dc_ = win32::CreateDeviceDC(buffer_, device);
  if (dc_ == nullptr) return DDERR_CANTCREATEDC;
  *hdc = dc_;
  return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC hdc) {
  {
    std::lock_guard lock(Bookkeeping());
    if (dc_ == nullptr) return DDERR_NODC;
    if (hdc != dc_) return DDERR_INVALIDPARAMS;
    dc_ = nullptr;
  }
  DeleteDC(hdc);
  return DD_OK;
}

}  // namespace ddraw
