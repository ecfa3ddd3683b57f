/*
 * Keeps one light record under a mutex and translates it for the rasteriser. SetLight checks
 * either record size and stores it as a D3DLIGHT2, GetLight copies back as much as the caller's
 * record holds, and ToRaster turns the stored data into a raster::Light. The same mutex guards the
 * viewport mark that JoinViewport and LeaveViewport use to keep a light in one place.
 */
#include "light.h"

#include <cstring>

namespace d3d {
namespace {

raster::ColorF ColorOf(const D3DCOLORVALUE& c) { return {c.r, c.g, c.b, c.a}; }
raster::Vec3 VectorOf(const D3DVECTOR& v) { return {v.x, v.y, v.z}; }

raster::LightType TypeOf(D3DLIGHTTYPE type) {
  switch (type) {
    case D3DLIGHT_POINT: return raster::LightType::Point;
    case D3DLIGHT_SPOT: return raster::LightType::Spot;
    case D3DLIGHT_PARALLELPOINT: return raster::LightType::ParallelPoint;
    // SetLight admits types from D3DLIGHT_POINT to D3DLIGHT_PARALLELPOINT, so for stored data this
    // case is D3DLIGHT_DIRECTIONAL.
    default: return raster::LightType::Directional;
  }
}

}  // namespace

Light* Light::From(IDirect3DLight* object) { return dynamic_cast<Light*>(object); }

HRESULT Light::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IUnknown || iid == IID_IDirect3DLight) {
    *object = static_cast<IDirect3DLight*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG Light::AddRef() { return references_.Add(); }

ULONG Light::Release() {
  const ULONG left = references_.Drop();
  if (left == 0) delete this;
  return left;
}

HRESULT Light::SetLight(LPD3DLIGHT light) {
  if (light == nullptr || (light->dwSize != sizeof(D3DLIGHT) && light->dwSize != sizeof(D3DLIGHT2)))
    return DDERR_INVALIDPARAMS;
  if (light->dltType < D3DLIGHT_POINT || light->dltType > D3DLIGHT_PARALLELPOINT) return DDERR_INVALIDPARAMS;
  // The record starts zeroed because a D3DLIGHT is shorter and the copy below leaves the tail
  // untouched.
  D3DLIGHT2 data{};
  std::memcpy(&data, light, light->dwSize);
  // A D3DLIGHT has no flags, so without this ToRaster would treat it as switched off.
  if (light->dwSize == sizeof(D3DLIGHT)) data.dwFlags = D3DLIGHT_ACTIVE;
  data.dwSize = sizeof(D3DLIGHT2);
  std::lock_guard lock(mutex_);
  data_ = data;
  set_ = true;
  return D3D_OK;
}

HRESULT Light::GetLight(LPD3DLIGHT light) {
  if (light == nullptr || (light->dwSize != sizeof(D3DLIGHT) && light->dwSize != sizeof(D3DLIGHT2)))
    return DDERR_INVALIDPARAMS;
  // The copy overwrites dwSize with the stored sizeof(D3DLIGHT2), so the caller's own size is
  // saved here and put back afterwards.
  const DWORD size = light->dwSize;
  std::lock_guard lock(mutex_);
  std::memcpy(light, &data_, size);
  light->dwSize = size;
  return D3D_OK;
}

bool Light::ToRaster(raster::Light* out) const {
  std::lock_guard lock(mutex_);
  if (!set_ || !(data_.dwFlags & D3DLIGHT_ACTIVE)) return false;
  raster::Light light;
  light.type = TypeOf(data_.dltType);
  light.diffuse = ColorOf(data_.dcvColor);
  // The record has a single colour, which serves as specular too unless the flag turns highlights
  // off.
  light.specular = (data_.dwFlags & D3DLIGHT_NO_SPECULAR) ? raster::ColorF{0, 0, 0, 1} : light.diffuse;
  light.ambient = {0, 0, 0, 1};
  light.position = VectorOf(data_.dvPosition);
  light.direction = VectorOf(data_.dvDirection);
  light.range = data_.dvRange;
  light.falloff = data_.dvFalloff;
  light.attenuation0 = data_.dvAttenuation0;
  light.attenuation1 = data_.dvAttenuation1;
  light.attenuation2 = data_.dvAttenuation2;
  // All three zero would divide by zero: such a light is not attenuated.
  if (light.attenuation0 == 0 && light.attenuation1 == 0 && light.attenuation2 == 0) light.attenuation0 = 1;
  light.theta = data_.dvTheta;
  light.phi = data_.dvPhi;
  *out = light;
  return true;
}

bool Light::JoinViewport(const void* owner) {
  std::lock_guard lock(mutex_);
  // This refuses a second join even from the same owner; the pointer is compared but never
  // followed.
  if (viewport_ != nullptr) return false;
  viewport_ = owner;
  return true;
}

void Light::LeaveViewport(const void* owner) {
  std::lock_guard lock(mutex_);
  if (viewport_ == owner) viewport_ = nullptr;
}

}  // namespace d3d
