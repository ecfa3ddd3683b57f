// The device behind IDirect3DRMDevice3: an immediate-mode device on a render
// surface, the retained-mode settings it draws with, and its textures.
#pragma once

#include <d3d/d3d.h>
#include <d3drm/d3drm_device.h>

#include "com_ptr.h"
#include "device_textures.h"
#include "rm_object.h"

#include <memory>

namespace d3drm {

class Device final : public RMObject<IDirect3DRMDevice3> {
 public:
  // On `surface` of `directDraw`; `kind` null for the RGB device.
  static HRESULT CreateOnSurface(const GUID* kind, IDirectDraw* directDraw, IDirectDrawSurface* surface,
                                 Device** device);
  // On a surface of its own, shown through `clipper`'s window.
  static HRESULT CreateOnClipper(IDirectDrawClipper* clipper, const GUID* kind, int width, int height,
                                 Device** device);

  HRESULT Update() override;
  HRESULT SetBufferCount(DWORD count) override;
  DWORD GetBufferCount() override { return bufferCount_; }
  HRESULT SetDither(BOOL dither) override;
  BOOL GetDither() override { return dither_; }
  HRESULT SetShades(DWORD shades) override;
  DWORD GetShades() override { return shades_; }
  HRESULT SetQuality(D3DRMRENDERQUALITY quality) override;
  D3DRMRENDERQUALITY GetQuality() override { return quality_; }
  HRESULT SetTextureQuality(D3DRMTEXTUREQUALITY quality) override;
  D3DRMTEXTUREQUALITY GetTextureQuality() override { return textureQuality_; }
  DWORD GetWidth() override { return width_; }
  DWORD GetHeight() override { return height_; }
  DWORD GetTrianglesDrawn() override { return trianglesDrawn_; }
  D3DCOLORMODEL GetColorModel() override { return D3DCOLOR_RGB; }
  HRESULT SetRenderMode(DWORD flags) override;
  DWORD GetRenderMode() override { return renderMode_; }
  HRESULT GetDirect3DDevice(IDirect3DDevice** device) override;
  HRESULT GetDirect3DDevice2(IDirect3DDevice2** device) override;

  // ---- For viewports ----
  IDirect3DDevice3* Direct3DDevice() const { return device_.get(); }
  IDirect3D3* Direct3D() const { return direct3D_.get(); }
  bool HasZBuffer() const { return hasZBuffer_; }
  DeviceTextures& Textures() { return *textures_; }
  void CountTriangles(DWORD count) { trianglesDrawn_ += count; }
  // The part of the device the next Update shows (clipper devices).
  void AddDirty(const RECT& area);

  static Device* From(IDirect3DRMDevice3* device) { return dynamic_cast<Device*>(device); }

 protected:
  void* FindInterface(REFIID iid) override;
  const char* ClassName() const override { return "Device"; }
  IDirect3DRMObject* ObjectInterface() override { return this; }

 private:
  Device() = default;
  HRESULT Attach(const GUID* kind, IDirectDraw4* directDraw, IDirectDrawSurface4* target);

  ComPtr<IDirectDraw4> directDraw_;
  ComPtr<IDirectDrawSurface4> target_;
  ComPtr<IDirect3D3> direct3D_;
  ComPtr<IDirect3DDevice3> device_;
  std::unique_ptr<DeviceTextures> textures_;
  bool hasZBuffer_ = false;
  DWORD width_ = 0;
  DWORD height_ = 0;

  // A device on a clipper shows its surface in the clipper's window.
  ComPtr<IDirectDrawClipper> clipper_;
  ComPtr<IDirectDrawSurface4> primary_;
  RECT dirty_{0, 0, 0, 0};

  D3DRMRENDERQUALITY quality_ = D3DRMRENDER_GOURAUD;
  D3DRMTEXTUREQUALITY textureQuality_ = D3DRMTEXTURE_NEAREST;
  DWORD shades_ = 32;
  BOOL dither_ = FALSE;
  DWORD renderMode_ = 0;
  DWORD bufferCount_ = 1;
  DWORD trianglesDrawn_ = 0;
};

}  // namespace d3drm
