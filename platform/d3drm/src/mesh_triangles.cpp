/*
 * Walks the faces in order and writes, for each fan triangle, three corners plus its face normal
 * and source face index, so the arrays stay in step. Neighbouring faces with equal texture and
 * material extend one batch.
 */
#include "mesh_triangles.h"

#include "mesh_data.h"

namespace d3drm {

MeshTriangles Triangulate(const MeshData& mesh, bool vertexColors) {
  MeshTriangles out;
  for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
    const MeshFace& face = *mesh.faces[f];
    if (face.vertices.size() < 3) continue;
    const raster::Vec3 normal = raster::Normalize(AreaNormal(mesh, face));
    // Looks at the last batch alone, so face order is kept: materials A, B, A give three batches.
    if (out.batches.empty() || out.batches.back().texture != face.texture.get() ||
        out.batches.back().material != face.material.get()) {
      // The batch holds plain pointers, which rely on the mesh's faces to keep the objects alive.
      out.batches.push_back({face.texture.get(), face.material.get(),
                             static_cast<std::uint32_t>(out.faceOfTriangle.size()), 0});
    }
    auto corner = [&](std::size_t k) {
      const std::uint32_t v = face.vertices[k];
      const raster::Vec3 n = face.normals.empty() ? normal : mesh.normals[face.normals[k]];
      return TriangleCorner{mesh.positions[v], n, mesh.textureCoords[v],
                            vertexColors ? mesh.vertexColors[v] : face.color};
    };
    for (std::size_t k = 1; k + 1 < face.vertices.size(); ++k) {
      out.corners.push_back(corner(0));
      out.corners.push_back(corner(k));
      out.corners.push_back(corner(k + 1));
      out.faceNormals.push_back(normal);
      out.faceOfTriangle.push_back(static_cast<std::uint32_t>(f));
      ++out.batches.back().triangleCount;
    }
  }
  return out;
}

}  // namespace d3drm
