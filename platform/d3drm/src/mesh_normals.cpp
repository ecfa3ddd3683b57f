// Normals of meshes: face normals, smoothing across shared positions, and
// the merging of equal vertices that precedes it.
#include "mesh_data.h"

#include <cmath>
#include <map>
#include <tuple>

namespace d3drm {
namespace {

using raster::Vec3;

// Exact keys: only vertices that are bit-for-bit equal merge.
using PositionKey = std::tuple<float, float, float>;
// Keys are ordered by value, so 0 and -0 count as the same coordinate.
PositionKey KeyOf(Vec3 p) { return {p.x, p.y, p.z}; }

}  // namespace

// Corners (0,0,0), (0,1,0), (1,0,0) give a = (0,1,0), b = (1,0,0) and the sum (0,0,-1): length 1
// for an area of 0.5. In a concave face, fan triangles that turn the other way subtract, which
// keeps the total right.
Vec3 AreaNormal(const MeshData& mesh, const MeshFace& face) {
  Vec3 sum;
  if (face.vertices.size() < 3) return sum;
  const Vec3 origin = mesh.positions[face.vertices[0]];
  for (std::size_t k = 1; k + 1 < face.vertices.size(); ++k) {
    const Vec3 a = mesh.positions[face.vertices[k]] - origin;
    const Vec3 b = mesh.positions[face.vertices[k + 1]] - origin;
    sum = sum + raster::Cross(a, b);
  }
  return sum;
}

void CompactVertices(MeshData& mesh) {
  std::map<std::tuple<float, float, float, float, float, D3DCOLOR>, std::uint32_t> seen;
  // Old index to new index: vertices A, B, A give 0, 1, 0.
  std::vector<std::uint32_t> remap(mesh.positions.size());
  MeshData compact;
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vec3 p = mesh.positions[i];
    const raster::Vec2 uv = mesh.textureCoords[i];
    const auto key = std::make_tuple(p.x, p.y, p.z, uv.x, uv.y, mesh.vertexColors[i]);
    auto [it, inserted] = seen.try_emplace(key, 0);
    if (inserted) it->second = compact.AddVertex(p, uv, mesh.vertexColors[i]);
    remap[i] = it->second;
  }
  // Changes the shared faces in place, so face objects already handed out follow the new
  // numbering. Normal indices stay, since normals are not merged here.
  for (const auto& face : mesh.faces)
    for (auto& index : face->vertices) index = remap[index];
  mesh.positions = std::move(compact.positions);
  mesh.textureCoords = std::move(compact.textureCoords);
  mesh.vertexColors = std::move(compact.vertexColors);
}

void GenerateNormals(MeshData& mesh, float crease, bool useCrease, bool precompact) {
  if (precompact) CompactVertices(mesh);

  std::vector<Vec3> faceNormals;
  faceNormals.reserve(mesh.faces.size());
  // Faces at each position, so that corners at one point smooth together
  // even where the mesh keeps separate vertices there (for their textures).
  std::map<PositionKey, std::vector<std::size_t>> facesAt;
  for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
    faceNormals.push_back(AreaNormal(mesh, *mesh.faces[f]));
    for (std::uint32_t v : mesh.faces[f]->vertices) {
      auto& list = facesAt[KeyOf(mesh.positions[v])];
      // Faces come in rising order, so looking at the last entry is enough to list a face once
      // even when several of its corners share a position.
      if (list.empty() || list.back() != f) list.push_back(f);
    }
  }

  const float cosCrease = std::cos(crease);
  std::map<PositionKey, std::uint32_t> normalIndex;
  mesh.normals.clear();
  for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
    MeshFace& face = *mesh.faces[f];
    const Vec3 own = raster::Normalize(faceNormals[f]);
    face.normals.clear();
    for (std::uint32_t v : face.vertices) {
      Vec3 sum;
      for (std::size_t other : facesAt[KeyOf(mesh.positions[v])]) {
        const Vec3 n = faceNormals[other];
        // A wider angle has a smaller cosine: with a crease of 0.5 (cosine 0.878), a face turned
        // by 0.6 (0.825) is left out. The face itself is exempt, so rounding cannot exclude it.
        if (useCrease && other != f && raster::Dot(raster::Normalize(n), own) < cosCrease) continue;
        // Adds the unnormalised normal, so larger faces pull harder.
        sum = sum + n;
      }
      // Opposite faces can cancel to zero, which has no direction; the face's own normal stands
      // in.
      const Vec3 normal = raster::Length(sum) > 0 ? raster::Normalize(sum) : own;
      // Corners with equal normals share one entry.
      auto [it, inserted] = normalIndex.try_emplace(KeyOf(normal), 0);
      if (inserted) {
        it->second = static_cast<std::uint32_t>(mesh.normals.size());
        mesh.normals.push_back(normal);
      }
      face.normals.push_back(it->second);
    }
  }
}

}  // namespace d3drm
