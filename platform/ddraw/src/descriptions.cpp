/*
 * Converts surface descriptions between the old and new record so that the rest of the code can
 * work on the new one alone. Both directions copy field by field and drop flags whose fields the
 * result lacks; Widen also turns an old z-buffer depth into a pixel format.
 */
#include "descriptions.h"

#include "pixel_formats.h"

namespace ddraw {

DDSURFACEDESC2 Widen(const DDSURFACEDESC& desc) {
  DDSURFACEDESC2 wide{};
  wide.dwSize = sizeof(DDSURFACEDESC2);
  wide.dwFlags = desc.dwFlags & ~static_cast<DWORD>(DDSD_ZBUFFERBITDEPTH);
  wide.dwHeight = desc.dwHeight;
  wide.dwWidth = desc.dwWidth;
  wide.lPitch = desc.lPitch;
  wide.dwBackBufferCount = desc.dwBackBufferCount;
  wide.dwMipMapCount = desc.dwMipMapCount;
  wide.dwAlphaBitDepth = desc.dwAlphaBitDepth;
  wide.lpSurface = desc.lpSurface;
  wide.ddckCKDestOverlay = desc.ddckCKDestOverlay;
  wide.ddckCKDestBlt = desc.ddckCKDestBlt;
  wide.ddckCKSrcOverlay = desc.ddckCKSrcOverlay;
  wide.ddckCKSrcBlt = desc.ddckCKSrcBlt;
  wide.ddpfPixelFormat = desc.ddpfPixelFormat;
  wide.ddsCaps.dwCaps = desc.ddsCaps.dwCaps;
  // A pixel format given explicitly wins over the old depth field.
  if ((desc.dwFlags & DDSD_ZBUFFERBITDEPTH) && !(desc.dwFlags & DDSD_PIXELFORMAT)) {
    if (auto z = ZBufferFormat(static_cast<int>(desc.dwZBufferBitDepth))) {
      wide.ddpfPixelFormat = z->described;
    } else {
      wide.ddpfPixelFormat = DDPIXELFORMAT{};  // an impossible format: creation refuses it
      wide.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
      wide.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
      wide.ddpfPixelFormat.dwZBufferBitDepth = desc.dwZBufferBitDepth;
    }
    // The old record keeps the z-buffer depth in the same storage as the mipmap count, so the
    // value copied above was a depth: 16 would read as sixteen levels.
    wide.dwMipMapCount = 0;
    wide.dwFlags |= DDSD_PIXELFORMAT;
  }
  return wide;
}

void Narrow(const DDSURFACEDESC2& desc, DDSURFACEDESC* out) {
  *out = DDSURFACEDESC{};
  out->dwSize = sizeof(DDSURFACEDESC);
  out->dwFlags = desc.dwFlags & ~static_cast<DWORD>(DDSD_TEXTURESTAGE | DDSD_FVF | DDSD_SRCVBHANDLE | DDSD_DEPTH);
  out->dwHeight = desc.dwHeight;
  out->dwWidth = desc.dwWidth;
  out->lPitch = desc.lPitch;
  out->dwBackBufferCount = desc.dwBackBufferCount;
  // The refresh rate shares this storage in both records, so the copy carries it as well.
  out->dwMipMapCount = desc.dwMipMapCount;
  out->dwAlphaBitDepth = desc.dwAlphaBitDepth;
  out->lpSurface = desc.lpSurface;
  out->ddckCKDestOverlay = desc.ddckCKDestOverlay;
  out->ddckCKDestBlt = desc.ddckCKDestBlt;
  out->ddckCKSrcOverlay = desc.ddckCKSrcOverlay;
  out->ddckCKSrcBlt = desc.ddckCKSrcBlt;
  out->ddpfPixelFormat = desc.ddpfPixelFormat;
  out->ddsCaps.dwCaps = desc.ddsCaps.dwCaps;
}

}  // namespace ddraw
