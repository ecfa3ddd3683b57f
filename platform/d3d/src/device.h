// A Direct3D device on a render surface: one object that answers
// IDirect3DDevice, IDirect3DDevice2 and IDirect3DDevice3.
//
// It holds its render target and the z-buffer attached to it when it was
// made, the Direct3D object that made it, the viewports added to it, its
// render and light states and transforms, and a rasteriser. Every method
// takes the device's lock, so a device may be shared between threads,
// though it draws one call at a time.
#pragma once

#include "com.h"
#include "device_kind.h"
#include "device_states.h"
#include "target_lock.h"

#include <d3d/d3d_interfaces.h>
#include <raster/renderer.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace d3d {

class Viewport;

class Device final : public IDirect3DDevice, public IDirect3DDevice2, public IDirect3DDevice3 {
 public:
  // Checks `target` and its z-buffer for a device of `kind` and makes the
  // device (see IDirect3D3::CreateDevice).
  static HRESULT Create(IDirect3D3* direct3D, IDirectDraw4* directDraw, DeviceKind kind,
                        IDirectDrawSurface4* target, IDirect3DDevice3** created);

  // Our object behind an interface pointer, or null.
  static Device* From(IDirect3DDevice2* object);
  static Device* From(IDirect3DDevice3* object);

  DeviceKind Kind() const { return kind_; }
  bool TryAddRef() { return references_.TryAdd(); }

  // For viewports: fills `rects` (all of `area` when there are none), cut to
  // `area` and the target, with `color` and/or the depth `z`.
  HRESULT ClearArea(const RECT& area, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z);

  // ---- IUnknown ------------------------------------------------------------------
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // ---- Both generations ---------------------------------------------------------------
  HRESULT GetCaps(LPD3DDEVICEDESC hardware, LPD3DDEVICEDESC software) override;
  HRESULT AddViewport(LPDIRECT3DVIEWPORT viewport) override;
  HRESULT DeleteViewport(LPDIRECT3DVIEWPORT viewport) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT SetCurrentViewport(LPDIRECT3DVIEWPORT viewport) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) override;
  HRESULT SetLightState(D3DLIGHTSTATETYPE state, DWORD value) override;
  HRESULT GetLightState(D3DLIGHTSTATETYPE state, LPDWORD value) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) override;
  HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) override;

  // ---- IDirect3DDevice2 -------------------------------------------------------------------
  HRESULT EnumTextureFormats(LPD3DENUMTEXTUREFORMATSCALLBACK callback, LPVOID context) override;
  HRESULT GetCurrentViewport(LPDIRECT3DVIEWPORT2* viewport) override;
  HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE* surface) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, LPVOID vertices, DWORD vertexCount,
                        DWORD flags) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, LPVOID vertices,
                               DWORD vertexCount, LPWORD indices, DWORD indexCount, DWORD flags) override;

  // ---- IDirect3DDevice3 -----------------------------------------------------------------------
  HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) override;
  HRESULT GetDirect3D(LPDIRECT3D3* direct3D) override;
  HRESULT GetCurrentViewport(LPDIRECT3DVIEWPORT3* viewport) override;
  HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE4* surface) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexType, LPVOID vertices, DWORD vertexCount,
                        DWORD flags) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD vertexType, LPVOID vertices, DWORD vertexCount,
                               LPWORD indices, DWORD indexCount, DWORD flags) override;
  HRESULT SetTexture(DWORD stage, LPDIRECT3DTEXTURE2 texture) override;
  HRESULT GetTexture(DWORD stage, LPDIRECT3DTEXTURE2* texture) override;

 private:
  struct DrawCall;

  Device(IDirect3D3* direct3D, DeviceKind kind, DeviceFormats formats, IDirectDrawSurface4* target,
         IDirectDrawSurface4* zBuffer);
  ~Device();

  raster::Matrix* TransformFor(DWORD state);
  HRESULT Draw(const DrawCall& call);
  // Sets everything but the targets and the texture on the rasteriser.
  void ConfigureRenderer(const D3DVIEWPORT2& viewport, const std::vector<raster::Light>& lights, bool lit,
                         bool depth);
  HRESULT BindTexture(std::shared_ptr<const raster::Texture>* keep);

  RefCount references_;
  Ref<IDirect3D3> direct3D_;
  const DeviceKind kind_;
  const DeviceFormats formats_;  // as offered when the device was made
  Ref<IDirectDrawSurface4> target_;
  Ref<IDirectDrawSurface4> zBuffer_;  // may be empty

  std::mutex mutex_;
  DeviceStates states_;
  raster::Matrix world_, view_, projection_;
  std::vector<Viewport*> viewports_;  // a reference each
  Viewport* current_ = nullptr;       // one of viewports_
  bool inScene_ = false;
  std::uint64_t sceneStamp_ = 0;
  PaletteLookup palettes_;
  raster::Renderer renderer_;
};

}  // namespace d3d
