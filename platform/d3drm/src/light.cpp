/*
 * Builds light objects and changes their stored parameters. The light type, the range and the two
 * cone angles are checked before they are stored, so a rejected call leaves the light as it was.
 * The colour and the attenuation factors are stored as given, and nothing is derived from them
 * here.
 */
#include "light.h"

#include <d3drm/d3drm_math.h>

#include <new>

namespace d3drm {

bool Light::IsValidType(D3DRMLIGHTTYPE type) {
  return type >= D3DRMLIGHT_AMBIENT && type <= D3DRMLIGHT_PARALLELPOINT;
}

Light* Light::Create(D3DRMLIGHTTYPE type, D3DCOLOR color) {
  if (!IsValidType(type)) return nullptr;
  return new (std::nothrow) Light(type, color);
}

void* Light::FindInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IDirect3DRMObject || iid == IID_IDirect3DRMLight)
    return static_cast<IDirect3DRMLight*>(this);
  return nullptr;
}

HRESULT Light::SetType(D3DRMLIGHTTYPE type) {
  if (!IsValidType(type)) return D3DRMERR_BADVALUE;
  type_ = type;
  return D3DRM_OK;
}

HRESULT Light::SetColor(D3DCOLOR color) {
  color_ = color;
  return D3DRM_OK;
}

HRESULT Light::SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) {
  // Packs the three floats into one D3DCOLOR, so both colour setters end in the same field.
  return SetColor(D3DRMCreateColorRGB(red, green, blue));
}

HRESULT Light::SetRange(D3DVALUE range) {
  // Negated so that NaN, which fails every comparison, is refused together with negative values;
  // zero passes.
  if (!(range >= 0)) return D3DRMERR_BADVALUE;
  range_ = range;
  return D3DRM_OK;
}

HRESULT Light::SetUmbra(D3DVALUE angle) {
  if (!(angle >= 0)) return D3DRMERR_BADVALUE;
  umbra_ = angle;
  return D3DRM_OK;
}

HRESULT Light::SetPenumbra(D3DVALUE angle) {
  if (!(angle >= 0)) return D3DRMERR_BADVALUE;
  penumbra_ = angle;
  return D3DRM_OK;
}

HRESULT Light::SetConstantAttenuation(D3DVALUE factor) {
  attenuation_[0] = factor;
  return D3DRM_OK;
}

HRESULT Light::SetLinearAttenuation(D3DVALUE factor) {
  attenuation_[1] = factor;
  return D3DRM_OK;
}

HRESULT Light::SetQuadraticAttenuation(D3DVALUE factor) {
  attenuation_[2] = factor;
  return D3DRM_OK;
}

}  // namespace d3drm
