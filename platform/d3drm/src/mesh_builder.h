// The mesh builder behind IDirect3DRMMeshBuilder3 and IDirect3DRMMeshBuilder.
#pragma once

#include <d3drm/d3drm_mesh_builder.h>

#include "mesh_data.h"
#include "mesh_triangles.h"
#include "rm_object.h"
#include "texture.h"

#include <cstdint>

namespace d3drm {

// Owns the geometry and a triangle version of it that is built on demand. Edits go through
// EditMesh, which advances a revision number; Triangles compares that number with the one its
// cache was built from. Where both interfaces declare the same method, a single override serves
// both.
class MeshBuilder final : public RMObject<IDirect3DRMMeshBuilder3, IDirect3DRMMeshBuilder> {
 public:
  static MeshBuilder* Create(const TextureDefaults& textureDefaults);

  // ---- Both versions ----
  HRESULT Save(LPCSTR fileName, D3DRMXOFFORMAT format, D3DRMSAVEOPTIONS options) override;
  HRESULT Scale(D3DVALUE sx, D3DVALUE sy, D3DVALUE sz) override;
  HRESULT Translate(D3DVALUE tx, D3DVALUE ty, D3DVALUE tz) override;
  HRESULT SetColorSource(D3DRMCOLORSOURCE source) override;
  D3DRMCOLORSOURCE GetColorSource() override { return colorSource_; }
  HRESULT GetBox(LPD3DRMBOX box) override;
  HRESULT SetColor(D3DCOLOR color) override;
  HRESULT SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) override;
  HRESULT SetQuality(D3DRMRENDERQUALITY quality) override;
  D3DRMRENDERQUALITY GetQuality() override { return quality_; }
  HRESULT GetFaces(IDirect3DRMFaceArray** faces) override;
  int GetFaceCount() override { return static_cast<int>(mesh_.faces.size()); }
  int GetVertexCount() override { return static_cast<int>(mesh_.positions.size()); }
  // The call without arguments means crease 0 with no flags, so the crease angle is not used.
  HRESULT GenerateNormals() override { return GenerateNormals(0, 0); }

  // ---- Version 3 ----
  HRESULT Load(LPVOID source, LPVOID name, D3DRMLOADOPTIONS options, D3DRMLOADTEXTURE3CALLBACK callback,
               LPVOID argument) override;
  HRESULT GenerateNormals(D3DVALUE crease, DWORD flags) override;
  HRESULT AddMeshBuilder(IDirect3DRMMeshBuilder3* other, DWORD flags) override;
  HRESULT AddFaces(DWORD vertexCount, LPD3DVECTOR vertices, DWORD normalCount, LPD3DVECTOR normals,
                   LPDWORD faceData, IDirect3DRMFaceArray** faces) override;
  HRESULT SetTexture(IDirect3DRMTexture3* texture) override;
  HRESULT SetMaterial(IDirect3DRMMaterial2* material) override;
  HRESULT SetVertex(DWORD index, D3DVALUE x, D3DVALUE y, D3DVALUE z) override;
  HRESULT SetNormal(DWORD index, D3DVALUE x, D3DVALUE y, D3DVALUE z) override;
  HRESULT SetTextureCoordinates(DWORD index, D3DVALUE u, D3DVALUE v) override;
  HRESULT SetVertexColor(DWORD index, D3DCOLOR color) override;
  HRESULT GetTextureCoordinates(DWORD index, LPD3DVALUE u, LPD3DVALUE v) override;
  int AddVertex(D3DVALUE x, D3DVALUE y, D3DVALUE z) override;
  int AddNormal(D3DVALUE x, D3DVALUE y, D3DVALUE z) override;
  D3DCOLOR GetVertexColor(DWORD index) override;
  HRESULT GetFace(DWORD index, IDirect3DRMFace2** face) override;
  HRESULT GetVertex(DWORD index, LPD3DVECTOR position) override;
  HRESULT GetNormal(DWORD index, LPD3DVECTOR normal) override;
  HRESULT GetVertices(DWORD start, LPDWORD count, LPD3DVECTOR vertices) override;
  HRESULT GetNormals(DWORD start, LPDWORD count, LPD3DVECTOR normals) override;
  int GetNormalCount() override { return static_cast<int>(mesh_.normals.size()); }
  HRESULT Empty(DWORD flags) override;
  HRESULT Optimize(DWORD flags) override;
  HRESULT AddTriangles(DWORD flags, DWORD format, DWORD count, LPVOID data) override;

  // ---- For faces, the renderer and the pick ----
  const MeshData& Mesh() const { return mesh_; }
  // Call this after the arguments have been checked, since it counts as a change even if nothing
  // is written. Do not keep the reference across a call to Triangles: a later write through it
  // would not advance the revision, and the cache would go stale.
  MeshData& EditMesh() {
    ++revision_;
    return mesh_;
  }
  // Counts every change of the geometry or of a face's look.
  std::uint64_t Revision() const { return revision_; }
  // The faces as triangles, as of the latest change.
  const MeshTriangles& Triangles();

  static MeshBuilder* From(IUnknown* object);

 protected:
  void* FindInterface(REFIID iid) override;
  const char* ClassName() const override { return "Builder"; }
  // Both interface bases lead to IDirect3DRMObject, so a plain conversion would be ambiguous; the
  // cast picks the version 3 path, as FindInterface does.
  IDirect3DRMObject* ObjectInterface() override { return static_cast<IDirect3DRMMeshBuilder3*>(this); }

 private:
  explicit MeshBuilder(const TextureDefaults& defaults) : textureDefaults_(defaults) {}

  HRESULT MakeFaceArray(std::size_t first, IDirect3DRMFaceArray** faces);

  MeshData mesh_;
  D3DRMRENDERQUALITY quality_ = D3DRMRENDER_GOURAUD;
  // Selects whether Triangulate is told to use vertex colours. Load and AddTriangles also set it,
  // according to whether their input carries such colours.
  D3DRMCOLORSOURCE colorSource_ = D3DRMCOLOR_FROMFACE;
  // Passed on to the mesh conversion when Load brings in a file.
  TextureDefaults textureDefaults_;
  std::uint64_t revision_ = 0;
  // Valid only while trianglesRevision_ equals revision_.
  MeshTriangles triangles_;
  // The highest value, which differs from the initial revision 0, so the first call to Triangles
  // builds the list even for a builder that was never edited.
  std::uint64_t trianglesRevision_ = ~std::uint64_t{0};
};

// One face of a builder, under both face interfaces.
class Face final : public RMObject<IDirect3DRMFace2, IDirect3DRMFace> {
 public:
  // Makes a new wrapper on each call, so asking twice for the same face gives two objects that
  // share one MeshFace.
  static Face* Create(MeshBuilder* builder, std::shared_ptr<MeshFace> face);

  HRESULT SetColor(D3DCOLOR color) override;
  HRESULT SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) override;
  HRESULT SetTextureCoordinates(DWORD vertex, D3DVALUE u, D3DVALUE v) override;
  HRESULT GetVertex(DWORD vertex, LPD3DVECTOR position, LPD3DVECTOR normal) override;
  HRESULT GetVertices(LPDWORD count, LPD3DVECTOR positions, LPD3DVECTOR normals) override;
  HRESULT GetTextureCoordinates(DWORD vertex, LPD3DVALUE u, LPD3DVALUE v) override;
  HRESULT GetNormal(LPD3DVECTOR normal) override;
  int GetVertexCount() override { return static_cast<int>(face_->vertices.size()); }
  int GetVertexIndex(DWORD vertex) override;
  // Texture coordinates are stored per vertex, in step with the positions, so one index serves for
  // both.
  int GetTextureCoordinateIndex(DWORD vertex) override { return GetVertexIndex(vertex); }
  D3DCOLOR GetColor() override { return face_->color; }
  HRESULT SetTexture(IDirect3DRMTexture3* texture) override;
  HRESULT SetMaterial(IDirect3DRMMaterial2* material) override;
  HRESULT GetTexture(IDirect3DRMTexture3** texture) override;
  HRESULT GetMaterial(IDirect3DRMMaterial2** material) override;

 protected:
  void* FindInterface(REFIID iid) override;
  const char* ClassName() const override { return "Face"; }
  IDirect3DRMObject* ObjectInterface() override { return static_cast<IDirect3DRMFace2*>(this); }

 private:
  Face(MeshBuilder* builder, std::shared_ptr<MeshFace> face) : builder_(builder), face_(std::move(face)) {}

  // The corner's vertex index, or false when there is no such corner.
  bool Corner(DWORD vertex, std::uint32_t* index) const;

  // Keeps the builder alive for as long as the face object is held. The builder stores MeshFace
  // records and not Face objects, so the two do not keep each other alive in a cycle.
  ComPtr<MeshBuilder> builder_;
  // The same record that the builder's mesh lists, so a look set through the builder shows here at
  // once. Shared ownership keeps it valid after Empty has dropped it from the mesh.
  std::shared_ptr<MeshFace> face_;
};

// A fixed list taken when it was created: faces added to the builder later do not appear in it.
class FaceArray final : public ComObject<IDirect3DRMFaceArray> {
 public:
  static FaceArray* Create(std::vector<ComPtr<Face>> faces);

  DWORD GetSize() override { return static_cast<DWORD>(faces_.size()); }
  // Hands elements out under the older face interface, whereas the builder's GetFace returns
  // IDirect3DRMFace2.
  HRESULT GetElement(DWORD index, IDirect3DRMFace** face) override;

 protected:
  void* FindInterface(REFIID iid) override;

 private:
  explicit FaceArray(std::vector<ComPtr<Face>> faces) : faces_(std::move(faces)) {}

  // Holds references, so the faces, and through them their builder, live at least as long as the
  // array.
  std::vector<ComPtr<Face>> faces_;
};

}  // namespace d3drm
