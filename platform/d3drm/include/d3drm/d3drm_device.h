// IDirect3DRMDevice3: where a retained-mode scene is drawn.
//
// A device stands on an immediate-mode device (GetDirect3DDevice,
// GetDirect3DDevice2) on a render surface with its z-buffer. Its quality is
// the best that rendering may use: each mesh is drawn with the lesser of its
// own quality and the device's, component by component (fill points <
// wireframe < solid, lights off < on, flat < Gouraud). The render mode says
// how transparent faces (a face colour or texels with alpha below 255) are
// drawn: blended or solid, sorted far to near after the opaque ones or in
// order. Everything a viewport renders is in the surface when Render
// returns; Update shows it (a device made on a clipper copies the surface
// into the clipper's window).
#pragma once

#include <d3d/d3d_interfaces.h>
#include <d3drm/d3drm_object.h>

struct IDirect3DRMDevice3 : IDirect3DRMObject {
  virtual HRESULT Update() = 0;
  // 1 for a device on one surface; kept for the caller's bookkeeping.
  virtual HRESULT SetBufferCount(DWORD count) = 0;
  virtual DWORD GetBufferCount() = 0;
  virtual HRESULT SetDither(BOOL dither) = 0;
  virtual BOOL GetDither() = 0;
  // Ramp shades of palette devices: kept and read back.
  virtual HRESULT SetShades(DWORD shades) = 0;
  virtual DWORD GetShades() = 0;
  virtual HRESULT SetQuality(D3DRMRENDERQUALITY quality) = 0;
  virtual D3DRMRENDERQUALITY GetQuality() = 0;
  virtual HRESULT SetTextureQuality(D3DRMTEXTUREQUALITY quality) = 0;
  virtual D3DRMTEXTUREQUALITY GetTextureQuality() = 0;
  virtual DWORD GetWidth() = 0;
  virtual DWORD GetHeight() = 0;
  // Triangles drawn since the device was made.
  virtual DWORD GetTrianglesDrawn() = 0;
  virtual D3DCOLORMODEL GetColorModel() = 0;
  // D3DRMRENDERMODE_* flags.
  virtual HRESULT SetRenderMode(DWORD flags) = 0;
  virtual DWORD GetRenderMode() = 0;
  // The immediate-mode device underneath, with a reference.
  virtual HRESULT GetDirect3DDevice(IDirect3DDevice** device) = 0;
  virtual HRESULT GetDirect3DDevice2(IDirect3DDevice2** device) = 0;

 protected:
  ~IDirect3DRMDevice3() = default;
};

using LPDIRECT3DRMDEVICE3 = IDirect3DRMDevice3*;

inline constexpr IID IID_IDirect3DRMDevice3 = {0x549f498b, 0xbfeb, 0x11d1, {0x8e, 0xd8, 0x00, 0xa0, 0xc9, 0x67, 0xa4, 0x82}};
