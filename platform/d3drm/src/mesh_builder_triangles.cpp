// Mesh builders: adding geometry in bulk, and the triangles it is drawn as.
#include "mesh_builder.h"

#include "geometry.h"
#include "material.h"

#include <cmath>
#include <cstring>

namespace d3drm {
namespace {

// Bounds one call may add, far beyond any real mesh but small enough that
// sizes computed from them cannot overflow.
constexpr DWORD kMaxRecords = DWORD{1} << 24;

// Copies bytes instead of casting the pointer, since the packed records need not be aligned for T.
// The cursor is a reference and moves past the value, so calls must follow the order of the
// fields.
template <class T>
T ReadValue(const std::uint8_t*& at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  at += sizeof value;
  return value;
}

bool IsFinite(raster::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

const MeshTriangles& MeshBuilder::Triangles() {
  // Rebuilds only after a change. The returned reference stays the same object, but its contents
  // are replaced by the next rebuild.
  if (trianglesRevision_ != revision_) {
    triangles_ = Triangulate(mesh_, colorSource_ == D3DRMCOLOR_FROMVERTEX);
    trianglesRevision_ = revision_;
  }
  return triangles_;
}

HRESULT MeshBuilder::Optimize(DWORD) {
  // Fills the cache ahead of time; the mesh itself is not altered, and the flags are ignored.
  Triangles();
  return D3DRM_OK;
}

HRESULT MeshBuilder::AddTriangles(DWORD flags, DWORD format, DWORD count, LPVOID data) {
  constexpr DWORD known = D3DRMFVF_TYPE | D3DRMFVF_NORMAL | D3DRMFVF_COLOR | D3DRMFVF_TEXTURECOORDS;
  // Checks the arguments but cannot check the buffer's length: the caller must supply `count` full
  // records. A record has its fields in the order they are read below, without padding; position
  // and colour alone take 12 + 4 = 16 bytes.
  if (flags != 0 || (format & ~known) != 0 || data == nullptr || count < 3 || count > kMaxRecords)
    return D3DRMERR_BADVALUE;

  // Read every record first, so that a bad one changes nothing.
  struct Record {
    raster::Vec3 position, normal;
    D3DCOLOR color = 0xFFFFFFFF;
    raster::Vec2 uv;
  };
  std::vector<Record> records(count);
  DWORD primitive = D3DRMVERTEX_LIST;
  const auto* at = static_cast<const std::uint8_t*>(data);
  for (DWORD i = 0; i < count; ++i) {
    Record& r = records[i];
    if (format & D3DRMFVF_TYPE) {
      const auto type = ReadValue<DWORD>(at);
      // The first record decides the primitive for the whole call. The type is still read from
      // later records, since skipping it would put the cursor out of step.
      if (i == 0) primitive = type;
    }
    r.position = ReadValue<raster::Vec3>(at);
    if (format & D3DRMFVF_NORMAL) r.normal = ReadValue<raster::Vec3>(at);
    if (format & D3DRMFVF_COLOR) r.color = ReadValue<D3DCOLOR>(at);
    if (format & D3DRMFVF_TEXTURECOORDS) r.uv = ReadValue<raster::Vec2>(at);
    if (!IsFinite(r.position) || !IsFinite(r.normal) || !std::isfinite(r.uv.x) || !std::isfinite(r.uv.y))
      return D3DRMERR_BADVALUE;
  }
  if (primitive != D3DRMVERTEX_LIST && primitive != D3DRMVERTEX_STRIP && primitive != D3DRMVERTEX_FAN)
    return D3DRMERR_BADVALUE;
  // A list needs whole triangles, so 7 vertices are refused; strips and fans accept 3 or more.
  if (primitive == D3DRMVERTEX_LIST && count % 3 != 0) return D3DRMERR_BADVALUE;

  MeshData& mesh = EditMesh();
  // Taken before anything is appended, because the indices in the new faces count from here.
  const auto firstVertex = static_cast<std::uint32_t>(mesh.positions.size());
  const auto firstNormal = static_cast<std::uint32_t>(mesh.normals.size());
  for (const Record& r : records) {
    mesh.AddVertex(r.position, r.uv, r.color);
    if (format & D3DRMFVF_NORMAL) mesh.normals.push_back(r.normal);
  }
  auto addTriangle = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    auto face = std::make_shared<MeshFace>();
    face->vertices = {firstVertex + a, firstVertex + b, firstVertex + c};
    // One normal was appended per record, so the vertex offsets a, b and c serve for the normals
    // too.
    if (format & D3DRMFVF_NORMAL) face->normals = {firstNormal + a, firstNormal + b, firstNormal + c};
    mesh.faces.push_back(std::move(face));
  };
  // A list advances by whole triangles, the others by one vertex. Five vertices give a strip
  // (0,1,2), (2,1,3), (2,3,4) and a fan (0,1,2), (0,2,3), (0,3,4).
  for (DWORD k = 0; k + 2 < count; k += primitive == D3DRMVERTEX_LIST ? 3 : 1) {
    if (primitive == D3DRMVERTEX_LIST) addTriangle(k, k + 1, k + 2);
    else if (primitive == D3DRMVERTEX_FAN) addTriangle(0, k + 1, k + 2);
    else if (k % 2 == 0) addTriangle(k, k + 1, k + 2);
    else addTriangle(k + 1, k, k + 2);  // every other strip triangle keeps the winding
  }
  // Applies to the whole builder, so faces added earlier switch to their vertex colours as well.
  if (format & D3DRMFVF_COLOR) colorSource_ = D3DRMCOLOR_FROMVERTEX;
  return D3DRM_OK;
}

HRESULT MeshBuilder::AddFaces(DWORD vertexCount, LPD3DVECTOR vertices, DWORD normalCount, LPD3DVECTOR normals,
                              LPDWORD faceData, IDirect3DRMFaceArray** faces) {
  if (faces != nullptr) *faces = nullptr;
  if (vertexCount > kMaxRecords || normalCount > kMaxRecords || (vertexCount > 0 && vertices == nullptr) ||
      (normalCount > 0 && normals == nullptr) || faceData == nullptr)
    return D3DRMERR_BADVALUE;

  // Check every face before anything is added.
  const bool paired = normalCount > 0;
  std::vector<std::shared_ptr<MeshFace>> added;
  const auto firstVertex = static_cast<std::uint32_t>(mesh_.positions.size());
  const auto firstNormal = static_cast<std::uint32_t>(mesh_.normals.size());
  // Each face is a corner count followed by its indices, and a count of 0 ends the list. With
  // normals, every vertex index is followed by a normal index: one triangle is 3, 0,0, 1,0, 2,0,
  // 0. An index of 0 does not end the list, as only the count position is tested.
  for (const DWORD* at = faceData; *at != 0;) {
    const DWORD corners = *at++;
    if (corners < 3 || corners > kMaxRecords) return D3DRMERR_BADVALUE;
    auto face = std::make_shared<MeshFace>();
    for (DWORD k = 0; k < corners; ++k) {
      const DWORD v = *at++;
      // Indices refer to this call's arrays, not to the builder's. With 8 vertices already
      // present, index 2 becomes 10.
      if (v >= vertexCount) return D3DRMERR_BADVALUE;
      face->vertices.push_back(firstVertex + v);
      if (paired) {
        const DWORD n = *at++;
        if (n >= normalCount) return D3DRMERR_BADVALUE;
        face->normals.push_back(firstNormal + n);
      }
    }
    added.push_back(std::move(face));
  }

  MeshData& mesh = EditMesh();
  const std::size_t firstFace = mesh.faces.size();
  for (DWORD i = 0; i < vertexCount; ++i) mesh.AddVertex(ToVec3(vertices[i]));
  for (DWORD i = 0; i < normalCount; ++i) mesh.normals.push_back(ToVec3(normals[i]));
  for (auto& face : added) mesh.faces.push_back(std::move(face));
  // The array covers just the faces from this call.
  return faces != nullptr ? MakeFaceArray(firstFace, faces) : D3DRM_OK;
}

HRESULT MeshBuilder::AddMeshBuilder(IDirect3DRMMeshBuilder3* otherInterface, DWORD) {
  MeshBuilder* other = From(otherInterface);
  if (other == nullptr) return D3DRMERR_BADOBJECT;
  const MeshData source = other->Mesh();  // a copy: `other` may be this builder
  MeshData& mesh = EditMesh();
  const auto firstVertex = static_cast<std::uint32_t>(mesh.positions.size());
  const auto firstNormal = static_cast<std::uint32_t>(mesh.normals.size());
  // Relies on texture coordinates and colours being as long as the positions, which AddVertex
  // maintains by taking all three together.
  for (std::size_t i = 0; i < source.positions.size(); ++i)
    mesh.AddVertex(source.positions[i], source.textureCoords[i], source.vertexColors[i]);
  mesh.normals.insert(mesh.normals.end(), source.normals.begin(), source.normals.end());
  for (const auto& face : source.faces) {
    // A new record per face, so that recolouring a face in one builder leaves the other alone. Its
    // indices are then shifted past the vertices and normals that were here before.
    auto copy = std::make_shared<MeshFace>(*face);
    for (auto& v : copy->vertices) v += firstVertex;
    for (auto& n : copy->normals) n += firstNormal;
    mesh.faces.push_back(std::move(copy));
  }
  return D3DRM_OK;
}

}  // namespace d3drm
