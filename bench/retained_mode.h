// The retained-mode object the d3drm benchmarks share, made once; null when
// it cannot be made.
#pragma once

#include <d3drm/d3drm.h>

inline IDirect3DRM3* TheRetainedMode() {
  static IDirect3DRM3* rm3 = [] {
    IDirect3DRM* rm = nullptr;
    IDirect3DRM3* result = nullptr;
    if (Direct3DRMCreate(&rm) == S_OK) {
      rm->QueryInterface(IID_IDirect3DRM3, reinterpret_cast<void**>(&result));
      rm->Release();
    }
    return result;
  }();
  return rm3;
}
