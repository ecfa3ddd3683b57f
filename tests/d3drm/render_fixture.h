// A small screen, a 64 x 64 render surface with a 16-bit z-buffer, a
// retained-mode device and viewport on it, a scene root and a camera at
// (0, 0, -10) looking along +z; and helpers to read the picture.
#pragma once

#include "surface_pixel.h"

#include "rm_fixture.h"

#include <d3d/d3d.h>
#include <d3d/offered_formats.h>
#include <ddraw/display_adapter.h>
#include <win32/screen.h>

#include <cstdint>
#include <cstring>
#include <functional>

namespace d3drm_test {

class RenderTest : public RetainedModeTest {
 protected:
  static constexpr int kSize = 64;

  void SetUp() override {
    RetainedModeTest::SetUp();
    ASSERT_TRUE(win32::ResetScreen(win32::ScreenMode{320, 240, 32, 400, 300}));
    ddraw::OverrideAdapterCapabilities({8u << 20, false});
    d3d::UseOfferedFormatsFromSettings();
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK);
    IDirectDraw4* dd4 = nullptr;
    ASSERT_EQ(dd_->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&dd4)), DD_OK);
    dd4_.p = dd4;
    ASSERT_EQ(dd4->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC2 desc = duopanel::test::RgbRenderTargetDesc(kSize, kSize, DDSCAPS_SYSTEMMEMORY);
    ASSERT_EQ(dd4->CreateSurface(&desc, &target_, nullptr), DD_OK);
    DDSURFACEDESC2 z = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT);
    z.dwWidth = z.dwHeight = kSize;
    z.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    z.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
    z.ddpfPixelFormat.dwZBufferBitDepth = 16;
    z.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;
    ASSERT_EQ(dd4->CreateSurface(&z, &zbuffer_, nullptr), DD_OK);
    ASSERT_EQ(target_->AddAttachedSurface(zbuffer_), DD_OK);
    IDirectDrawSurface* target1 = nullptr;
    ASSERT_EQ(target_->QueryInterface(IID_IDirectDrawSurface, reinterpret_cast<void**>(&target1)), DD_OK);
    const HRESULT made = rm3_->CreateDeviceFromSurface(nullptr, dd_, target1, 0, &device_);
    target1->Release();
    ASSERT_EQ(made, D3DRM_OK);
    scene_.p = NewFrame();
    camera_.p = NewFrame(scene_);
    ASSERT_EQ(camera_->SetPosition(nullptr, 0, 0, -10), D3DRM_OK);
    ASSERT_EQ(rm3_->CreateViewport(device_, camera_, 0, 0, kSize, kSize, &viewport_), D3DRM_OK);
    ASSERT_EQ(viewport_->SetBack(100), D3DRM_OK);
  }

  void TearDown() override {
    if (viewport_ != nullptr) viewport_->Release();
    if (device_ != nullptr) device_->Release();
    if (zbuffer_ != nullptr) zbuffer_->Release();
    if (target_ != nullptr) target_->Release();
    camera_.Reset();
    scene_.Reset();
    dd4_.Reset();
    if (dd_ != nullptr) dd_->Release();
    ddraw::UseAdapterCapabilitiesFromSettings();
    RetainedModeTest::TearDown();
  }

  static DDSURFACEDESC2 Desc(DWORD flags) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = flags;
    return d;
  }

  // Clears and renders the scene as the system's frame does.
  void RenderFrame() {
    ASSERT_EQ(viewport_->Clear(D3DRMCLEAR_ALL), D3DRM_OK);
    ASSERT_EQ(viewport_->Render(scene_), D3DRM_OK);
    ASSERT_EQ(device_->Update(), D3DRM_OK);
  }

  // 0x00RRGGBB at a pixel of the render surface.
  std::uint32_t PixelAt(int x, int y) {
    DDSURFACEDESC2 d = Desc(0);
    EXPECT_EQ(target_->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    std::uint32_t value = 0;
    std::memcpy(&value, static_cast<const BYTE*>(d.lpSurface) + y * d.lPitch + x * 4, 4);
    target_->Unlock(nullptr);
    return value & 0xFFFFFF;
  }
  static int Red(std::uint32_t c) { return (c >> 16) & 0xFF; }
  static int Green(std::uint32_t c) { return (c >> 8) & 0xFF; }
  static int Blue(std::uint32_t c) { return c & 0xFF; }
  static int Brightness(std::uint32_t c) { return Red(c) + Green(c) + Blue(c); }

  // Pixels that differ from `background`.
  int CountDrawn(std::uint32_t background = 0) {
    int drawn = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) drawn += PixelAt(x, y) != background;
    return drawn;
  }

  // A square from (-s, -s) to (s, s) in the z = 0 plane of its frame, facing
  // -z (towards the camera), in one colour.
  IDirect3DRMMeshBuilder3* NewSquare(float s, D3DCOLOR color) {
    D3DVECTOR corners[4] = {{-s, -s, 0}, {-s, s, 0}, {s, s, 0}, {s, -s, 0}};
    DWORD faces[] = {4, 0, 1, 2, 3, 0};
    IDirect3DRMMeshBuilder3* square = NewBuilder();
    EXPECT_EQ(square->AddFaces(4, corners, 0, nullptr, faces, nullptr), D3DRM_OK);
    square->SetColor(color);
    // Texture coordinates from the top-left corner of the square.
    square->SetTextureCoordinates(0, 0, 1);
    square->SetTextureCoordinates(1, 0, 0);
    square->SetTextureCoordinates(2, 1, 0);
    square->SetTextureCoordinates(3, 1, 1);
    return square;
  }

  // A frame of the scene at `position` showing `visual`.
  IDirect3DRMFrame3* Place(IUnknown* visual, D3DVECTOR position) {
    IDirect3DRMFrame3* frame = NewFrame(scene_);
    EXPECT_EQ(frame->SetPosition(nullptr, position.x, position.y, position.z), D3DRM_OK);
    EXPECT_EQ(frame->AddVisual(visual), D3DRM_OK);
    frame->Release();  // the scene holds it
    return frame;
  }

  IDirectDraw* dd_ = nullptr;
  Held<IDirectDraw4> dd4_;
  IDirectDrawSurface4* target_ = nullptr;
  IDirectDrawSurface4* zbuffer_ = nullptr;
  IDirect3DRMDevice3* device_ = nullptr;
  IDirect3DRMViewport2* viewport_ = nullptr;
  Held<IDirect3DRMFrame3> scene_;
  Held<IDirect3DRMFrame3> camera_;
};

}  // namespace d3drm_test
