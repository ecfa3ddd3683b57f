// IDirect3DRMTexture3: an image that faces show, stretched over them by
// their vertices' texture coordinates (0, 0 the top-left corner of the image,
// 1, 1 the bottom-right).
//
// A texture made from a bitmap keeps the bitmap's pixels in its image
// (GetImage); a program may change them there and call Changed so that the
// next frame shows them. With decal transparency on, texels of the
// transparent colour are not drawn. The texture's name is the file it was
// loaded from, which a saved mesh records as its texture file name.
#pragma once

#include <d3drm/d3drm_object.h>

struct IDirect3DRMTexture3 : IDirect3DRMVisual {
  // The image's pixels or palette changed (both flags TRUE: everything).
  virtual HRESULT Changed(DWORD flags, DWORD rectangleCount, LPRECT rectangles) = 0;
  // Colours and shades are the ramp settings of palette devices; they are
  // kept and read back, and new textures take the object's defaults.
  virtual HRESULT SetColors(DWORD colors) = 0;
  virtual HRESULT SetShades(DWORD shades) = 0;
  virtual HRESULT SetDecalTransparency(BOOL transparent) = 0;
  virtual HRESULT SetDecalTransparentColor(D3DCOLOR color) = 0;
  // The texture's own image (not a copy), valid as long as the texture.
  virtual LPD3DRMIMAGE GetImage() = 0;
  virtual DWORD GetShades() = 0;
  virtual DWORD GetColors() = 0;
  virtual BOOL GetDecalTransparency() = 0;
  virtual D3DCOLOR GetDecalTransparentColor() = 0;

 protected:
  ~IDirect3DRMTexture3() = default;
};

using LPDIRECT3DRMTEXTURE3 = IDirect3DRMTexture3*;

// Changed's flags.
constexpr DWORD D3DRMTEXTURE_CHANGEDPIXELS = 0x1;
constexpr DWORD D3DRMTEXTURE_CHANGEDPALETTE = 0x2;

inline constexpr IID IID_IDirect3DRMTexture3 = {0xff6b7f73, 0xa40e, 0x11d1, {0x91, 0xf9, 0x00, 0x00, 0xf8, 0x75, 0x8e, 0x66}};
