// IDirect3DRMProgressiveMesh: a mesh whose detail can be chosen anywhere
// from its full form down to a few faces.
//
// Load reads the first ProgressiveMesh object of a .x file (or the one
// named, with D3DRMLOAD_BYNAME) and takes the Mesh inside it as the full
// mesh; a file without one gives D3DRMERR_BADFILE. The coarser forms come
// from collapsing the mesh's shortest edges one after another, each merging
// two vertices and dropping the faces between them: a detail d (0 to 1)
// shows the finest form with at most d times the full face count, and the
// face detail counts faces directly. A duplicate shares the mesh and its
// progression but keeps its own detail and quality, so that several frames
// can show one progressive mesh at different details.
#pragma once

#include <d3drm/d3drm_mesh_builder.h>
#include <d3drm/d3drm_object.h>

struct IDirect3DRMProgressiveMesh : IDirect3DRMVisual {
  virtual HRESULT Load(LPVOID source, LPVOID name, D3DRMLOADOPTIONS options, D3DRMLOADTEXTURE3CALLBACK callback,
                       LPVOID argument) = 0;
  virtual HRESULT Duplicate(IDirect3DRMProgressiveMesh** duplicate) = 0;
  // The box of the full mesh. D3DRMERR_BADVALUE before a load.
  virtual HRESULT GetBox(LPD3DRMBOX box) = 0;
  virtual HRESULT SetDetail(D3DVALUE detail) = 0;
  virtual HRESULT GetDetail(LPD3DVALUE detail) = 0;
  virtual HRESULT SetFaceDetail(DWORD faces) = 0;
  virtual HRESULT GetFaceDetail(LPDWORD faces) = 0;
  virtual HRESULT GetFaceDetailRange(LPDWORD minimum, LPDWORD maximum) = 0;
  virtual HRESULT SetQuality(D3DRMRENDERQUALITY quality) = 0;
  virtual HRESULT GetQuality(D3DRMRENDERQUALITY* quality) = 0;

 protected:
  ~IDirect3DRMProgressiveMesh() = default;
};

using LPDIRECT3DRMPROGRESSIVEMESH = IDirect3DRMProgressiveMesh*;

inline constexpr IID IID_IDirect3DRMProgressiveMesh = {0x4516ec79, 0x8f20, 0x11d0, {0x9b, 0x6d, 0x00, 0x00, 0xc0, 0x78, 0x1b, 0xc3}};
