// IDirect3DMaterial3: a material record and the handle that selects it.
#pragma once

#include "com.h"

#include <d3d/d3d_interfaces.h>
#include <raster/light.h>

#include <mutex>

namespace d3d {

class Material final : public IDirect3DMaterial3 {
 public:
  Material();
  Material(const Material&) = delete;
  Material& operator=(const Material&) = delete;

  // The material a handle selects, with a reference; null for 0 or a
  // handle whose material is gone.
  static Material* Acquire(D3DMATERIALHANDLE handle);

  D3DMATERIAL Data() const;
  raster::Material ToRaster() const;
  bool TryAddRef() { return references_.TryAdd(); }

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT SetMaterial(LPD3DMATERIAL material) override;
  HRESULT GetMaterial(LPD3DMATERIAL material) override;
  HRESULT GetHandle(LPDIRECT3DDEVICE3 device, LPD3DMATERIALHANDLE handle) override;

 private:
  ~Material();

  RefCount references_;
  const D3DMATERIALHANDLE handle_;
  mutable std::mutex mutex_;
  D3DMATERIAL data_{};
};

}  // namespace d3d
