// SurfFile::SaveToXFile: the whole surface as one mesh builder, saved as a
// text .x file.
//
// Every block with faces adds its triangles to one root builder, each as
// three records (first, third, second corner) carrying its position and
// texture coordinates that map the surface box flat onto the x-z plane; the
// faces the block added get its layer's texture. Then the whole mesh gets
// one material and its normals. A failed step ends the export with false
// (the builder is released) and is reported by its check text.
#include <surfaces/surf_file.h>

#include <support/d3drm_bringup.h>
#include <support/sc_debug.h>

#include <d3drm/d3drm.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kSourceName = "ImmFile";

// Holds one reference and releases it when it goes.
template <class T>
class Held {
 public:
  Held() = default;
  ~Held() { Reset(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T** Out() {
    Reset();
    return &p_;
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  void Reset() {
    if (p_ != nullptr) p_->Release();
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

// The record AddTriangles takes for D3DRMFVF_TYPE | D3DRMFVF_TEXTURECOORDS.
struct ListVertex {
  DWORD type;
  float x, y, z;
  float tu, tv;
};
static_assert(sizeof(ListVertex) == 24);

// A planar coordinate: where `value` lies between lo and hi; 0 over no extent.
float Planar(float value, float lo, float hi) { return hi - lo != 0 ? (value - lo) / (hi - lo) : 0.0f; }

bool Check(HRESULT result, const char* checkText, int line) {
  if (SUCCEEDED(result)) return true;
  ReportDDError(result, "%s\nFile = %s, Line = #%ld\n", checkText, kSourceName, static_cast<long>(line));
  return false;
}

}  // namespace

bool SurfFile::SaveToXFile(const char* fileName) {
  IDirect3DRM3* lpD3DRM3 = GetD3DRM3();
  if (lpD3DRM3 == nullptr) return Failed("no retained-mode object to export with");
  Held<IDirect3DRMMeshBuilder3> RootBuilder;
  if (!Check(lpD3DRM3->CreateMeshBuilder(RootBuilder.Out()), "!lpD3DRM3->CreateMeshBuilder( &RootBuilder)", __LINE__))
    return Failed("cannot create a mesh builder");

  const D3DVECTOR lo = fhdr.BoxMin;
  const D3DVECTOR hi = fhdr.BoxMax;
  std::vector<ListVertex> vrtx;
  for (std::size_t i = 0; i < fhdr.lrs.size(); ++i) {
    const srf::LayerRecord& layer = fhdr.lrs[i];
    // Loaded for the layer's first block with faces, and shared by all.
    Held<IDirect3DRMTexture3> lpD3DRMTexture;
    for (const srf::BlockRecord& block : layer.blks) {
      // A block without faces adds nothing (and AddTriangles refuses none).
      if (block.indc.empty()) continue;
      vrtx.clear();
      for (std::size_t t = 0; t + 2 < block.indc.size(); t += 3) {
        for (std::size_t corner : {t, t + 2, t + 1}) {
          const D3DVERTEX& v = block.vrtx[block.indc[corner]];
          vrtx.push_back({D3DRMVERTEX_LIST, v.x, v.y, v.z, Planar(v.x, lo.x, hi.x), Planar(v.z, lo.z, hi.z)});
        }
      }
      const DWORD jj = static_cast<DWORD>(vrtx.size());
      const int firstFace = RootBuilder->GetFaceCount();
      if (!Check(RootBuilder->AddTriangles(0, D3DRMFVF_TYPE | D3DRMFVF_TEXTURECOORDS, jj, vrtx.data()),
                 "!RootBuilder->AddTriangles( 0, D3DRMFVF_TYPE|D3DRMFVF_TEXTURECOORDS, jj,(void*)vrtx)", __LINE__))
        return Failed("cannot add the triangles of a block");

      // A layer without a texture name leaves its faces untextured.
      if (layer.TextureFile[0] != '\0') {
        if (lpD3DRMTexture.get() == nullptr &&
            !Check(lpD3DRM3->LoadTexture(layer.TextureFile, lpD3DRMTexture.Out()),
                   "!lpD3DRM3->LoadTexture( fhdr.lrs[i].TextureFile, &lpD3DRMTexture)", __LINE__))
          return Failed(AnsiString("cannot load the texture ") + layer.TextureFile);
        const int lastFace = RootBuilder->GetFaceCount();
        for (int f = firstFace; f < lastFace; ++f) {
          Held<IDirect3DRMFace2> lpD3DRMFace2;
          if (FAILED(RootBuilder->GetFace(static_cast<DWORD>(f), lpD3DRMFace2.Out())) ||
              !Check(lpD3DRMFace2->SetTexture(lpD3DRMTexture.get()), "!lpD3DRMFace2->SetTexture(lpD3DRMTexture)",
                     __LINE__))
            return Failed("cannot set the texture of a face");
        }
      }
    }
  }
  if (RootBuilder->GetFaceCount() > 0 && !FinishMesh(lpD3DRM3, RootBuilder.get())) return false;
  if (!Check(RootBuilder->Save(fileName, D3DRMXOF_TEXT, D3DRMXOFSAVE_ALL),
             "!RootBuilder->Save( file, D3DRMXOF_TEXT , D3DRMXOFSAVE_ALL)", __LINE__))
    return Failed(AnsiString("cannot save ") + (fileName != nullptr ? fileName : ""));
  FLastError.clear();
  return true;
}

// The material, the optimisation and the normals of the whole mesh. They
// come once, after every block: each pass covers every face the builder
// holds, so a pass per block would only redo the same work for the faces
// before it, and make a large export take quadratic time.
bool SurfFile::FinishMesh(IDirect3DRM3* lpD3DRM3, IDirect3DRMMeshBuilder3* RootBuilder) {
  Held<IDirect3DRMMaterial2> lpIDirect3DRMmaterial;
  if (!Check(lpD3DRM3->CreateMaterial(FMaterial.power, lpIDirect3DRMmaterial.Out()),
             "!lpD3DRM3->CreateMaterial( FMaterial.power, &lpIDirect3DRMmaterial)", __LINE__))
    return Failed("cannot create a material");
  lpIDirect3DRMmaterial->SetEmissive(FMaterial.emissive.r, FMaterial.emissive.g, FMaterial.emissive.b);
  lpIDirect3DRMmaterial->SetSpecular(FMaterial.specular.r, FMaterial.specular.g, FMaterial.specular.b);
  lpIDirect3DRMmaterial->SetAmbient(FMaterial.ambient.r, FMaterial.ambient.g, FMaterial.ambient.b);
  if (!Check(RootBuilder->SetMaterial(lpIDirect3DRMmaterial.get()), "!RootBuilder->SetMaterial(lpIDirect3DRMmaterial)",
             __LINE__))
    return Failed("cannot set the material");
  if (!Check(RootBuilder->Optimize(0), "!RootBuilder->Optimize(0)", __LINE__)) return Failed("cannot optimise the mesh");
  if (!Check(RootBuilder->GenerateNormals(0.5, D3DRMGENERATENORMALS_PRECOMPACT | D3DRMGENERATENORMALS_USECREASEANGLE),
             "!RootBuilder->GenerateNormals(0.5, D3DRMGENERATENORMALS_PRECOMPACT | "
             "D3DRMGENERATENORMALS_USECREASEANGLE)",
             __LINE__))
    return Failed("cannot generate the normals");
  return true;
}
