// A small screen, DirectDraw and Direct3D, helpers to make render targets,
// z-buffers and textures, and to read pixels back; leak checks after each
// test.
#pragma once

#include <d3d/d3d.h>
#include <d3d/offered_formats.h>
#include <ddraw/display_adapter.h>
#include <win32/screen.h>

#include <gtest/gtest.h>

#include "com_ref.h"

#include <cstring>
#include <utility>
#include <vector>

namespace d3d_test {

using duopanel::test::Ref;
using duopanel::test::RefCount;

inline DDSURFACEDESC2 Desc(DWORD flags = 0) {
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof(d);
  d.dwFlags = flags;
  return d;
}

inline DDPIXELFORMAT Rgb(int bits, DWORD r, DWORD g, DWORD b, DWORD a = 0) {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  pf.dwFlags = DDPF_RGB | (a ? DDPF_ALPHAPIXELS : 0);
  pf.dwRGBBitCount = static_cast<DWORD>(bits);
  pf.dwRBitMask = r;
  pf.dwGBitMask = g;
  pf.dwBBitMask = b;
  pf.dwRGBAlphaBitMask = a;
  return pf;
}
inline DDPIXELFORMAT Rgb32() { return Rgb(32, 0xFF0000, 0xFF00, 0xFF); }
inline DDPIXELFORMAT Rgb565() { return Rgb(16, 0xF800, 0x07E0, 0x001F); }
inline DDPIXELFORMAT Rgb555() { return Rgb(16, 0x7C00, 0x03E0, 0x001F); }

inline DDPIXELFORMAT Indexed8() {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  pf.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
  pf.dwRGBBitCount = 8;
  return pf;
}

inline DDPIXELFORMAT ZBuffer(int bits) {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  pf.dwFlags = DDPF_ZBUFFER;
  pf.dwZBufferBitDepth = static_cast<DWORD>(bits);
  return pf;
}

inline D3DMATRIX ToRecord(const float (&m)[4][4]) {
  D3DMATRIX out;
  std::memcpy(&out, m, sizeof(out));
  return out;
}

inline D3DMATRIX Identity() {
  const float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  return ToRecord(m);
}

// Left-handed perspective: z = near maps to 0, z = far to 1.
inline D3DMATRIX Perspective(float width, float height, float zNear, float zFar) {
  const float q = zFar / (zFar - zNear);
  const float m[4][4] = {{2 * zNear / width, 0, 0, 0}, {0, 2 * zNear / height, 0, 0}, {0, 0, q, 1},
                         {0, 0, -q * zNear, 0}};
  return ToRecord(m);
}

inline D3DVIEWPORT2 ViewportData(DWORD x, DWORD y, DWORD w, DWORD h) {
  return {sizeof(D3DVIEWPORT2), x, y, w, h, -1.0f, 1.0f, 2.0f, 2.0f, 0.0f, 1.0f};
}

// 0x00RRGGBB of a pixel of a surface, through Lock and the surface's masks.
std::uint32_t ColorAt(IDirectDrawSurface4* surface, int x, int y);
// The raw value of a pixel (16 or 32 bits).
std::uint32_t RawAt(IDirectDrawSurface4* surface, int x, int y);

class Direct3DTest : public ::testing::Test {
 protected:
  // 64 x 48 at 32 bits, 4 MB of video memory.
  void SetUp() override;
  void TearDown() override;

  Ref<IDirectDrawSurface4> Create(DDSURFACEDESC2 desc, HRESULT expected = DD_OK);
  // A 3D render target, with `memory` DDSCAPS_VIDEOMEMORY or DDSCAPS_SYSTEMMEMORY.
  Ref<IDirectDrawSurface4> RenderTarget(int w, int h, const DDPIXELFORMAT& pf, DWORD memory);
  Ref<IDirectDrawSurface4> ZBufferSurface(int w, int h, int bits, DWORD memory);
  // A render target with a z-buffer attached.
  Ref<IDirectDrawSurface4> TargetWithZ(int w, int h, const DDPIXELFORMAT& pf, int zBits, DWORD memory);
  // A texture surface, filled by `texel(x, y)` given as 0x00RRGGBB.
  template <class Texel>
  Ref<IDirectDrawSurface4> Texture(int w, int h, const DDPIXELFORMAT& pf, DWORD memory, Texel texel);
  Ref<IDirect3DDevice3> Device(const GUID& kind, IDirectDrawSurface4* target, HRESULT expected = D3D_OK);
  // A viewport added to `device`, made current, covering w x h.
  Ref<IDirect3DViewport3> ViewportOn(IDirect3DDevice3* device, int w, int h);

  static void Write(IDirectDrawSurface4* surface, int x, int y, std::uint32_t raw);

  Ref<IDirectDraw4> dd_;
  Ref<IDirect3D3> d3d_;
};

// Packs 0x00RRGGBB into a surface's format (RGB formats only).
std::uint32_t Pack(const DDPIXELFORMAT& pf, std::uint32_t rgb);

template <class Texel>
Ref<IDirectDrawSurface4> Direct3DTest::Texture(int w, int h, const DDPIXELFORMAT& pf, DWORD memory, Texel texel) {
  DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT);
  d.dwWidth = static_cast<DWORD>(w);
  d.dwHeight = static_cast<DWORD>(h);
  d.ddpfPixelFormat = pf;
  d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | memory;
  auto s = Create(d);
  if (!s) return s;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Write(s.get(), x, y, Pack(pf, texel(x, y)));
  return s;
}

}  // namespace d3d_test
