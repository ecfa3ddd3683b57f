// IDirect3DRMObject, the base of every retained-mode object, and
// IDirect3DRMVisual, the base of everything a frame can show.
//
// Every object has a name (SetName / GetName), a 32-bit value that belongs
// to the application (SetAppData / GetAppData), a class name, and callbacks
// that run when its last reference goes.
#pragma once

#include <d3drm/d3drm_types.h>

struct IDirect3DRMObject;
struct IDirect3DRMVisual;
struct IDirect3DRMFrame3;
struct IDirect3DRMFrameArray;
struct IDirect3DRMMeshBuilder;
struct IDirect3DRMMeshBuilder3;
struct IDirect3DRMFace;
struct IDirect3DRMFace2;
struct IDirect3DRMFaceArray;
struct IDirect3DRMLight;
struct IDirect3DRMMaterial2;
struct IDirect3DRMTexture3;
struct IDirect3DRMUserVisual;
struct IDirect3DRMDevice3;
struct IDirect3DRMViewport2;
struct IDirect3DRMPickedArray;

using D3DRMOBJECTCALLBACK = void (*)(IDirect3DRMObject* object, void* argument);

struct IDirect3DRMObject : IUnknown {
  // Destroy callbacks run in the order they were added, once, when the
  // object's last reference is released. Deleting needs the same pair.
  virtual HRESULT AddDestroyCallback(D3DRMOBJECTCALLBACK callback, void* argument) = 0;
  virtual HRESULT DeleteDestroyCallback(D3DRMOBJECTCALLBACK callback, void* argument) = 0;
  virtual HRESULT SetAppData(DWORD data) = 0;
  virtual DWORD GetAppData() = 0;
  // A null name clears it.
  virtual HRESULT SetName(LPCSTR name) = 0;
  // With a null `name`, *size receives the length the name needs, its
  // terminating zero included (1 for no name). Otherwise the name is copied
  // when it fits into *size characters, else D3DRMERR_BADVALUE.
  virtual HRESULT GetName(LPDWORD size, LPSTR name) = 0;
  // "Frame", "MeshBuilder", "Light", ... in the same form as GetName.
  virtual HRESULT GetClassName(LPDWORD size, LPSTR name) = 0;

 protected:
  ~IDirect3DRMObject() = default;
};

struct IDirect3DRMVisual : IDirect3DRMObject {
 protected:
  ~IDirect3DRMVisual() = default;
};

using LPDIRECT3DRMOBJECT = IDirect3DRMObject*;
using LPDIRECT3DRMVISUAL = IDirect3DRMVisual*;

inline constexpr IID IID_IDirect3DRMObject = {0xeb16cb00, 0xd271, 0x11ce, {0xac, 0x48, 0x00, 0x00, 0xc0, 0x38, 0x25, 0xa1}};
inline constexpr IID IID_IDirect3DRMVisual = {0xeb16cb04, 0xd271, 0x11ce, {0xac, 0x48, 0x00, 0x00, 0xc0, 0x38, 0x25, 0xa1}};
