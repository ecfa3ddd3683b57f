/*
 * Holds a material record and keeps it reachable through a process-wide handle. The constructor
 * enters the object in a shared table and the destructor takes it out, so the handle stays the
 * same for the object's whole life. Readers go through Data, which copies the record under the
 * mutex that SetMaterial also takes.
 */
#include "material.h"

#include "device.h"
#include "handle_table.h"

namespace d3d {
namespace {

HandleTable<Material>& Materials() {
  // The table is never deleted, so a material destroyed during program exit can still remove its
  // handle.
  static auto* table = new HandleTable<Material>;
  return *table;
}

raster::ColorF ColorOf(const D3DCOLORVALUE& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

Material::Material() : handle_(Materials().Add(this)) { data_.dwSize = sizeof(D3DMATERIAL); }

// Until this runs, Acquire can still find an object whose count has reached zero; TryAddRef then
// refuses it, and Remove waits for the table's mutex while that happens.
Material::~Material() { Materials().Remove(handle_); }

Material* Material::Acquire(D3DMATERIALHANDLE handle) {
  return handle == 0 ? nullptr : Materials().Acquire(handle);
}

D3DMATERIAL Material::Data() const {
  std::lock_guard lock(mutex_);
  return data_;
}

raster::Material Material::ToRaster() const {
  // Converting from one copy keeps the colours and power from the same SetMaterial call.
  const D3DMATERIAL data = Data();
  raster::Material m;
  m.diffuse = ColorOf(data.diffuse);
  m.ambient = ColorOf(data.ambient);
  m.specular = ColorOf(data.specular);
  m.emissive = ColorOf(data.emissive);
  m.power = data.power;
  return m;
}

HRESULT Material::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IUnknown || iid == IID_IDirect3DMaterial3) {
    *object = static_cast<IDirect3DMaterial3*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG Material::AddRef() { return references_.Add(); }

ULONG Material::Release() {
  const ULONG left = references_.Drop();
  if (left == 0) delete this;
  return left;
}

HRESULT Material::SetMaterial(LPD3DMATERIAL material) {
  if (material == nullptr || material->dwSize != sizeof(D3DMATERIAL)) return DDERR_INVALIDPARAMS;
  std::lock_guard lock(mutex_);
  data_ = *material;
  return D3D_OK;
}

HRESULT Material::GetMaterial(LPD3DMATERIAL material) {
  if (material == nullptr || material->dwSize != sizeof(D3DMATERIAL)) return DDERR_INVALIDPARAMS;
  std::lock_guard lock(mutex_);
  *material = data_;
  return D3D_OK;
}

HRESULT Material::GetHandle(LPDIRECT3DDEVICE3 device, LPD3DMATERIALHANDLE handle) {
  // The device is only checked to be one of ours; the handle does not depend on it.
  if (handle == nullptr || Device::From(device) == nullptr) return DDERR_INVALIDPARAMS;
  *handle = handle_;
  return D3D_OK;
}

}  // namespace d3d
