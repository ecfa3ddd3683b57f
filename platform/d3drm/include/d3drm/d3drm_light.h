// IDirect3DRMLight: a light that shines from the frames it is added to.
//
// Point and spot lights stand at their frame's origin; spot, directional and
// parallel-point lights shine along their frame's z axis (a parallel-point
// light along the line from its frame to each lit object instead). Ambient
// lights light everything evenly. Point and spot lights fade with distance
// d as 1 / (constant + linear * d + quadratic * d^2) and reach `range` units.
// A spot light is full inside its umbra cone and fades out to its penumbra
// cone (both full cone angles in radians, the penumbra the wider).
#pragma once

#include <d3drm/d3drm_object.h>

struct IDirect3DRMLight : IDirect3DRMObject {
  virtual HRESULT SetType(D3DRMLIGHTTYPE type) = 0;
  virtual HRESULT SetColor(D3DCOLOR color) = 0;
  virtual HRESULT SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) = 0;
  virtual HRESULT SetRange(D3DVALUE range) = 0;
  virtual HRESULT SetUmbra(D3DVALUE angle) = 0;
  virtual HRESULT SetPenumbra(D3DVALUE angle) = 0;
  virtual HRESULT SetConstantAttenuation(D3DVALUE factor) = 0;
  virtual HRESULT SetLinearAttenuation(D3DVALUE factor) = 0;
  virtual HRESULT SetQuadraticAttenuation(D3DVALUE factor) = 0;
  virtual D3DVALUE GetRange() = 0;
  virtual D3DVALUE GetUmbra() = 0;
  virtual D3DVALUE GetPenumbra() = 0;
  virtual D3DVALUE GetConstantAttenuation() = 0;
  virtual D3DVALUE GetLinearAttenuation() = 0;
  virtual D3DVALUE GetQuadraticAttenuation() = 0;
  virtual D3DCOLOR GetColor() = 0;
  virtual D3DRMLIGHTTYPE GetType() = 0;

 protected:
  ~IDirect3DRMLight() = default;
};

using LPDIRECT3DRMLIGHT = IDirect3DRMLight*;

inline constexpr IID IID_IDirect3DRMLight = {0xeb16cb08, 0xd271, 0x11ce, {0xac, 0x48, 0x00, 0x00, 0xc0, 0x38, 0x25, 0xa1}};
