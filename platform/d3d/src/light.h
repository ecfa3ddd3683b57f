// IDirect3DLight: one light, lighting what a viewport draws once it is
// added to that viewport.
#pragma once

#include "com.h"

#include <d3d/d3d_interfaces.h>
#include <raster/light.h>

#include <mutex>

namespace d3d {

class Light final : public IDirect3DLight {
 public:
  Light() = default;
  Light(const Light&) = delete;
  Light& operator=(const Light&) = delete;

  static Light* From(IDirect3DLight* object);

  // The light as the rasteriser takes it; false while it has no data or is
  // switched off (a D3DLIGHT2 without D3DLIGHT_ACTIVE).
  bool ToRaster(raster::Light* out) const;

  // A light belongs to one viewport at a time; `owner` only identifies it.
  bool JoinViewport(const void* owner);
  void LeaveViewport(const void* owner);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT SetLight(LPD3DLIGHT light) override;
  HRESULT GetLight(LPD3DLIGHT light) override;

 private:
  ~Light() = default;

  RefCount references_;
  mutable std::mutex mutex_;
  D3DLIGHT2 data_{};  // a D3DLIGHT is kept as a D3DLIGHT2 that is active
  bool set_ = false;
  const void* viewport_ = nullptr;
};

}  // namespace d3d
