/*
 * Ties a C++ object to a Direct3D retained-mode user visual. The constructor registers CallBack
 * with the object's own address, and during a render CallBack turns that address back into the
 * object and forwards to its virtual methods. The object also remembers the one frame that holds
 * it, so that it can be taken out again.
 */
#include "user_visual.h"

#include "d3d_texture.h"
#include "material.h"

#include <support/d3drm_bringup.h>
#include <support/sc_debug.h>

#include <utility>

Visual::Visual() {
  IDirect3DRM3* d3drm = GetD3DRM3();
  if (d3drm == nullptr) {
    dprintf(1, "Visual::Visual()-lpD3DRM3=NULL");
    return;
  }
  if (FAILED(d3drm->CreateUserVisual(CallBack, this, &lpUserVisual))) lpUserVisual = nullptr;
}

Visual::~Visual() {
  if (lpUserVisual != nullptr) {
    // Must come before the pointer is cleared, because DetachFromFrame skips DeleteVisual when
    // there is no user visual.
    DetachFromFrame();
    std::exchange(lpUserVisual, nullptr)->Release();
  }
  pFrame = nullptr;
  bVisible = 0;
}

bool Visual::Draw(IDirect3DRMDevice3*, IDirect3DRMViewport2*) { return true; }

void Visual::AttachToFrame(IDirect3DRMFrame3* frame) {
  // Attaching to the same frame again changes nothing, so the visual is not added twice.
  if (frame == pFrame) return;
  DetachFromFrame();
  if (frame == nullptr || lpUserVisual == nullptr) return;
  pFrame = frame;
  pFrame->AddVisual(lpUserVisual);
}

void Visual::DetachFromFrame() {
  if (pFrame != nullptr && lpUserVisual != nullptr) pFrame->DeleteVisual(lpUserVisual);
  pFrame = nullptr;
}

int Visual::CallBack(IDirect3DRMUserVisual*, void* argument, D3DRMUSERVISUALREASON reason,
                     IDirect3DRMDevice3* device, IDirect3DRMViewport2* viewport) {
  auto* visual = static_cast<Visual*>(argument);
  switch (reason) {
    // A zero answer keeps the visual from being drawn in this render.
    case D3DRMUSERVISUAL_CANSEE: return visual->CanSee();
    case D3DRMUSERVISUAL_RENDER: visual->Draw(device, viewport); return 0;
    default: return 0;
  }
}

int Visual::AdjustHandleForDevice(IDirect3DDevice3* device) {
  // Stops at the first zero: the materials are not walked when the textures already failed.
  return D3DTexture::AdjustHandleForDevice(device) && Material::AdjustHandleForDevice(device);
}
