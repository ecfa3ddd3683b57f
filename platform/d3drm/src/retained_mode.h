// The retained-mode object behind IDirect3DRM and IDirect3DRM3.
#pragma once

#include <d3drm/d3drm.h>

#include "texture.h"

#include <atomic>

namespace d3drm {

// One COM-style object with two interfaces. Both bases declare the IUnknown
// methods and the methods the two versions share; the overriders below serve
// both, so the two interfaces share one reference count. The object deletes
// itself at its last Release.
class RetainedMode final : public IDirect3DRM, public IDirect3DRM3 {
 public:
  // A new object holding one reference, or null when out of memory.
  static RetainedMode* Create();

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT CreateFrame(IDirect3DRMFrame3* parent, IDirect3DRMFrame3** frame) override;
  HRESULT CreateMeshBuilder(IDirect3DRMMeshBuilder3** builder) override;
  HRESULT CreateProgressiveMesh(IDirect3DRMProgressiveMesh** mesh) override;
  HRESULT CreateTexture(LPD3DRMIMAGE image, IDirect3DRMTexture3** texture) override;
  HRESULT CreateLight(D3DRMLIGHTTYPE type, D3DCOLOR color, IDirect3DRMLight** light) override;
  HRESULT CreateLightRGB(D3DRMLIGHTTYPE type, D3DVALUE red, D3DVALUE green, D3DVALUE blue,
                         IDirect3DRMLight** light) override;
  HRESULT CreateMaterial(D3DVALUE power, IDirect3DRMMaterial2** material) override;
  HRESULT CreateDeviceFromSurface(LPGUID guid, IDirectDraw* directDraw, IDirectDrawSurface* surface, DWORD flags,
                                  IDirect3DRMDevice3** device) override;
  HRESULT CreateDeviceFromClipper(IDirectDrawClipper* clipper, LPGUID guid, int width, int height,
                                  IDirect3DRMDevice3** device) override;
  HRESULT CreateViewport(IDirect3DRMDevice3* device, IDirect3DRMFrame3* camera, DWORD x, DWORD y, DWORD width,
                         DWORD height, IDirect3DRMViewport2** viewport) override;
  HRESULT CreateUserVisual(D3DRMUSERVISUALCALLBACK callback, void* argument,
                           IDirect3DRMUserVisual** visual) override;
  HRESULT LoadTexture(LPCSTR fileName, IDirect3DRMTexture3** texture) override;
  HRESULT SetDefaultTextureColors(DWORD colors) override;
  HRESULT SetDefaultTextureShades(DWORD shades) override;
  HRESULT LoadTextureFromResource(HMODULE module, LPCSTR name, LPCSTR type, IDirect3DRMTexture3** texture) override;

 private:
  RetainedMode() = default;
  ~RetainedMode() = default;

  std::atomic<ULONG> references_{1};
  TextureDefaults textureDefaults_;
};

}  // namespace d3drm
