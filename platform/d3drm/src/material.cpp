/*
 * Creates materials and moves their power and colours in and out as separate floats. The setters
 * store what they are given, and the colour getters go through one helper that needs three valid
 * output pointers. Ambient differs from the other colours in that it may be absent.
 */
#include "material.h"

#include <new>

namespace d3drm {
namespace {

HRESULT Store(Vec3 color, LPD3DVALUE red, LPD3DVALUE green, LPD3DVALUE blue) {
  // Checked before the first write, so that a failed call leaves the caller's variables untouched.
  if (red == nullptr || green == nullptr || blue == nullptr) return D3DRMERR_BADVALUE;
  *red = color.x;
  *green = color.y;
  *blue = color.z;
  return D3DRM_OK;
}

}  // namespace

Material* Material::Create(D3DVALUE power) { return new (std::nothrow) Material(power); }

void* Material::FindInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IDirect3DRMObject || iid == IID_IDirect3DRMMaterial2)
    return static_cast<IDirect3DRMMaterial2*>(this);
  return nullptr;
}

HRESULT Material::SetPower(D3DVALUE power) {
  power_ = power;
  return D3DRM_OK;
}

HRESULT Material::SetSpecular(D3DVALUE red, D3DVALUE green, D3DVALUE blue) {
  specular_ = {red, green, blue};
  return D3DRM_OK;
}

HRESULT Material::SetEmissive(D3DVALUE red, D3DVALUE green, D3DVALUE blue) {
  emissive_ = {red, green, blue};
  return D3DRM_OK;
}

HRESULT Material::SetAmbient(D3DVALUE red, D3DVALUE green, D3DVALUE blue) {
  ambient_ = Vec3{red, green, blue};
  return D3DRM_OK;
}

HRESULT Material::GetSpecular(LPD3DVALUE red, LPD3DVALUE green, LPD3DVALUE blue) {
  return Store(specular_, red, green, blue);
}

HRESULT Material::GetEmissive(LPD3DVALUE red, LPD3DVALUE green, LPD3DVALUE blue) {
  return Store(emissive_, red, green, blue);
}

HRESULT Material::GetAmbient(LPD3DVALUE red, LPD3DVALUE green, LPD3DVALUE blue) {
  // A material without an ambient colour reports white, the same answer as one set to 1, 1, 1.
  return Store(ambient_.value_or(Vec3{1, 1, 1}), red, green, blue);
}

}  // namespace d3drm
