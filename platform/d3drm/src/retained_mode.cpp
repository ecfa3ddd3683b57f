#include "retained_mode.h"

#include <new>

namespace d3drm {
namespace {

// 00000000-0000-0000-c000-000000000046, the identifier every COM-style
// object answers to.
constexpr IID kIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

}  // namespace

RetainedMode* RetainedMode::Create() { return new (std::nothrow) RetainedMode(); }

HRESULT RetainedMode::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (riid == IID_IDirect3DRM || riid == kIUnknown) {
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
