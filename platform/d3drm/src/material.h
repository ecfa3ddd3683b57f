// The material object behind IDirect3DRMMaterial2.
#pragma once

#include <d3drm/d3drm_material.h>

#include "geometry.h"
#include "rm_object.h"

#include <optional>

namespace d3drm {

class Material final : public RMObject<IDirect3DRMMaterial2> {
 public:
  static Material* Create(D3DVALUE power);

  HRESULT SetPower(D3DVALUE power) override;
  HRESULT SetSpecular(D3DVALUE red, D3DVALUE green, D3DVALUE blue) override;
  HRESULT SetEmissive(D3DVALUE red, D3DVALUE green, D3DVALUE blue) override;
  D3DVALUE GetPower() override { return power_; }
  HRESULT GetSpecular(LPD3DVALUE red, LPD3DVALUE green, LPD3DVALUE blue) override;
  HRESULT GetEmissive(LPD3DVALUE red, LPD3DVALUE green, LPD3DVALUE blue) override;
  HRESULT GetAmbient(LPD3DVALUE red, LPD3DVALUE green, LPD3DVALUE blue) override;
  HRESULT SetAmbient(D3DVALUE red, D3DVALUE green, D3DVALUE blue) override;

  // These accessors serve code inside the library, such as the mesh builder's Save, which reads
  // the values directly rather than through output pointers and result codes.
  float Power() const { return power_; }
  Vec3 Specular() const { return specular_; }
  Vec3 Emissive() const { return emissive_; }
  // The material's own ambient reflectance, when it was given one.
  const std::optional<Vec3>& Ambient() const { return ambient_; }

 protected:
  void* FindInterface(REFIID iid) override;
  const char* ClassName() const override { return "Material"; }
  IDirect3DRMObject* ObjectInterface() override { return this; }

 private:
  // Sets the power alone; ambient_ starts empty.
  explicit Material(D3DVALUE power) : power_(power) {}

  float power_;
  Vec3 specular_;
  Vec3 emissive_;
  // Empty until SetAmbient is called, which keeps "never set" distinct from black. GetAmbient
  // hides that difference behind white, so code that has to know it must use Ambient().
  std::optional<Vec3> ambient_;
};

}  // namespace d3drm
