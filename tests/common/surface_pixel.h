// Reading one stored pixel value of a DirectDraw surface in a test.
#pragma once

#include <ddraw/ddraw.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace duopanel::test {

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
