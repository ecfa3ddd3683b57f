#include "retained_mode.h"

#include <new>

namespace d3drm {
RetainedMode* RetainedMode::Create() { return new (std::nothrow) RetainedMode(); }

HRESULT RetainedMode::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (riid == IID_IDirect3DRM || riid == IID_IUnknown) {
    *object = static_cast<IDirect3DRM*>(this);
  } else if (riid == IID_IDirect3DRM3) {
    *object = static_cast<IDirect3DRM3*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG RetainedMode::AddRef() { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG RetainedMode::Release() {
  const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

}  // namespace d3drm
