// IDirect3DRMFace2 (and the older IDirect3DRMFace): one face of a mesh
// builder, a polygon of three or more of the builder's vertices.
//
// A face object is a live view of its builder: changing the face changes the
// mesh, and it keeps the builder alive. Vertex numbers in the methods below
// count the face's own corners (0 is its first), except GetVertexIndex,
// which gives the builder's index of a corner.
#pragma once

#include <d3drm/d3drm_object.h>

// The methods common to both versions.
#define D3DRM_FACE_COMMON_METHODS                                                               \
  virtual HRESULT SetColor(D3DCOLOR color) = 0;                                                 \
  virtual HRESULT SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) = 0;                 \
  virtual HRESULT SetTextureCoordinates(DWORD vertex, D3DVALUE u, D3DVALUE v) = 0;              \
  /* Either pointer may be null. */                                                             \
  virtual HRESULT GetVertex(DWORD vertex, LPD3DVECTOR position, LPD3DVECTOR normal) = 0;        \
  /* *count: in, room in the arrays (either may be null); out, the corners. */                   \
  virtual HRESULT GetVertices(LPDWORD count, LPD3DVECTOR positions, LPD3DVECTOR normals) = 0;   \
  virtual HRESULT GetTextureCoordinates(DWORD vertex, LPD3DVALUE u, LPD3DVALUE v) = 0;          \
  /* The unit normal of the face's plane, on the side it faces. */                              \
  virtual HRESULT GetNormal(LPD3DVECTOR normal) = 0;                                            \
  virtual int GetVertexCount() = 0;                                                             \
  /* The builder's index of a corner, or -1. */                                                 \
  virtual int GetVertexIndex(DWORD vertex) = 0;                                                 \
  virtual int GetTextureCoordinateIndex(DWORD vertex) = 0;                                      \
  virtual D3DCOLOR GetColor() = 0;

struct IDirect3DRMFace : IDirect3DRMObject {
  D3DRM_FACE_COMMON_METHODS

 protected:
  ~IDirect3DRMFace() = default;
};

struct IDirect3DRMFace2 : IDirect3DRMObject {
  D3DRM_FACE_COMMON_METHODS
  // Null removes the texture or material.
  virtual HRESULT SetTexture(IDirect3DRMTexture3* texture) = 0;
  virtual HRESULT SetMaterial(IDirect3DRMMaterial2* material) = 0;
  // Add a reference; *texture / *material is null when there is none.
  virtual HRESULT GetTexture(IDirect3DRMTexture3** texture) = 0;
  virtual HRESULT GetMaterial(IDirect3DRMMaterial2** material) = 0;

 protected:
  ~IDirect3DRMFace2() = default;
};

#undef D3DRM_FACE_COMMON_METHODS

// The faces of a mesh builder. Each element is a face object that answers
// to both face interfaces.
struct IDirect3DRMFaceArray : IUnknown {
  virtual DWORD GetSize() = 0;
  // Adds a reference to the face it stores.
  virtual HRESULT GetElement(DWORD index, IDirect3DRMFace** face) = 0;

 protected:
  ~IDirect3DRMFaceArray() = default;
};

using LPDIRECT3DRMFACE = IDirect3DRMFace*;
using LPDIRECT3DRMFACE2 = IDirect3DRMFace2*;
using LPDIRECT3DRMFACEARRAY = IDirect3DRMFaceArray*;

inline constexpr IID IID_IDirect3DRMFace = {0xeb16cb07, 0xd271, 0x11ce, {0xac, 0x48, 0x00, 0x00, 0xc0, 0x38, 0x25, 0xa1}};
inline constexpr IID IID_IDirect3DRMFace2 = {0x4516ec81, 0x8f20, 0x11d0, {0x9b, 0x6d, 0x00, 0x00, 0xc0, 0x78, 0x1b, 0xc3}};
