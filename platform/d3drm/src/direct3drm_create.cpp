/*
 * Hands the caller a new retained-mode object, or null with E_OUTOFMEMORY when none is made.
 */
#include <d3drm/d3drm.h>

#include "retained_mode.h"

HRESULT Direct3DRMCreate(LPDIRECT3DRM* object) {
  if (object == nullptr) return E_POINTER;
  d3drm::RetainedMode* created = d3drm::RetainedMode::Create();
  *object = created;  // the IDirect3DRM base, or null
  return created != nullptr ? S_OK : E_OUTOFMEMORY;
}
