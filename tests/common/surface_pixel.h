// The test surfaces that 3D tests render into, and reading one stored pixel
// value of a DirectDraw surface.
#pragma once

#include <ddraw/ddraw.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace duopanel::test {

// A description of a width x height 32-bit RGB (0xFF0000, 0xFF00, 0xFF)
// off-screen surface a 3D device can render into, with `memory` added to its
// capabilities (DDSCAPS_SYSTEMMEMORY, or 0 to let DirectDraw choose).
inline DDSURFACEDESC2 RgbRenderTargetDesc(int width, int height, DWORD memory) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
  desc.ddpfPixelFormat.dwRGBBitCount = 32;
  desc.ddpfPixelFormat.dwRBitMask = 0xFF0000;
  desc.ddpfPixelFormat.dwGBitMask = 0xFF00;
  desc.ddpfPixelFormat.dwBBitMask = 0xFF;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | memory;
  return desc;
}

// The raw value of pixel (x, y) in the surface's own format (its bytes, low
// first), or 0xDEADBEEF when the surface cannot be locked.
inline std::uint32_t RawPixelAt(IDirectDrawSurface4* surface, int x, int y) {
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof d;
  EXPECT_EQ(surface->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
  if (d.lpSurface == nullptr) return 0xDEADBEEF;
  const int bytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount) / 8;
  std::uint32_t value = 0;
  std::memcpy(&value, static_cast<const BYTE*>(d.lpSurface) + y * d.lPitch + x * bytes,
              static_cast<std::size_t>(bytes));
  surface->Unlock(nullptr);
  return value;
}

}  // namespace duopanel::test
