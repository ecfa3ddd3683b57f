// A viewport: the rectangle of the render target that the clip volume maps
// to, the background that clears it, and the lights of what is drawn
// through it. One object answers IDirect3DViewport, IDirect3DViewport2 and
// IDirect3DViewport3.
#pragma once

#include "com.h"

#include <d3d/d3d_interfaces.h>
#include <raster/light.h>

#include <mutex>
#include <optional>
#include <vector>

namespace d3d {

class Device;
class Light;

class Viewport final : public IDirect3DViewport3 {
 public:
  Viewport() = default;
  Viewport(const Viewport&) = delete;
  Viewport& operator=(const Viewport&) = delete;

  static Viewport* From(IDirect3DViewport* object);

  // The viewport data in the second form, or nothing before any was set.
  std::optional<D3DVIEWPORT2> Data() const;
  // The lights that are on, in the order they were added.
  std::vector<raster::Light> ActiveLights() const;

  // A viewport is added to one device at a time (the device holds a
  // reference; the viewport only knows it).
  bool BindTo(Device* device);
  void UnbindFrom(Device* device);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetViewport(LPD3DVIEWPORT data) override;
  HRESULT SetViewport(LPD3DVIEWPORT data) override;
  HRESULT SetBackground(D3DMATERIALHANDLE material) override;
  HRESULT GetBackground(LPD3DMATERIALHANDLE material, LPBOOL valid) override;
  HRESULT Clear(DWORD count, LPD3DRECT rects, DWORD flags) override;
  HRESULT AddLight(LPDIRECT3DLIGHT light) override;
  HRESULT DeleteLight(LPDIRECT3DLIGHT light) override;
  HRESULT NextLight(LPDIRECT3DLIGHT reference, LPDIRECT3DLIGHT* light, DWORD flags) override;
  HRESULT GetViewport2(LPD3DVIEWPORT2 data) override;
  HRESULT SetViewport2(LPD3DVIEWPORT2 data) override;
  HRESULT Clear2(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD stencil) override;

 private:
  ~Viewport();
  // The background material's diffuse colour; black without one.
  D3DCOLOR BackgroundColor() const;
  HRESULT ClearThroughDevice(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z);

  RefCount references_;
  mutable std::mutex mutex_;
  std::optional<D3DVIEWPORT2> data_;
  std::optional<D3DVIEWPORT> firstForm_;  // as SetViewport gave it, to read it back exactly
  D3DMATERIALHANDLE background_ = 0;
  std::vector<Light*> lights_;  // a reference each
  Device* device_ = nullptr;
};

}  // namespace d3d
