// The light object behind IDirect3DRMLight.
#pragma once

#include <d3drm/d3drm_light.h>

#include "rm_object.h"

namespace d3drm {

// Holds plain parameters only: the setters write the private fields and the getters return them
// without conversion.
class Light final : public RMObject<IDirect3DRMLight> {
 public:
  // Null for a type outside the enumeration or when out of memory.
  static Light* Create(D3DRMLIGHTTYPE type, D3DCOLOR color);

  HRESULT SetType(D3DRMLIGHTTYPE type) override;
  HRESULT SetColor(D3DCOLOR color) override;
  HRESULT SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) override;
  HRESULT SetRange(D3DVALUE range) override;
  HRESULT SetUmbra(D3DVALUE angle) override;
  HRESULT SetPenumbra(D3DVALUE angle) override;
  HRESULT SetConstantAttenuation(D3DVALUE factor) override;
  HRESULT SetLinearAttenuation(D3DVALUE factor) override;
  HRESULT SetQuadraticAttenuation(D3DVALUE factor) override;
  D3DVALUE GetRange() override { return range_; }
  D3DVALUE GetUmbra() override { return umbra_; }
  D3DVALUE GetPenumbra() override { return penumbra_; }
  D3DVALUE GetConstantAttenuation() override { return attenuation_[0]; }
  D3DVALUE GetLinearAttenuation() override { return attenuation_[1]; }
  D3DVALUE GetQuadraticAttenuation() override { return attenuation_[2]; }
  D3DCOLOR GetColor() override { return color_; }
  D3DRMLIGHTTYPE GetType() override { return type_; }

  // A range test, which relies on the enumeration's values running without gaps from ambient to
  // parallel-point. Create and SetType share it, so type_ holds no value outside that range.
  static bool IsValidType(D3DRMLIGHTTYPE type);

 protected:
  void* FindInterface(REFIID iid) override;
  const char* ClassName() const override { return "Light"; }
  IDirect3DRMObject* ObjectInterface() override { return this; }

 private:
  // Private because it does not check the type; Create does that first.
  Light(D3DRMLIGHTTYPE type, D3DCOLOR color) : type_(type), color_(color) {}

  D3DRMLIGHTTYPE type_;
  D3DCOLOR color_;
  // The range, the angles and the factors below keep these starting values until their setters
  // succeed.
  D3DVALUE range_ = 256;
  D3DVALUE umbra_ = 0.4f;
  D3DVALUE penumbra_ = 0.5f;
  // Constant, linear and quadratic factor, in that order; the setters and getters address them by
  // these indices.
  D3DVALUE attenuation_[3] = {1, 0, 0};
};

}  // namespace d3drm
