// IDirect3DRMMaterial2: how a surface reflects light beyond its colour.
//
// A face's colour is its diffuse and ambient reflectance; the material adds
// a specular highlight (colour and exponent `power`), an emissive colour
// that shines without any light and, when set, an ambient reflectance of its
// own in place of the face colour. A new material has the power it was made
// with, black specular and emissive colours, and no ambient colour of its
// own (GetAmbient gives the white that then stands for "the face colour").
#pragma once

#include <d3drm/d3drm_object.h>

struct IDirect3DRMMaterial2 : IDirect3DRMObject {
  virtual HRESULT SetPower(D3DVALUE power) = 0;
  virtual HRESULT SetSpecular(D3DVALUE red, D3DVALUE green, D3DVALUE blue) = 0;
  virtual HRESULT SetEmissive(D3DVALUE red, D3DVALUE green, D3DVALUE blue) = 0;
  virtual D3DVALUE GetPower() = 0;
  virtual HRESULT GetSpecular(LPD3DVALUE red, LPD3DVALUE green, LPD3DVALUE blue) = 0;
  virtual HRESULT GetEmissive(LPD3DVALUE red, LPD3DVALUE green, LPD3DVALUE blue) = 0;
  virtual HRESULT GetAmbient(LPD3DVALUE red, LPD3DVALUE green, LPD3DVALUE blue) = 0;
  virtual HRESULT SetAmbient(D3DVALUE red, D3DVALUE green, D3DVALUE blue) = 0;

 protected:
  ~IDirect3DRMMaterial2() = default;
};

using LPDIRECT3DRMMATERIAL2 = IDirect3DRMMaterial2*;

inline constexpr IID IID_IDirect3DRMMaterial2 = {0xff6b7f75, 0xa40e, 0x11d1, {0x91, 0xf9, 0x00, 0x00, 0xf8, 0x75, 0x8e, 0x66}};
