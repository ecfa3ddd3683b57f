// The user visual behind IDirect3DRMUserVisual: a callback and its argument.
#pragma once

#include <d3drm/d3drm_user_visual.h>

#include "rm_object.h"

namespace d3drm {

class UserVisual final : public RMObject<IDirect3DRMUserVisual> {
 public:
  static UserVisual* Create(D3DRMUSERVISUALCALLBACK callback, void* argument);

  HRESULT Init(D3DRMUSERVISUALCALLBACK callback, void* argument) override;

  // The callback's answer to `reason`; 0 when there is no callback.
  int Call(D3DRMUSERVISUALREASON reason, IDirect3DRMDevice3* device, IDirect3DRMViewport2* viewport);

 protected:
  void* FindInterface(REFIID iid) override;
  const char* ClassName() const override { return "UserVisual"; }
  IDirect3DRMObject* ObjectInterface() override { return this; }

 private:
  UserVisual(D3DRMUSERVISUALCALLBACK callback, void* argument) : callback_(callback), argument_(argument) {}

  D3DRMUSERVISUALCALLBACK callback_;
  void* argument_;
};

}  // namespace d3drm
