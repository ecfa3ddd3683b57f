/*
 * Wraps an application callback and its argument as a visual, so that Call can pass a reason, the
 * device and the viewport on to it.
 */
#include "user_visual.h"

#include <new>

namespace d3drm {

UserVisual* UserVisual::Create(D3DRMUSERVISUALCALLBACK callback, void* argument) {
  return new (std::nothrow) UserVisual(callback, argument);
}

void* UserVisual::FindInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IDirect3DRMObject || iid == IID_IDirect3DRMVisual ||
      iid == IID_IDirect3DRMUserVisual)
    return static_cast<IDirect3DRMUserVisual*>(this);
  return nullptr;
}

HRESULT UserVisual::Init(D3DRMUSERVISUALCALLBACK callback, void* argument) {
  // A null callback is refused before anything is stored, so a failed Init keeps the previous
  // pair.
  if (callback == nullptr) return D3DRMERR_BADVALUE;
  callback_ = callback;
  argument_ = argument;
  return D3DRM_OK;
}

int UserVisual::Call(D3DRMUSERVISUALREASON reason, IDirect3DRMDevice3* device, IDirect3DRMViewport2* viewport) {
  // Create stores its callback unchecked, so it may be null here.
  if (callback_ == nullptr) return 0;
  return callback_(this, argument_, reason, device, viewport);
}

}  // namespace d3drm
