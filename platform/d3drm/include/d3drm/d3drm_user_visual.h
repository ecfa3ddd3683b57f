// IDirect3DRMUserVisual: a visual that draws itself.
//
// While a viewport renders a frame that holds the user visual, it first asks
// the callback whether the visual can be seen (D3DRMUSERVISUAL_CANSEE; a
// non-zero answer means yes) and only then lets it draw
// (D3DRMUSERVISUAL_RENDER) with the retained-mode device and viewport, whose
// immediate-mode device and viewport it may draw with directly. The
// callback receives the device and viewport as the versions this library
// implements, IDirect3DRMDevice3 and IDirect3DRMViewport2.
#pragma once

#include <d3drm/d3drm_object.h>

using D3DRMUSERVISUALCALLBACK = int (*)(IDirect3DRMUserVisual* visual, void* argument,
                                        D3DRMUSERVISUALREASON reason, IDirect3DRMDevice3* device,
                                        IDirect3DRMViewport2* viewport);

struct IDirect3DRMUserVisual : IDirect3DRMVisual {
  // Replaces the callback and its argument.
  virtual HRESULT Init(D3DRMUSERVISUALCALLBACK callback, void* argument) = 0;

 protected:
  ~IDirect3DRMUserVisual() = default;
};

using LPDIRECT3DRMUSERVISUAL = IDirect3DRMUserVisual*;

inline constexpr IID IID_IDirect3DRMUserVisual = {0x59163de0, 0x6d43, 0x11cf, {0xac, 0x4a, 0x00, 0x00, 0xc0, 0x38, 0x25, 0xa1}};
