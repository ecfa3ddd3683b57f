// The Direct3D immediate-mode interfaces, with their interface and device
// identifiers: Direct3D itself (reached by QueryInterface on a DirectDraw
// object), devices on render surfaces, viewports, lights, materials and
// textures (reached by QueryInterface on a texture surface).
//
// As in the DirectDraw headers, only the methods this system and the
// retained-mode layer call are declared, and the method order is not the
// original's vtable order. Drawing goes through DrawPrimitive and
// DrawIndexedPrimitive; execute buffers are not offered. Every method
// returns D3D_OK or a code of ddraw_errors.h.
#pragma once

#include <d3d/d3d_records.h>
#include <d3d/d3d_states.h>
#include <ddraw/ddraw_interfaces.h>

struct IDirect3D3;
struct IDirect3DDevice;
struct IDirect3DDevice2;
struct IDirect3DDevice3;
struct IDirect3DViewport;
struct IDirect3DViewport2;
struct IDirect3DViewport3;
struct IDirect3DLight;
struct IDirect3DMaterial3;
struct IDirect3DTexture2;

using LPDIRECT3D3 = IDirect3D3*;
using LPDIRECT3DDEVICE = IDirect3DDevice*;
using LPDIRECT3DDEVICE2 = IDirect3DDevice2*;
using LPDIRECT3DDEVICE3 = IDirect3DDevice3*;
using LPDIRECT3DVIEWPORT = IDirect3DViewport*;
using LPDIRECT3DVIEWPORT2 = IDirect3DViewport2*;
using LPDIRECT3DVIEWPORT3 = IDirect3DViewport3*;
using LPDIRECT3DLIGHT = IDirect3DLight*;
using LPDIRECT3DMATERIAL3 = IDirect3DMaterial3*;
using LPDIRECT3DTEXTURE2 = IDirect3DTexture2*;

// Enumeration callbacks return D3DENUMRET_OK to go on, D3DENUMRET_CANCEL to stop.
#define D3DENUMRET_CANCEL DDENUMRET_CANCEL
#define D3DENUMRET_OK DDENUMRET_OK

using LPD3DENUMDEVICESCALLBACK = HRESULT (*)(GUID* guid, LPSTR description, LPSTR name,
                                             LPD3DDEVICEDESC hardware, LPD3DDEVICEDESC software,
                                             LPVOID context);
using LPD3DENUMPIXELFORMATSCALLBACK = HRESULT (*)(LPDDPIXELFORMAT format, LPVOID context);
using LPD3DENUMTEXTUREFORMATSCALLBACK = HRESULT (*)(LPDDSURFACEDESC desc, LPVOID context);

// Interfaces.
extern const IID IID_IDirect3D3;
extern const IID IID_IDirect3DDevice;
extern const IID IID_IDirect3DDevice2;
extern const IID IID_IDirect3DDevice3;
extern const IID IID_IDirect3DViewport;
extern const IID IID_IDirect3DViewport2;
extern const IID IID_IDirect3DViewport3;
extern const IID IID_IDirect3DLight;
extern const IID IID_IDirect3DMaterial3;
extern const IID IID_IDirect3DTexture2;

// Devices. The HAL device renders into video memory, the RGB device is the
// software emulation in system memory; both draw with the same rasteriser.
// The ramp device is not offered (searches and creation fail for it).
extern const GUID IID_IDirect3DHALDevice;
extern const GUID IID_IDirect3DRGBDevice;
extern const GUID IID_IDirect3DRampDevice;

// ---- Lights -------------------------------------------------------------------------

struct IDirect3DLight : IUnknown {
  // `light` is a D3DLIGHT or a D3DLIGHT2, told apart by dwSize.
  virtual HRESULT SetLight(LPD3DLIGHT light) = 0;
  virtual HRESULT GetLight(LPD3DLIGHT light) = 0;

 protected:
  ~IDirect3DLight() = default;
};

// ---- Materials ----------------------------------------------------------------------

struct IDirect3DMaterial3 : IUnknown {
  virtual HRESULT SetMaterial(LPD3DMATERIAL material) = 0;
  virtual HRESULT GetMaterial(LPD3DMATERIAL material) = 0;
  // The handle that selects this material on `device` (light state
  // D3DLIGHTSTATE_MATERIAL, viewport backgrounds). It stays the same for the
  // material's life and means nothing once the material is released.
  virtual HRESULT GetHandle(LPDIRECT3DDEVICE3 device, LPD3DMATERIALHANDLE handle) = 0;

 protected:
  ~IDirect3DMaterial3() = default;
};

// ---- Textures -------------------------------------------------------------------------

// The texture side of a DDSCAPS_TEXTURE surface (QueryInterface on the
// surface gives it; QueryInterface on it gives the surface back).
struct IDirect3DTexture2 : IUnknown {
  // The handle that selects this texture on `device`
  // (D3DRENDERSTATE_TEXTUREHANDLE). A HAL device takes only textures in
  // video memory.
  virtual HRESULT GetHandle(LPDIRECT3DDEVICE2 device, LPD3DTEXTUREHANDLE handle) = 0;
  // The palette's entries start..start+count-1 changed.
  virtual HRESULT PaletteChanged(DWORD start, DWORD count) = 0;
  // Copies the pixels of `source`, level by level through the mip-map
  // chain, into this texture (same format, same sizes); a palette of the
  // source goes to a destination without one.
  virtual HRESULT Load(LPDIRECT3DTEXTURE2 source) = 0;

 protected:
  ~IDirect3DTexture2() = default;
};

// ---- Viewports ---------------------------------------------------------------------------

// D3DNEXT_* of NextLight.
#define D3DNEXT_NEXT 0x00000001
#define D3DNEXT_HEAD 0x00000002
#define D3DNEXT_TAIL 0x00000004

// One object answers all three generations; a device takes any of them.
struct IDirect3DViewport : IUnknown {
  virtual HRESULT GetViewport(LPD3DVIEWPORT data) = 0;
  virtual HRESULT SetViewport(LPD3DVIEWPORT data) = 0;
  // The material whose diffuse colour Clear fills the target with; 0 for black.
  virtual HRESULT SetBackground(D3DMATERIALHANDLE material) = 0;
  virtual HRESULT GetBackground(LPD3DMATERIALHANDLE material, LPBOOL valid) = 0;
  // Fills the rectangles (cut to the viewport; with none, all of it) of
  // the device's target with the background (D3DCLEAR_TARGET) and of its
  // z-buffer with the farthest depth (D3DCLEAR_ZBUFFER; nothing to do on a
  // device without one).
  virtual HRESULT Clear(DWORD count, LPD3DRECT rects, DWORD flags) = 0;
  // The lights that light what is drawn through this viewport; the viewport
  // holds a reference to each. A light is in one viewport at a time.
  virtual HRESULT AddLight(LPDIRECT3DLIGHT light) = 0;
  virtual HRESULT DeleteLight(LPDIRECT3DLIGHT light) = 0;
  virtual HRESULT NextLight(LPDIRECT3DLIGHT reference, LPDIRECT3DLIGHT* light, DWORD flags) = 0;

 protected:
  ~IDirect3DViewport() = default;
};

struct IDirect3DViewport2 : IDirect3DViewport {
  virtual HRESULT GetViewport2(LPD3DVIEWPORT2 data) = 0;
  virtual HRESULT SetViewport2(LPD3DVIEWPORT2 data) = 0;

 protected:
  ~IDirect3DViewport2() = default;
};

struct IDirect3DViewport3 : IDirect3DViewport2 {
  // Clear with an explicit colour and depth (no stencil: D3DCLEAR_STENCIL
  // is refused).
  virtual HRESULT Clear2(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR color, D3DVALUE z,
                         DWORD stencil) = 0;

 protected:
  ~IDirect3DViewport3() = default;
};

// ---- Devices --------------------------------------------------------------------------------

// The first generation drew through execute buffers, which this layer does
// not offer; the interface exists so that the retained-mode layer can hand a
// device out as it, and callers QueryInterface the later generations from it.
struct IDirect3DDevice : IUnknown {
 protected:
  ~IDirect3DDevice() = default;
};

// A device on a render surface (and the z-buffer attached to it when it was
// made). Viewport arguments take any generation of a viewport of this layer.
//
// Drawing locks the render target and the z-buffer for the length of the
// call; everything drawn is in their memory when the call returns. Textures
// are read from their surfaces once per scene (BeginScene..EndScene), and on
// every call outside a scene: pixels changed inside a scene show from the
// next one.
struct IDirect3DDevice2 : IUnknown {
  virtual HRESULT GetCaps(LPD3DDEVICEDESC hardware, LPD3DDEVICEDESC software) = 0;
  virtual HRESULT AddViewport(LPDIRECT3DVIEWPORT viewport) = 0;
  virtual HRESULT DeleteViewport(LPDIRECT3DVIEWPORT viewport) = 0;
  virtual HRESULT EnumTextureFormats(LPD3DENUMTEXTUREFORMATSCALLBACK callback, LPVOID context) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  // The viewport must have been added to this device.
  virtual HRESULT SetCurrentViewport(LPDIRECT3DVIEWPORT viewport) = 0;
  virtual HRESULT GetCurrentViewport(LPDIRECT3DVIEWPORT2* viewport) = 0;
  virtual HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE* surface) = 0;
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) = 0;
  virtual HRESULT SetLightState(D3DLIGHTSTATETYPE state, DWORD value) = 0;
  virtual HRESULT GetLightState(D3DLIGHTSTATETYPE state, LPDWORD value) = 0;
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) = 0;
  virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) = 0;
  // The transform becomes matrix * transform.
  virtual HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) = 0;
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, LPVOID vertices,
                                DWORD vertexCount, DWORD flags) = 0;
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, LPVOID vertices,
                                       DWORD vertexCount, LPWORD indices, DWORD indexCount, DWORD flags) = 0;

 protected:
  ~IDirect3DDevice2() = default;
};

struct IDirect3DDevice3 : IUnknown {
  virtual HRESULT GetCaps(LPD3DDEVICEDESC hardware, LPD3DDEVICEDESC software) = 0;
  virtual HRESULT AddViewport(LPDIRECT3DVIEWPORT viewport) = 0;
  virtual HRESULT DeleteViewport(LPDIRECT3DVIEWPORT viewport) = 0;
  virtual HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  virtual HRESULT GetDirect3D(LPDIRECT3D3* direct3D) = 0;
  virtual HRESULT SetCurrentViewport(LPDIRECT3DVIEWPORT viewport) = 0;
  virtual HRESULT GetCurrentViewport(LPDIRECT3DVIEWPORT3* viewport) = 0;
  virtual HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE4* surface) = 0;
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) = 0;
  virtual HRESULT SetLightState(D3DLIGHTSTATETYPE state, DWORD value) = 0;
  virtual HRESULT GetLightState(D3DLIGHTSTATETYPE state, LPDWORD value) = 0;
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) = 0;
  virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) = 0;
  virtual HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) = 0;
  // `vertexType` is a D3DVERTEXTYPE (1, 2, 3) or one of D3DFVF_VERTEX,
  // D3DFVF_LVERTEX and D3DFVF_TLVERTEX.
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexType, LPVOID vertices, DWORD vertexCount,
                                DWORD flags) = 0;
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD vertexType, LPVOID vertices,
                                       DWORD vertexCount, LPWORD indices, DWORD indexCount, DWORD flags) = 0;
  // Stage 0 only: the same as setting D3DRENDERSTATE_TEXTUREHANDLE to the
  // texture's handle (null for none).
  virtual HRESULT SetTexture(DWORD stage, LPDIRECT3DTEXTURE2 texture) = 0;
  virtual HRESULT GetTexture(DWORD stage, LPDIRECT3DTEXTURE2* texture) = 0;

 protected:
  ~IDirect3DDevice3() = default;
};

// ---- Direct3D ------------------------------------------------------------------------------

// QueryInterface(IID_IDirect3D3) on an IDirectDraw4 gives it; it keeps the
// DirectDraw object alive, and QueryInterface on it reaches DirectDraw's own
// interfaces.
struct IDirect3D3 : IUnknown {
  // The devices, the HAL device first.
  virtual HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK callback, LPVOID context) = 0;
  // The first device (HAL, then RGB) that matches every field the search's
  // flags name; DDERR_NOTFOUND when none does.
  virtual HRESULT FindDevice(LPD3DFINDDEVICESEARCH search, LPD3DFINDDEVICERESULT result) = 0;
  // The z-buffer formats `device` takes, in the order the settings give.
  virtual HRESULT EnumZBufferFormats(REFCLSID device, LPD3DENUMPIXELFORMATSCALLBACK callback,
                                     LPVOID context) = 0;
  // A device of kind `device` on `target`, a DDSCAPS_3DDEVICE surface of
  // this DirectDraw object; the z-buffer attached to it, if any, is the
  // device's. The HAL device needs both in video memory, the RGB device its
  // z-buffer in system memory.
  virtual HRESULT CreateDevice(REFCLSID device, LPDIRECTDRAWSURFACE4 target, LPDIRECT3DDEVICE3* created,
                               IUnknown* outer) = 0;
  virtual HRESULT CreateLight(LPDIRECT3DLIGHT* light, IUnknown* outer) = 0;
  virtual HRESULT CreateMaterial(LPDIRECT3DMATERIAL3* material, IUnknown* outer) = 0;
  virtual HRESULT CreateViewport(LPDIRECT3DVIEWPORT3* viewport, IUnknown* outer) = 0;

 protected:
  ~IDirect3D3() = default;
};
