// IDirect3DRMViewport2: a rectangle of a device that shows a scene from a
// camera frame.
//
// The camera looks along its frame's z axis with its y axis up. What it sees
// lies between the front and back planes (distances along that axis); at
// the front plane the view spans the plane's window: by default -field to
// field across, and with uniform scaling (the default) the same scale
// vertically, so the window's height follows the viewport's shape. With
// uniform scaling the plane's vertical values are scaled by the viewport's
// height over its width as well; without it they map exactly onto the
// viewport's height.
//
// Screen positions are pixels of the device with pixel centres at whole
// numbers: Transform gives a homogeneous point whose x / w and y / w are the
// pixel a world point is drawn at (w is its depth in front of the camera),
// and Pick(x, y) looks along the ray through the centre of that pixel.
#pragma once

#include <d3d/d3d_interfaces.h>
#include <d3drm/d3drm_frame.h>
#include <d3drm/d3drm_object.h>

struct IDirect3DRMViewport2 : IDirect3DRMObject {
  // D3DRMCLEAR_TARGET fills the viewport with the background of the
  // camera's scene, D3DRMCLEAR_ZBUFFER with the farthest depth.
  virtual HRESULT Clear(DWORD flags) = 0;
  // Draws every visual of `frame` and the frames below it, lit by the
  // lights and fogged by the fog of its scene.
  virtual HRESULT Render(IDirect3DRMFrame3* frame) = 0;
  virtual HRESULT SetFront(D3DVALUE front) = 0;
  virtual HRESULT SetBack(D3DVALUE back) = 0;
  // Also drops a plane set with SetPlane.
  virtual HRESULT SetField(D3DVALUE field) = 0;
  virtual HRESULT SetUniformScaling(BOOL uniform) = 0;
  virtual HRESULT SetCamera(IDirect3DRMFrame3* camera) = 0;
  virtual HRESULT SetProjection(D3DRMPROJECTIONTYPE type) = 0;
  virtual HRESULT Transform(LPD3DRMVECTOR4D destination, LPD3DVECTOR source) = 0;
  virtual HRESULT InverseTransform(LPD3DVECTOR destination, LPD3DRMVECTOR4D source) = 0;
  // Moves and resizes the viewport on its device; the plane stays.
  virtual HRESULT Configure(LONG x, LONG y, DWORD width, DWORD height) = 0;
  // The part of the device that the next Update must show.
  virtual HRESULT ForceUpdate(DWORD x1, DWORD y1, DWORD x2, DWORD y2) = 0;
  virtual HRESULT SetPlane(D3DVALUE left, D3DVALUE right, D3DVALUE bottom, D3DVALUE top) = 0;
  virtual HRESULT GetCamera(IDirect3DRMFrame3** camera) = 0;
  virtual HRESULT GetDevice(IDirect3DRMDevice3** device) = 0;
  virtual HRESULT GetPlane(LPD3DVALUE left, LPD3DVALUE right, LPD3DVALUE bottom, LPD3DVALUE top) = 0;
  // The visuals under the pixel, nearest first; an empty array when none.
  virtual HRESULT Pick(LONG x, LONG y, IDirect3DRMPickedArray** picked) = 0;
  virtual BOOL GetUniformScaling() = 0;
  virtual LONG GetX() = 0;
  virtual LONG GetY() = 0;
  virtual DWORD GetWidth() = 0;
  virtual DWORD GetHeight() = 0;
  virtual D3DVALUE GetField() = 0;
  virtual D3DVALUE GetBack() = 0;
  virtual D3DVALUE GetFront() = 0;
  virtual D3DRMPROJECTIONTYPE GetProjection() = 0;
  // The immediate-mode viewport underneath, with a reference.
  virtual HRESULT GetDirect3DViewport(IDirect3DViewport** viewport) = 0;

 protected:
  ~IDirect3DRMViewport2() = default;
};

// What a pick found: for each visual hit, the frames from the root of the
// scene down to the one that holds it, and where it was hit.
struct IDirect3DRMPickedArray : IUnknown {
  virtual DWORD GetSize() = 0;
  // Each out-pointer may be null; those given receive a reference.
  virtual HRESULT GetPick(DWORD index, IDirect3DRMVisual** visual, IDirect3DRMFrameArray** frames,
                          LPD3DRMPICKDESC description) = 0;

 protected:
  ~IDirect3DRMPickedArray() = default;
};

using LPDIRECT3DRMVIEWPORT2 = IDirect3DRMViewport2*;
using LPDIRECT3DRMPICKEDARRAY = IDirect3DRMPickedArray*;

inline constexpr IID IID_IDirect3DRMViewport2 = {0x4a1b1be6, 0xbfed, 0x11d1, {0x8e, 0xd8, 0x00, 0xa0, 0xc9, 0x67, 0xa4, 0x82}};
