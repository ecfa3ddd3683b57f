// IDirect3DRMMeshBuilder3 (and the older IDirect3DRMMeshBuilder): a mesh
// that can be loaded, edited, saved and shown in frames.
//
// A builder holds vertices (position, texture coordinates and, when the
// colour source is D3DRMCOLOR_FROMVERTEX, a colour each), normals, and
// faces. Each face lists its corners as vertex indices and, where the mesh
// has normals, normal indices, and has its own colour, texture and material.
// SetColor, SetTexture and SetMaterial on the builder set those of every
// face it holds. Faces are front-facing where their corners run clockwise
// as the viewer sees them.
//
// Load reads the first object of a .x file (or the one named, with
// D3DRMLOAD_BYNAME): a mesh, or a frame, whose meshes are then placed with
// their frames' transforms into one. Texture file names in the file go to
// the callback when one is given; otherwise each is loaded as a bitmap file,
// first as named and then beside the .x file, and a name that neither finds
// leaves its faces untextured. A file that cannot be read leaves the builder
// unchanged: D3DRMERR_FILENOTFOUND when it is missing, D3DRMERR_BADFILE when
// it is damaged or holds no such object.
//
// Save writes the builder as a text .x file (D3DRMXOF_TEXT; the binary forms
// give D3DRMERR_BADVALUE) with what the options ask for: normals, texture
// coordinates, materials (face colours with their materials) and the
// textures' names.
#pragma once

#include <d3drm/d3drm_face.h>
#include <d3drm/d3drm_object.h>

using D3DRMLOADTEXTURE3CALLBACK = HRESULT (*)(char* textureName, void* argument,
                                             IDirect3DRMTexture3** texture);

// The methods common to both versions.
#define D3DRM_MESH_BUILDER_COMMON_METHODS                                                        \
  virtual HRESULT Save(LPCSTR fileName, D3DRMXOFFORMAT format, D3DRMSAVEOPTIONS options) = 0;    \
  virtual HRESULT Scale(D3DVALUE sx, D3DVALUE sy, D3DVALUE sz) = 0;                             \
  virtual HRESULT Translate(D3DVALUE tx, D3DVALUE ty, D3DVALUE tz) = 0;                         \
  virtual HRESULT SetColorSource(D3DRMCOLORSOURCE source) = 0;                                  \
  virtual D3DRMCOLORSOURCE GetColorSource() = 0;                                                \
  /* D3DRMERR_BADVALUE for an empty builder. */                                                 \
  virtual HRESULT GetBox(LPD3DRMBOX box) = 0;                                                   \
  virtual HRESULT SetColor(D3DCOLOR color) = 0;                                                 \
  virtual HRESULT SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) = 0;                 \
  virtual HRESULT SetQuality(D3DRMRENDERQUALITY quality) = 0;                                   \
  virtual D3DRMRENDERQUALITY GetQuality() = 0;                                                  \
  virtual HRESULT GetFaces(IDirect3DRMFaceArray** faces) = 0;                                   \
  virtual int GetFaceCount() = 0;                                                               \
  virtual int GetVertexCount() = 0;

struct IDirect3DRMMeshBuilder : IDirect3DRMVisual {
  D3DRM_MESH_BUILDER_COMMON_METHODS
  // Smooth normals for every vertex, as GenerateNormals(0, 0) of version 3.
  virtual HRESULT GenerateNormals() = 0;

 protected:
  ~IDirect3DRMMeshBuilder() = default;
};

struct IDirect3DRMMeshBuilder3 : IDirect3DRMVisual {
  D3DRM_MESH_BUILDER_COMMON_METHODS
  // `source` is a file name (D3DRMLOAD_FROMFILE) or a D3DRMLOADMEMORY
  // (D3DRMLOAD_FROMMEMORY); `name` the object's name for D3DRMLOAD_BYNAME.
  virtual HRESULT Load(LPVOID source, LPVOID name, D3DRMLOADOPTIONS options,
                       D3DRMLOADTEXTURE3CALLBACK callback, LPVOID argument) = 0;
  // Replaces the normals: each corner gets the normalised sum of the
  // normals of the faces that meet at its position (weighted by their area).
  // With D3DRMGENERATENORMALS_USECREASEANGLE only faces whose normals lie
  // within `crease` radians of the corner's own face take part, so edges
  // sharper than that stay sharp. D3DRMGENERATENORMALS_PRECOMPACT first
  // merges vertices equal in position, texture coordinates and colour.
  virtual HRESULT GenerateNormals(D3DVALUE crease, DWORD flags) = 0;
  // Appends another builder's vertices, normals and faces.
  virtual HRESULT AddMeshBuilder(IDirect3DRMMeshBuilder3* other, DWORD flags) = 0;
  // Vertices and normals, then faces described by `faceData`: for each face
  // its corner count n followed by n vertex indices (n pairs of vertex and
  // normal index when normals are given), ending with a 0. Indices count
  // from the first vertex and normal added by this call. `faces`, when not
  // null, receives the new faces.
  virtual HRESULT AddFaces(DWORD vertexCount, LPD3DVECTOR vertices, DWORD normalCount,
                           LPD3DVECTOR normals, LPDWORD faceData, IDirect3DRMFaceArray** faces) = 0;
  virtual HRESULT SetTexture(IDirect3DRMTexture3* texture) = 0;
  virtual HRESULT SetMaterial(IDirect3DRMMaterial2* material) = 0;
  virtual HRESULT SetVertex(DWORD index, D3DVALUE x, D3DVALUE y, D3DVALUE z) = 0;
  virtual HRESULT SetNormal(DWORD index, D3DVALUE x, D3DVALUE y, D3DVALUE z) = 0;
  virtual HRESULT SetTextureCoordinates(DWORD index, D3DVALUE u, D3DVALUE v) = 0;
  virtual HRESULT SetVertexColor(DWORD index, D3DCOLOR color) = 0;
  virtual HRESULT GetTextureCoordinates(DWORD index, LPD3DVALUE u, LPD3DVALUE v) = 0;
  // The new vertex's or normal's index.
  virtual int AddVertex(D3DVALUE x, D3DVALUE y, D3DVALUE z) = 0;
  virtual int AddNormal(D3DVALUE x, D3DVALUE y, D3DVALUE z) = 0;
  virtual D3DCOLOR GetVertexColor(DWORD index) = 0;
  virtual HRESULT GetFace(DWORD index, IDirect3DRMFace2** face) = 0;
  virtual HRESULT GetVertex(DWORD index, LPD3DVECTOR position) = 0;
  virtual HRESULT GetNormal(DWORD index, LPD3DVECTOR normal) = 0;
  // *count: in, room in `vertices` from `start` on; out, how many were
  // stored (with a null `vertices`, how many there are from `start`).
  virtual HRESULT GetVertices(DWORD start, LPDWORD count, LPD3DVECTOR vertices) = 0;
  virtual HRESULT GetNormals(DWORD start, LPDWORD count, LPD3DVECTOR normals) = 0;
  virtual int GetNormalCount() = 0;
  // Removes every vertex, normal and face.
  virtual HRESULT Empty(DWORD flags) = 0;
  // Prepares the mesh for drawing; the geometry does not change.
  virtual HRESULT Optimize(DWORD flags) = 0;
  // Triangles from `count` records of `format` (D3DRMFVF_*): each record
  // holds, in this order, a D3DRMVERTEX_* word when D3DRMFVF_TYPE is given,
  // the position, a normal, a colour and texture coordinates as the format
  // says. The first record's word says whether the records form a list
  // (every three one triangle), a strip or a fan; without it they form a
  // list. Every record becomes a new vertex. Colours make the colour source
  // D3DRMCOLOR_FROMVERTEX. `flags` must be 0.
  virtual HRESULT AddTriangles(DWORD flags, DWORD format, DWORD count, LPVOID data) = 0;

 protected:
  ~IDirect3DRMMeshBuilder3() = default;
};

#undef D3DRM_MESH_BUILDER_COMMON_METHODS

using LPDIRECT3DRMMESHBUILDER = IDirect3DRMMeshBuilder*;
using LPDIRECT3DRMMESHBUILDER3 = IDirect3DRMMeshBuilder3*;

inline constexpr IID IID_IDirect3DRMMeshBuilder = {0xa3a80d02, 0x6e12, 0x11cf, {0xac, 0x4a, 0x00, 0x00, 0xc0, 0x38, 0x25, 0xa1}};
inline constexpr IID IID_IDirect3DRMMeshBuilder3 = {0x4516ec82, 0x8f20, 0x11d0, {0x9b, 0x6d, 0x00, 0x00, 0xc0, 0x78, 0x1b, 0xc3}};
