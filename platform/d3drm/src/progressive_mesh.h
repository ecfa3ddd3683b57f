// The progressive mesh behind IDirect3DRMProgressiveMesh: a shared mesh
// with its progression, and this object's own detail, drawn through a mesh
// builder that holds the geometry of that detail.
#pragma once

#include <d3drm/d3drm_progressive_mesh.h>

#include "com_ptr.h"
#include "mesh_builder.h"
#include "mesh_progression.h"
#include "rm_object.h"

#include <memory>

namespace d3drm {

class ProgressiveMesh final : public RMObject<IDirect3DRMProgressiveMesh> {
 public:
  static ProgressiveMesh* Create(const TextureDefaults& textureDefaults);

  HRESULT Load(LPVOID source, LPVOID name, D3DRMLOADOPTIONS options, D3DRMLOADTEXTURE3CALLBACK callback,
               LPVOID argument) override;
  HRESULT Duplicate(IDirect3DRMProgressiveMesh** duplicate) override;
  HRESULT GetBox(LPD3DRMBOX box) override;
  HRESULT SetDetail(D3DVALUE detail) override;
  HRESULT GetDetail(LPD3DVALUE detail) override;
  HRESULT SetFaceDetail(DWORD faces) override;
  HRESULT GetFaceDetail(LPDWORD faces) override;
  HRESULT GetFaceDetailRange(LPDWORD minimum, LPDWORD maximum) override;
  HRESULT SetQuality(D3DRMRENDERQUALITY quality) override;
  HRESULT GetQuality(D3DRMRENDERQUALITY* quality) override;

  // The geometry at the current detail, for drawing and picking; null
  // before a load.
  MeshBuilder* Shown();

 protected:
  void* FindInterface(REFIID iid) override;
  const char* ClassName() const override { return "ProgressiveMesh"; }
  IDirect3DRMObject* ObjectInterface() override { return this; }

 private:
  struct Shared {
    MeshProgression progression;
    D3DRMCOLORSOURCE colorSource;
  };

  explicit ProgressiveMesh(const TextureDefaults& defaults) : textureDefaults_(defaults) {}
  HRESULT UseStep(std::size_t step);

  TextureDefaults textureDefaults_;
  std::shared_ptr<const Shared> shared_;
  std::size_t step_ = 0;
  float detail_ = 1;
  D3DRMRENDERQUALITY quality_ = D3DRMRENDER_GOURAUD;
  ComPtr<MeshBuilder> shown_;
  bool shownCurrent_ = false;
};

}  // namespace d3drm
