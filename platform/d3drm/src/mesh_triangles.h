// A mesh builder's faces cut into triangles, the form that drawing and
// picking walk through. Rebuilt from the builder whenever it changed.
#pragma once

#include <d3drm/d3drm_types.h>
#include <raster/math.h>

#include <cstdint>
#include <vector>

namespace d3drm {

class Material;
class Texture;
struct MeshData;

struct TriangleCorner {
  raster::Vec3 position;
  raster::Vec3 normal;  // the vertex normal, or the face's where the mesh has none
  raster::Vec2 uv;
  D3DCOLOR color;       // the face's colour, or the vertex's for D3DRMCOLOR_FROMVERTEX
};

// A run of triangles with the same texture and material.
struct TriangleBatch {
  Texture* texture = nullptr;
  Material* material = nullptr;
  std::uint32_t firstTriangle = 0;
  std::uint32_t triangleCount = 0;
};

struct MeshTriangles {
  std::vector<TriangleCorner> corners;      // three per triangle
  std::vector<raster::Vec3> faceNormals;    // one unit normal per triangle
  std::vector<std::uint32_t> faceOfTriangle;
  std::vector<TriangleBatch> batches;
};

// Fans each face from its first corner. Faces with fewer than three corners
// give no triangles.
MeshTriangles Triangulate(const MeshData& mesh, bool vertexColors);

}  // namespace d3drm
