// Mesh builders: queries and edits of vertices, normals and faces.
#include "mesh_builder.h"

#include <d3drm/d3drm_math.h>

#include "material.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace d3drm {

MeshBuilder* MeshBuilder::Create(const TextureDefaults& textureDefaults) {
  return new (std::nothrow) MeshBuilder(textureDefaults);
}

// The cast gives null for a null pointer as well as for an object of another class, so callers
// need only one test.
MeshBuilder* MeshBuilder::From(IUnknown* object) { return dynamic_cast<MeshBuilder*>(object); }

void* MeshBuilder::FindInterface(REFIID iid) {
  // With two interface bases there is more than one path to IUnknown. COM compares objects by
  // their IUnknown pointer, so that request must be answered through the same base each time, here
  // version 3.
  if (iid == IID_IUnknown || iid == IID_IDirect3DRMObject || iid == IID_IDirect3DRMVisual ||
      iid == IID_IDirect3DRMMeshBuilder3)
    return static_cast<IDirect3DRMMeshBuilder3*>(this);
  if (iid == IID_IDirect3DRMMeshBuilder) return static_cast<IDirect3DRMMeshBuilder*>(this);
  return nullptr;
}

HRESULT MeshBuilder::Scale(D3DVALUE sx, D3DVALUE sy, D3DVALUE sz) {
  if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(sz)) return D3DRMERR_BADVALUE;
  // Zero factors are accepted and flatten the positions. The normals then stay as they are, since
  // the division below would be by zero. For a scale of 2, 1, 1 the normal (0.707, 0.707, 0)
  // becomes (0.354, 0.707, 0) and, normalised, (0.447, 0.894, 0).
  MeshData& mesh = EditMesh();
  for (auto& p : mesh.positions) p = {p.x * sx, p.y * sy, p.z * sz};
  // Normals turn with the inverse transpose of the scale.
  if (sx != 0 && sy != 0 && sz != 0)
    for (auto& n : mesh.normals) n = raster::Normalize({n.x / sx, n.y / sy, n.z / sz});
  return D3DRM_OK;
}

HRESULT MeshBuilder::Translate(D3DVALUE tx, D3DVALUE ty, D3DVALUE tz) {
  if (!std::isfinite(tx) || !std::isfinite(ty) || !std::isfinite(tz)) return D3DRMERR_BADVALUE;
  // A shift does not turn a surface, so the normals need no update.
  for (auto& p : EditMesh().positions) p = p + raster::Vec3{tx, ty, tz};
  return D3DRM_OK;
}

HRESULT MeshBuilder::SetColorSource(D3DRMCOLORSOURCE source) {
  if (source != D3DRMCOLOR_FROMFACE && source != D3DRMCOLOR_FROMVERTEX) return D3DRMERR_BADVALUE;
  colorSource_ = source;
  // The cached triangles depend on the colour source, so the revision must advance although mesh_
  // itself is unchanged.
  ++revision_;
  return D3DRM_OK;
}

HRESULT MeshBuilder::GetBox(LPD3DRMBOX box) {
  // Without vertices the loop would leave the infinities in place and return an inside-out box, so
  // an empty mesh is an error.
  if (box == nullptr || mesh_.positions.empty()) return D3DRMERR_BADVALUE;
  constexpr float inf = std::numeric_limits<float>::infinity();
  // Starts inverted, so that the first vertex sets both ends in each axis.
  raster::Vec3 low{inf, inf, inf}, high{-inf, -inf, -inf};
  for (const auto& p : mesh_.positions) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  box->min = ToD3D(low);
  box->max = ToD3D(high);
  return D3DRM_OK;
}

HRESULT MeshBuilder::SetColor(D3DCOLOR color) {
  // Faces and vertices both take the colour, so the result looks the same whichever colour source
  // is selected.
  for (const auto& face : EditMesh().faces) face->color = color;
  for (auto& c : mesh_.vertexColors) c = color;
  return D3DRM_OK;
}

HRESULT MeshBuilder::SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) {
  return SetColor(D3DRMCreateColorRGB(red, green, blue));
}

HRESULT MeshBuilder::SetQuality(D3DRMRENDERQUALITY quality) {
  // Refuses bits outside the three masks. The quality plays no part in building the triangles, so
  // the revision stays as it is.
  if ((quality & ~(D3DRMSHADE_MASK | D3DRMLIGHT_MASK | D3DRMFILL_MASK)) != 0) return D3DRMERR_BADVALUE;
  quality_ = quality;
  return D3DRM_OK;
}

HRESULT MeshBuilder::SetTexture(IDirect3DRMTexture3* textureInterface) {
  Texture* texture = dynamic_cast<Texture*>(textureInterface);
  // Null is a valid argument and removes the texture from the faces. A non-null pointer that fails
  // the cast belongs to some other implementation and is refused before the mesh is touched.
  if (textureInterface != nullptr && texture == nullptr) return D3DRMERR_BADOBJECT;
  for (const auto& face : EditMesh().faces) face->texture = ComPtr<Texture>(texture);
  return D3DRM_OK;
}

HRESULT MeshBuilder::SetMaterial(IDirect3DRMMaterial2* materialInterface) {
  Material* material = dynamic_cast<Material*>(materialInterface);
  if (materialInterface != nullptr && material == nullptr) return D3DRMERR_BADOBJECT;
  for (const auto& face : EditMesh().faces) face->material = ComPtr<Material>(material);
  return D3DRM_OK;
}

HRESULT MeshBuilder::GenerateNormals(D3DVALUE crease, DWORD flags) {
  if ((flags & ~(D3DRMGENERATENORMALS_PRECOMPACT | D3DRMGENERATENORMALS_USECREASEANGLE)) != 0 ||
      !std::isfinite(crease))
    return D3DRMERR_BADVALUE;
  // The qualifier is needed because the member functions of the same name hide the free one. The
  // crease must be finite even when the flag that makes it count is not set.
  d3drm::GenerateNormals(EditMesh(), crease, (flags & D3DRMGENERATENORMALS_USECREASEANGLE) != 0,
                         (flags & D3DRMGENERATENORMALS_PRECOMPACT) != 0);
  return D3DRM_OK;
}

HRESULT MeshBuilder::SetVertex(DWORD index, D3DVALUE x, D3DVALUE y, D3DVALUE z) {
  // Tested on mesh_ rather than through EditMesh, so that a refused index does not advance the
  // revision and force the triangles to be rebuilt. The other indexed setters follow the same
  // order.
  if (index >= mesh_.positions.size()) return D3DRMERR_BADVALUE;
  EditMesh().positions[index] = {x, y, z};
  return D3DRM_OK;
}

HRESULT MeshBuilder::SetNormal(DWORD index, D3DVALUE x, D3DVALUE y, D3DVALUE z) {
  if (index >= mesh_.normals.size()) return D3DRMERR_BADVALUE;
  // Stored as given, without normalising.
  EditMesh().normals[index] = {x, y, z};
  return D3DRM_OK;
}

HRESULT MeshBuilder::SetTextureCoordinates(DWORD index, D3DVALUE u, D3DVALUE v) {
  if (index >= mesh_.textureCoords.size()) return D3DRMERR_BADVALUE;
  EditMesh().textureCoords[index] = {u, v};
  return D3DRM_OK;
}

HRESULT MeshBuilder::SetVertexColor(DWORD index, D3DCOLOR color) {
  if (index >= mesh_.vertexColors.size()) return D3DRMERR_BADVALUE;
  EditMesh().vertexColors[index] = color;
  return D3DRM_OK;
}

HRESULT MeshBuilder::GetTextureCoordinates(DWORD index, LPD3DVALUE u, LPD3DVALUE v) {
  if (index >= mesh_.textureCoords.size() || u == nullptr || v == nullptr) return D3DRMERR_BADVALUE;
  *u = mesh_.textureCoords[index].x;
  *v = mesh_.textureCoords[index].y;
  return D3DRM_OK;
}

D3DCOLOR MeshBuilder::GetVertexColor(DWORD index) {
  // An index out of range gives 0, which a caller cannot tell from a stored colour of 0.
  return index < mesh_.vertexColors.size() ? mesh_.vertexColors[index] : 0;
}

int MeshBuilder::AddVertex(D3DVALUE x, D3DVALUE y, D3DVALUE z) {
  return static_cast<int>(EditMesh().AddVertex({x, y, z}));
}

int MeshBuilder::AddNormal(D3DVALUE x, D3DVALUE y, D3DVALUE z) {
  // Adds only to the normal list; a face uses the new entry once its own normal indices refer to
  // it.
  EditMesh().normals.push_back({x, y, z});
  return static_cast<int>(mesh_.normals.size() - 1);
}

HRESULT MeshBuilder::GetVertex(DWORD index, LPD3DVECTOR position) {
  if (index >= mesh_.positions.size() || position == nullptr) return D3DRMERR_BADVALUE;
  *position = ToD3D(mesh_.positions[index]);
  return D3DRM_OK;
}

HRESULT MeshBuilder::GetNormal(DWORD index, LPD3DVECTOR normal) {
  if (index >= mesh_.normals.size() || normal == nullptr) return D3DRMERR_BADVALUE;
  *normal = ToD3D(mesh_.normals[index]);
  return D3DRM_OK;
}

namespace {

// Serves both array getters. With a null `to` it only reports how many vectors follow `start`.
// Otherwise `*count` is the capacity on entry and the number stored on return: with 10 vectors,
// start 7 and capacity 5, it stores 3 and sets `*count` to 3.
HRESULT CopyVectors(const std::vector<raster::Vec3>& from, DWORD start, LPDWORD count, LPD3DVECTOR to) {
  // A start equal to the size is allowed and yields zero vectors; a larger one would make the
  // unsigned subtraction below wrap.
  if (count == nullptr || start > from.size()) return D3DRMERR_BADVALUE;
  const DWORD available = static_cast<DWORD>(from.size()) - start;
  if (to == nullptr) {
    *count = available;
    return D3DRM_OK;
  }
  const DWORD stored = std::min(*count, available);
  for (DWORD i = 0; i < stored; ++i) to[i] = ToD3D(from[start + i]);
  *count = stored;
  return D3DRM_OK;
}

}  // namespace

HRESULT MeshBuilder::GetVertices(DWORD start, LPDWORD count, LPD3DVECTOR vertices) {
  return CopyVectors(mesh_.positions, start, count, vertices);
}

HRESULT MeshBuilder::GetNormals(DWORD start, LPDWORD count, LPD3DVECTOR normals) {
  return CopyVectors(mesh_.normals, start, count, normals);
}

HRESULT MeshBuilder::Empty(DWORD) {
  // Replaces the geometry only: the name, quality and colour source stay. Face objects handed out
  // earlier share ownership of their records, so those records survive.
  EditMesh() = MeshData{};
  return D3DRM_OK;
}

HRESULT MeshBuilder::GetFace(DWORD index, IDirect3DRMFace2** face) {
  if (face == nullptr) return D3DRMERR_BADVALUE;
  *face = nullptr;
  if (index >= mesh_.faces.size()) return D3DRMERR_BADVALUE;
  *face = Face::Create(this, mesh_.faces[index]);
  return *face != nullptr ? D3DRM_OK : D3DRMERR_BADALLOC;
}

// Wraps the faces from `first` to the end; AddFaces passes the old face count to get just the new
// ones. Callers must have checked `faces` and set it to null, because an early return leaves it
// unwritten.
HRESULT MeshBuilder::MakeFaceArray(std::size_t first, IDirect3DRMFaceArray** faces) {
  std::vector<ComPtr<Face>> list;
  for (std::size_t i = first; i < mesh_.faces.size(); ++i) {
    // Create hands over a reference that the caller owns, as GetFace relies on too. Adopt takes
    // that one over, so the list releases it if a later face fails.
    ComPtr<Face> face = ComPtr<Face>::Adopt(Face::Create(this, mesh_.faces[i]));
    if (!face) return D3DRMERR_BADALLOC;
    list.push_back(std::move(face));
  }
  *faces = FaceArray::Create(std::move(list));
  return *faces != nullptr ? D3DRM_OK : D3DRMERR_BADALLOC;
}

HRESULT MeshBuilder::GetFaces(IDirect3DRMFaceArray** faces) {
  if (faces == nullptr) return D3DRMERR_BADVALUE;
  *faces = nullptr;
  return MakeFaceArray(0, faces);
}

}  // namespace d3drm
