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

// 2bc49361-8327-11cf-ac4a-0000c03825a1
extern const IID IID_IDirect3DRM;
// 4516ec83-8f20-11d0-9b6d-0000c0781bc3
extern const IID IID_IDirect3DRM3;

// Creates a retained-mode object and stores its IDirect3DRM interface,
// holding one reference, in *object. E_POINTER for a null `object`,
// E_OUTOFMEMORY when the object cannot be allocated (*object is then null).
HRESULT Direct3DRMCreate(LPDIRECT3DRM* object);

// The creation function's ordinal in "d3drm.dll".
constexpr WORD kDirect3DRMCreateOrdinal = 21;
