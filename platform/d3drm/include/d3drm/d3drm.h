// The Direct3D Retained-Mode object: the root through which a program
// creates frames, devices, viewports, meshes and the rest of a scene.
//
// One object answers to two interfaces, IDirect3DRM and IDirect3DRM3, which
// share one reference count: QueryInterface for either (or for IUnknown)
// adds a reference to the same object, and the last Release destroys it.
// Direct3DRMCreate makes a new object holding one reference. The library
// also exports it from its module "d3drm.dll" by name and by ordinal 21, for
// callers that bind at run time (LoadLibraryA, GetProcAddress): every
// program that links the library has that module registered before main.
//
// Every Create method stores a new object holding one reference in its last
// argument and returns D3DRM_OK, or leaves null there and returns an error:
// D3DRMERR_BADVALUE for a null out-pointer or a bad argument.
#pragma once

#include <d3drm/d3drm_device.h>
#include <d3drm/d3drm_frame.h>
#include <d3drm/d3drm_light.h>
#include <d3drm/d3drm_material.h>
#include <d3drm/d3drm_math.h>
#include <d3drm/d3drm_mesh_builder.h>
#include <d3drm/d3drm_object.h>
#include <d3drm/d3drm_progressive_mesh.h>
#include <d3drm/d3drm_texture.h>
#include <d3drm/d3drm_types.h>
#include <d3drm/d3drm_user_visual.h>
#include <d3drm/d3drm_viewport.h>
#include <ddraw/ddraw_errors.h>
#include <win32/types.h>

// The methods of the first version that this library offers on it.
struct IDirect3DRM : IUnknown {
  virtual HRESULT CreateLight(D3DRMLIGHTTYPE type, D3DCOLOR color, IDirect3DRMLight** light) = 0;
  virtual HRESULT CreateLightRGB(D3DRMLIGHTTYPE type, D3DVALUE red, D3DVALUE green, D3DVALUE blue,
                                 IDirect3DRMLight** light) = 0;
  virtual HRESULT SetDefaultTextureColors(DWORD colors) = 0;
  virtual HRESULT SetDefaultTextureShades(DWORD shades) = 0;

 protected:
  ~IDirect3DRM() = default;
};

struct IDirect3DRM3 : IUnknown {
  // A child of `parent`, or a root frame when it is null.
  virtual HRESULT CreateFrame(IDirect3DRMFrame3* parent, IDirect3DRMFrame3** frame) = 0;
  virtual HRESULT CreateMeshBuilder(IDirect3DRMMeshBuilder3** builder) = 0;
  // An empty progressive mesh, to be loaded.
  virtual HRESULT CreateProgressiveMesh(IDirect3DRMProgressiveMesh** mesh) = 0;
  // A texture of a copy of `image`: 8-bit palettized images (with their
  // palette) or 16-, 24- and 32-bit RGB images with masks.
  virtual HRESULT CreateTexture(LPD3DRMIMAGE image, IDirect3DRMTexture3** texture) = 0;
  virtual HRESULT CreateLight(D3DRMLIGHTTYPE type, D3DCOLOR color, IDirect3DRMLight** light) = 0;
  virtual HRESULT CreateLightRGB(D3DRMLIGHTTYPE type, D3DVALUE red, D3DVALUE green, D3DVALUE blue,
                                 IDirect3DRMLight** light) = 0;
  virtual HRESULT CreateMaterial(D3DVALUE power, IDirect3DRMMaterial2** material) = 0;
  // A device on `surface`, a DDSCAPS_3DDEVICE surface of `directDraw` with
  // its z-buffer attached, of the immediate-mode kind `guid` names (null: the
  // RGB device). `flags` must be 0.
  virtual HRESULT CreateDeviceFromSurface(LPGUID guid, IDirectDraw* directDraw, IDirectDrawSurface* surface,
                                          DWORD flags, IDirect3DRMDevice3** device) = 0;
  // A device of its own off-screen surface (with a 16-bit z-buffer) whose
  // Update copies the picture into the window of `clipper`; a width or
  // height of 0 takes the window's client size.
  virtual HRESULT CreateDeviceFromClipper(IDirectDrawClipper* clipper, LPGUID guid, int width, int height,
                                          IDirect3DRMDevice3** device) = 0;
  virtual HRESULT CreateViewport(IDirect3DRMDevice3* device, IDirect3DRMFrame3* camera, DWORD x, DWORD y,
                                 DWORD width, DWORD height, IDirect3DRMViewport2** viewport) = 0;
  virtual HRESULT CreateUserVisual(D3DRMUSERVISUALCALLBACK callback, void* argument,
                                   IDirect3DRMUserVisual** visual) = 0;
  // A texture of a .bmp file, named after the file. D3DRMERR_FILENOTFOUND
  // for a missing file, D3DRMERR_BADFILE for one that is not a bitmap.
  virtual HRESULT LoadTexture(LPCSTR fileName, IDirect3DRMTexture3** texture) = 0;
  // The colours and shades that new textures take.
  virtual HRESULT SetDefaultTextureColors(DWORD colors) = 0;
  virtual HRESULT SetDefaultTextureShades(DWORD shades) = 0;
  // A texture of the bitmap resource `name` of `module` (null: the
  // program's), named after the resource. `type` null or RT_BITMAP means a
  // bitmap resource (a packed DIB); a resource of any other type must hold a
  // whole .bmp file. D3DRMERR_NOTFOUND when there is no such resource,
  // D3DRMERR_BADFILE when it is not a bitmap.
  virtual HRESULT LoadTextureFromResource(HMODULE module, LPCSTR name, LPCSTR type,
                                          IDirect3DRMTexture3** texture) = 0;

 protected:
  ~IDirect3DRM3() = default;
};

using LPDIRECT3DRM = IDirect3DRM*;
using LPDIRECT3DRM3 = IDirect3DRM3*;

// Constants in the header, so that code which binds to the library at run
// time can ask for the interfaces without linking it.
inline constexpr IID IID_IDirect3DRM = {0x2bc49361, 0x8327, 0x11cf, {0xac, 0x4a, 0x00, 0x00, 0xc0, 0x38, 0x25, 0xa1}};
inline constexpr IID IID_IDirect3DRM3 = {0x4516ec83, 0x8f20, 0x11d0, {0x9b, 0x6d, 0x00, 0x00, 0xc0, 0x78, 0x1b, 0xc3}};

// Creates a retained-mode object and stores its IDirect3DRM interface,
// holding one reference, in *object. E_POINTER for a null `object`,
// E_OUTOFMEMORY when the object cannot be allocated (*object is then null).
HRESULT Direct3DRMCreate(LPDIRECT3DRM* object);

// The creation function's ordinal in "d3drm.dll".
constexpr WORD kDirect3DRMCreateOrdinal = 21;
