#include "progressive_mesh.h"

#include "geometry.h"
#include "mesh_loading.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

namespace d3drm {

ProgressiveMesh* ProgressiveMesh::Create(const TextureDefaults& textureDefaults) {
  return new (std::nothrow) ProgressiveMesh(textureDefaults);
}

void* ProgressiveMesh::FindInterface(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IDirect3DRMObject || iid == IID_IDirect3DRMVisual ||
      iid == IID_IDirect3DRMProgressiveMesh)
    return static_cast<IDirect3DRMProgressiveMesh*>(this);
  return nullptr;
}

HRESULT ProgressiveMesh::Load(LPVOID source, LPVOID name, D3DRMLOADOPTIONS options,
                              D3DRMLOADTEXTURE3CALLBACK callback, LPVOID argument) {
  // Memory that runs out on the way fails the load with the mesh as it was.
  try {
    xfile::Scene scene;
    std::filesystem::path folder;
    const HRESULT read = ReadScene(source, options, &scene, &folder);
    if (FAILED(read)) return read;
    const xfile::ProgressiveMeshInfo* chosen = nullptr;
    for (const auto& info : scene.progressiveMeshes) {
      if (!(options & D3DRMLOAD_BYNAME) || (name != nullptr && info.name == static_cast<const char*>(name))) {
        chosen = &info;
        break;
      }
    }
    if (chosen == nullptr || !chosen->baseMesh) return D3DRMERR_BADFILE;
    xfile::Mesh& mesh = scene.meshes[*chosen->baseMesh];
    MeshData data;
    if (!ConvertMesh(mesh, {callback, argument, folder, textureDefaults_}, &data)) return D3DRMERR_BADALLOC;
    auto shared = std::make_shared<Shared>(Shared{MeshProgression(data), mesh.vertexColors.empty()
                                                                             ? D3DRMCOLOR_FROMFACE
                                                                             : D3DRMCOLOR_FROMVERTEX});
    ComPtr<MeshBuilder> shown = ComPtr<MeshBuilder>::Adopt(MeshBuilder::Create(textureDefaults_));
    if (!shown) return D3DRMERR_BADALLOC;
    SetName((chosen->name.empty() ? mesh.name : chosen->name).c_str());
    shared_ = std::move(shared);
    shown_ = std::move(shown);
    detail_ = 1;
    return UseStep(0);
  } catch (const std::bad_alloc&) {
    return D3DRMERR_BADALLOC;
  }
}

// The copy shares the loaded progression but gets its own mesh builder, so a new detail on one
// does not disturb the other. An object with nothing loaded can be duplicated too; its copy has no
// builder.
HRESULT ProgressiveMesh::Duplicate(IDirect3DRMProgressiveMesh** duplicate) {
  if (duplicate == nullptr) return D3DRMERR_BADVALUE;
  *duplicate = nullptr;
  ComPtr<ProgressiveMesh> copy = ComPtr<ProgressiveMesh>::Adopt(Create(textureDefaults_));
  if (!copy) return D3DRMERR_BADALLOC;
  copy->SetName(Name().c_str());
  copy->shared_ = shared_;
  copy->quality_ = quality_;
  copy->detail_ = detail_;
  if (shared_) {
    copy->shown_ = ComPtr<MeshBuilder>::Adopt(MeshBuilder::Create(textureDefaults_));
    if (!copy->shown_) return D3DRMERR_BADALLOC;
    copy->UseStep(step_);
  }
  *duplicate = copy.Detach();
  return D3DRM_OK;
}

HRESULT ProgressiveMesh::UseStep(std::size_t step) {
  // Asking for the step already in use keeps the geometry built for it.
  if (step != step_) shownCurrent_ = false;
  step_ = step;
  return D3DRM_OK;
}

// The builder stays owned by this object, and the next rebuild overwrites its geometry in place.
MeshBuilder* ProgressiveMesh::Shown() {
  if (!shared_) return nullptr;
  if (!shownCurrent_) {
    shown_->EditMesh() = shared_->progression.MeshAt(step_);
    shown_->SetColorSource(shared_->colorSource);
    shownCurrent_ = true;
  }
  // A change of quality does not mark the geometry stale, so it is passed on at every call.
  shown_->SetQuality(quality_);
  return shown_.get();
}

HRESULT ProgressiveMesh::GetBox(LPD3DRMBOX box) {
  if (box == nullptr || !shared_ || shared_->progression.Full().positions.empty()) return D3DRMERR_BADVALUE;
  // The full mesh's box holds every coarser form too: vertices only merge.
  const auto& positions = shared_->progression.Full().positions;
  // Starting from the first vertex, not from zero, keeps the origin out of a box that does not
  // contain it.
  raster::Vec3 low = positions.front(), high = positions.front();
  for (const auto& p : positions) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  box->min = ToD3D(low);
  box->max = ToD3D(high);
  return D3DRM_OK;
}

// Keeps the clamped request itself, so GetDetail returns it even when the chosen step has a
// slightly different share of the faces.
HRESULT ProgressiveMesh::SetDetail(D3DVALUE detail) {
  if (!std::isfinite(detail)) return D3DRMERR_BADVALUE;
  if (!shared_) return D3DRMERR_NOTDONEYET;
  detail_ = std::clamp(detail, 0.0f, 1.0f);
  // Rounds to the nearest face count: 0.25 of 10 faces is 2.5, and adding 0.5 before the floor
  // gives 3.
  const auto faces = static_cast<std::size_t>(
      std::floor(detail_ * static_cast<float>(shared_->progression.FullFaceCount()) + 0.5f));
  return UseStep(shared_->progression.StepFor(faces));
}

HRESULT ProgressiveMesh::GetDetail(LPD3DVALUE detail) {
  if (detail == nullptr) return D3DRMERR_BADVALUE;
  *detail = detail_;
  return D3DRM_OK;
}

HRESULT ProgressiveMesh::SetFaceDetail(DWORD faces) {
  if (!shared_) return D3DRMERR_NOTDONEYET;
  const MeshProgression& progression = shared_->progression;
  // Unlike SetDetail, this refuses a value out of range instead of clamping it.
  if (faces < progression.MinimumFaceCount() || faces > progression.FullFaceCount()) return D3DRMERR_BADVALUE;
  const std::size_t step = progression.StepFor(faces);
  // The detail follows the faces the step really has: 50 of 200 gives 0.25. A mesh without faces
  // counts as full detail, which avoids a division by zero.
  detail_ = progression.FullFaceCount() > 0 ? static_cast<float>(progression.FacesAt(step)) /
                                                  static_cast<float>(progression.FullFaceCount())
                                            : 1;
  return UseStep(step);
}

HRESULT ProgressiveMesh::GetFaceDetail(LPDWORD faces) {
  if (faces == nullptr) return D3DRMERR_BADVALUE;
  if (!shared_) return D3DRMERR_NOTDONEYET;
  *faces = static_cast<DWORD>(shared_->progression.FacesAt(step_));
  return D3DRM_OK;
}

HRESULT ProgressiveMesh::GetFaceDetailRange(LPDWORD minimum, LPDWORD maximum) {
  if (minimum == nullptr || maximum == nullptr) return D3DRMERR_BADVALUE;
  if (!shared_) return D3DRMERR_NOTDONEYET;
  *minimum = static_cast<DWORD>(shared_->progression.MinimumFaceCount());
  *maximum = static_cast<DWORD>(shared_->progression.FullFaceCount());
  return D3DRM_OK;
}

HRESULT ProgressiveMesh::SetQuality(D3DRMRENDERQUALITY quality) {
  // A bit outside the shade, light and fill parts is refused, and the old quality stays.
  if ((quality & ~(D3DRMSHADE_MASK | D3DRMLIGHT_MASK | D3DRMFILL_MASK)) != 0) return D3DRMERR_BADVALUE;
  quality_ = quality;
  return D3DRM_OK;
}

HRESULT ProgressiveMesh::GetQuality(D3DRMRENDERQUALITY* quality) {
  if (quality == nullptr) return D3DRMERR_BADVALUE;
  *quality = quality_;
  return D3DRM_OK;
}

}  // namespace d3drm
