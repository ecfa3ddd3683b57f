// An immediate-mode device for tests of the system's device-bound resources:
// DirectDraw on a small screen, a 64 x 64 render target with a 16-bit
// z-buffer, a HAL device (target in video memory) or an RGB device (system
// memory) with the texture formats a test offers, a viewport on it, and the
// GraphInfo fields a device window would fill for them. The device can be
// destroyed and made again, as a device window's rebuild does.
//
// The retained-mode fields of GraphInfo stay null; tests that render a
// scene make a retained-mode device of their own.
#pragma once

#include "surface_pixel.h"

#include <d3d/d3d.h>
#include <d3d/offered_formats.h>
#include <ddraw/display_adapter.h>
#include <device/d3d_window.h>
#include <win32/screen.h>

#include <gtest/gtest.h>

#include <string_view>

namespace duopanel::test {

enum class DeviceKind { Hal, Rgb };

class ImmediateDevice {
 public:
  static constexpr int kSize = 64;

  ImmediateDevice() = default;
  ImmediateDevice(const ImmediateDevice&) = delete;
  ImmediateDevice& operator=(const ImmediateDevice&) = delete;
  ~ImmediateDevice() { Destroy(); }

  // Makes DirectDraw and the device offering `textureFormats` (the text of
  // DUOPANEL_D3D_TEXTURE_FORMATS). False, with a test failure, when any
  // step fails.
  bool Create(DeviceKind kind, std::string_view textureFormats = "P8,R5G5B5,R5G6B5,X8R8G8B8,A1R5G5B5,A4R4G4B4,A8R8G8B8") {
    Destroy();
    d3d::OfferedFormats formats = d3d::DefaultOfferedFormats();
    EXPECT_TRUE(d3d::ApplyTextureFormatSetting(textureFormats, &formats)) << textureFormats;
    d3d::OverrideOfferedFormats(formats);
    const DWORD memory = kind == DeviceKind::Hal ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
    IDirectDraw* dd1 = nullptr;
    if (DirectDrawCreate(nullptr, &dd1, nullptr) != DD_OK) return Failed("DirectDrawCreate");
    const HRESULT queried = dd1->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&dd_));
    dd1->Release();
    if (queried != DD_OK || dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL) != DD_OK) return Failed("DirectDraw4");
    if (dd_->QueryInterface(IID_IDirect3D3, reinterpret_cast<void**>(&d3d_)) != DD_OK) return Failed("Direct3D");
    DDSURFACEDESC2 desc = duopanel::test::RgbRenderTargetDesc(kSize, kSize, memory);
    if (dd_->CreateSurface(&desc, &target_, nullptr) != DD_OK) return Failed("render target");
    DDSURFACEDESC2 z = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT);
    z.dwWidth = z.dwHeight = kSize;
    z.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    z.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
    z.ddpfPixelFormat.dwZBufferBitDepth = 16;
    z.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | memory;
    if (dd_->CreateSurface(&z, &zbuffer_, nullptr) != DD_OK || target_->AddAttachedSurface(zbuffer_) != DD_OK)
      return Failed("z-buffer");
    const GUID& guid = kind == DeviceKind::Hal ? IID_IDirect3DHALDevice : IID_IDirect3DRGBDevice;
    if (d3d_->CreateDevice(guid, target_, &device_, nullptr) != D3D_OK) return Failed("device");
    if (d3d_->CreateViewport(&viewport_, nullptr) != D3D_OK) return Failed("viewport");
    D3DVIEWPORT2 data{sizeof(D3DVIEWPORT2), 0, 0, kSize, kSize, -1.0f, 1.0f, 2.0f, 2.0f, 0.0f, 1.0f};
    if (viewport_->SetViewport2(&data) != D3D_OK || device_->AddViewport(viewport_) != D3D_OK ||
        device_->SetCurrentViewport(viewport_) != D3D_OK)
      return Failed("viewport set-up");
    return true;
  }

  // Releases everything, device first.
  void Destroy() {
    Drop(viewport_);
    Drop(device_);
    Drop(zbuffer_);
    Drop(target_);
    Drop(d3d_);
    Drop(dd_);
  }

  // What a device window's I_GetGraphInfo gives for this device.
  GraphInfo Info() const {
    GraphInfo gi{};
    gi.DD2 = dd_;
    gi.D3D = d3d_;
    gi.D3DDevice = device_;
    gi.Viewport = viewport_;
    gi.Render = target_;
    gi.ZBuffer = zbuffer_;
    return gi;
  }

  IDirectDraw4* DirectDraw() const { return dd_; }
  IDirect3D3* Direct3D() const { return d3d_; }
  IDirect3DDevice3* Device() const { return device_; }
  IDirect3DViewport3* Viewport() const { return viewport_; }
  IDirectDrawSurface4* Target() const { return target_; }

  static DDSURFACEDESC2 Desc(DWORD flags) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = flags;
    return d;
  }

 private:
  template <class T>
  static void Drop(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
  }
  bool Failed(const char* step) {
    ADD_FAILURE() << "making the device failed at: " << step;
    Destroy();
    return false;
  }

  IDirectDraw4* dd_ = nullptr;
  IDirect3D3* d3d_ = nullptr;
  IDirectDrawSurface4* target_ = nullptr;
  IDirectDrawSurface4* zbuffer_ = nullptr;
  IDirect3DDevice3* device_ = nullptr;
  IDirect3DViewport3* viewport_ = nullptr;
};

// The screen, adapter and offered formats the device tests run on, and back
// to the settings after.
class ImmediateDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(win32::ResetScreen(win32::ScreenMode{320, 240, 32, 400, 300}));
    ddraw::OverrideAdapterCapabilities({8u << 20, false});
  }
  void TearDown() override {
    device_.Destroy();
    EXPECT_EQ(ddraw::VideoMemoryInUse(), 0u) << "surfaces leaked";
    ddraw::UseAdapterCapabilitiesFromSettings();
    d3d::UseOfferedFormatsFromSettings();
  }

  ImmediateDevice device_;
};

}  // namespace duopanel::test
