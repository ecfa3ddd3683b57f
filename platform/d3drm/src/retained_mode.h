// The retained-mode object behind IDirect3DRM and IDirect3DRM3.
#pragma once

#include <d3drm/d3drm.h>

#include <atomic>

namespace d3drm {

// One COM-style object with two interfaces. Both bases declare the IUnknown
// methods; the overriders below serve both, so the two interfaces share one
// reference count. The object deletes itself at its last Release.
class RetainedMode final : public IDirect3DRM, public IDirect3DRM3 {
 public:
  // A new object holding one reference, or null when out of memory.
  static RetainedMode* Create();

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

 private:
  RetainedMode() = default;
  ~RetainedMode() = default;

  std::atomic<ULONG> references_{1};
};

}  // namespace d3drm
