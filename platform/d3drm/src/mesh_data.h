// The geometry a mesh builder holds, shared with its face objects.
#pragma once

#include <d3drm/d3drm_types.h>
#include <raster/math.h>

#include "com_ptr.h"
#include "material.h"
#include "texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace d3drm {

class Material;
class Texture;

struct MeshFace {
  std::vector<std::uint32_t> vertices;  // indices into MeshData::positions
  std::vector<std::uint32_t> normals;   // indices into MeshData::normals; empty or one per corner
  D3DCOLOR color = 0xFFFFFFFF;
  ComPtr<Texture> texture;
  ComPtr<Material> material;
};

struct MeshData {
  // Per vertex: position, texture coordinates and colour.
  std::vector<raster::Vec3> positions;
  std::vector<raster::Vec2> textureCoords;
  std::vector<D3DCOLOR> vertexColors;
  std::vector<raster::Vec3> normals;
  // Shared with the face objects handed out, which see later changes.
  std::vector<std::shared_ptr<MeshFace>> faces;

  std::uint32_t AddVertex(raster::Vec3 position, raster::Vec2 uv = {}, D3DCOLOR color = 0xFFFFFFFF) {
    positions.push_back(position);
    textureCoords.push_back(uv);
    vertexColors.push_back(color);
    return static_cast<std::uint32_t>(positions.size() - 1);
  }
};

// The unnormalised normal of a face: the sum of the cross products of its
// fan triangles, so its length is twice the face's area. It points towards
// the side from which the corners run clockwise.
raster::Vec3 AreaNormal(const MeshData& mesh, const MeshFace& face);

// Replaces the normals as GenerateNormals describes.
void GenerateNormals(MeshData& mesh, float crease, bool useCrease, bool precompact);

// Merges vertices equal in position, texture coordinates and colour.
void CompactVertices(MeshData& mesh);

}  // namespace d3drm
