// Faces of mesh builders, and the arrays that hand them out.
#include "mesh_builder.h"

#include <d3drm/d3drm_math.h>

#include "material.h"
#include "texture.h"

#include <new>

namespace d3drm {

// The MeshFace is shared, not copied: the setters below write into the very record that other
// holders of the pointer see. Returns null when out of memory.
Face* Face::Create(MeshBuilder* builder, std::shared_ptr<MeshFace> face) {
  return new (std::nothrow) Face(builder, std::move(face));
}

void* Face::FindInterface(REFIID iid) {
  // The result travels as void*, so each branch must cast to the exact interface asked for.
  // IUnknown must give the same pointer on each request, because COM compares it for identity.
  if (iid == IID_IUnknown || iid == IID_IDirect3DRMObject || iid == IID_IDirect3DRMFace2)
    return static_cast<IDirect3DRMFace2*>(this);
  if (iid == IID_IDirect3DRMFace) return static_cast<IDirect3DRMFace*>(this);
  return nullptr;
}

// Turns a corner number of this face into an index into the mesh's vertices. For a face with
// vertices {4, 7, 9}, corner 1 gives 7, while corner 3 returns false and leaves *index unset.
bool Face::Corner(DWORD vertex, std::uint32_t* index) const {
  if (vertex >= face_->vertices.size()) return false;
  *index = face_->vertices[vertex];
  return true;
}

HRESULT Face::SetColor(D3DCOLOR color) {
  // EditMesh comes before the write to the shared face, as it does in SetTexture and SetMaterial.
  builder_->EditMesh();
  face_->color = color;
  return D3DRM_OK;
}

HRESULT Face::SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) {
  return SetColor(D3DRMCreateColorRGB(red, green, blue));
}

HRESULT Face::SetTextureCoordinates(DWORD vertex, D3DVALUE u, D3DVALUE v) {
  std::uint32_t index;
  if (!Corner(vertex, &index)) return D3DRMERR_BADVALUE;
  // The builder receives the mesh index, not the corner number, so it cannot tell which face the
  // call came from.
  return builder_->SetTextureCoordinates(index, u, v);
}

HRESULT Face::GetVertex(DWORD vertex, LPD3DVECTOR position, LPD3DVECTOR normal) {
  std::uint32_t index;
  if (!Corner(vertex, &index)) return D3DRMERR_BADVALUE;
  const MeshData& mesh = builder_->Mesh();
  if (position != nullptr) *position = ToD3D(mesh.positions[index]);
  // A face without normals of its own reports its flat normal at each corner. Otherwise
  // face_->normals runs parallel to face_->vertices and needs an entry per corner, since the
  // lookup has no check of its own.
  if (normal != nullptr) {
    *normal = face_->normals.empty() ? ToD3D(raster::Normalize(AreaNormal(mesh, *face_)))
                                     : ToD3D(mesh.normals[face_->normals[vertex]]);
  }
  return D3DRM_OK;
}

HRESULT Face::GetVertices(LPDWORD count, LPD3DVECTOR positions, LPD3DVECTOR normals) {
  if (count == nullptr) return D3DRMERR_BADVALUE;
  const auto corners = static_cast<DWORD>(face_->vertices.size());
  if (positions != nullptr || normals != nullptr) {
    // *count is the capacity only when an array is passed; with both arrays null the call just
    // reports the number of corners. A four-cornered face with *count at 3 fails here, with the
    // count and arrays untouched.
    if (*count < corners) return D3DRMERR_BADVALUE;
    for (DWORD k = 0; k < corners; ++k)
      GetVertex(k, positions != nullptr ? &positions[k] : nullptr, normals != nullptr ? &normals[k] : nullptr);
  }
  *count = corners;
  return D3DRM_OK;
}

HRESULT Face::GetTextureCoordinates(DWORD vertex, LPD3DVALUE u, LPD3DVALUE v) {
  std::uint32_t index;
  if (!Corner(vertex, &index)) return D3DRMERR_BADVALUE;
  return builder_->GetTextureCoordinates(index, u, v);
}

HRESULT Face::GetNormal(LPD3DVECTOR normal) {
  // Worked out from the corner positions on each call; normals stored for the vertices play no
  // part.
  if (normal == nullptr) return D3DRMERR_BADVALUE;
  *normal = ToD3D(raster::Normalize(AreaNormal(builder_->Mesh(), *face_)));
  return D3DRM_OK;
}

int Face::GetVertexIndex(DWORD vertex) {
  std::uint32_t index;
  return Corner(vertex, &index) ? static_cast<int>(index) : -1;
}

HRESULT Face::SetTexture(IDirect3DRMTexture3* textureInterface) {
  Texture* texture = dynamic_cast<Texture*>(textureInterface);
  // A null interface is allowed and clears the texture. A non-null one that fails the cast is not
  // this library's texture and is refused before the mesh is touched.
  if (textureInterface != nullptr && texture == nullptr) return D3DRMERR_BADOBJECT;
  builder_->EditMesh();
  face_->texture = ComPtr<Texture>(texture);
  return D3DRM_OK;
}

HRESULT Face::SetMaterial(IDirect3DRMMaterial2* materialInterface) {
  Material* material = dynamic_cast<Material*>(materialInterface);
  if (materialInterface != nullptr && material == nullptr) return D3DRMERR_BADOBJECT;
  builder_->EditMesh();
  face_->material = ComPtr<Material>(material);
  return D3DRM_OK;
}

HRESULT Face::GetTexture(IDirect3DRMTexture3** texture) {
  if (texture == nullptr) return D3DRMERR_BADVALUE;
  *texture = face_->texture.get();
  // The caller receives a reference of its own and must release it.
  if (*texture != nullptr) (*texture)->AddRef();
  return D3DRM_OK;
}

HRESULT Face::GetMaterial(IDirect3DRMMaterial2** material) {
  if (material == nullptr) return D3DRMERR_BADVALUE;
  *material = face_->material.get();
  if (*material != nullptr) (*material)->AddRef();
  return D3DRM_OK;
}

FaceArray* FaceArray::Create(std::vector<ComPtr<Face>> faces) {
  return new (std::nothrow) FaceArray(std::move(faces));
}

void* FaceArray::FindInterface(REFIID iid) {
  return iid == IID_IUnknown ? static_cast<IDirect3DRMFaceArray*>(this) : nullptr;
}

HRESULT FaceArray::GetElement(DWORD index, IDirect3DRMFace** face) {
  if (face == nullptr) return D3DRMERR_BADVALUE;
  *face = nullptr;
  // The out pointer is already null here, so a bad index does not leave the caller with a stale
  // pointer.
  if (index >= faces_.size()) return D3DRMERR_BADVALUE;
  *face = static_cast<IDirect3DRMFace*>(faces_[index].get());
  (*face)->AddRef();
  return D3DRM_OK;
}

}  // namespace d3drm
