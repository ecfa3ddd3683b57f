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
#pragma once

#include <win32/types.h>

struct IDirect3DRM : IUnknown {
 protected:
  ~IDirect3DRM() = default;
};

struct IDirect3DRM3 : IUnknown {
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
