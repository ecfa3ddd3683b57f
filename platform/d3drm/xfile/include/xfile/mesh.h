// The meshes of a .x file, as the standard templates describe them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xfile {

struct Vector3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vector3&, const Vector3&) = default;
};

struct TexCoord {
  float u = 0, v = 0;
  friend bool operator==(const TexCoord&, const TexCoord&) = default;
};

struct ColorRGB {
  float red = 0, green = 0, blue = 0;
  friend bool operator==(const ColorRGB&, const ColorRGB&) = default;
};

struct ColorRGBA {
  float red = 0, green = 0, blue = 0, alpha = 0;
  friend bool operator==(const ColorRGBA&, const ColorRGBA&) = default;
};

// A colour for one vertex (MeshVertexColors).
struct IndexedColor {
  std::uint32_t index = 0;
  ColorRGBA color;
  friend bool operator==(const IndexedColor&, const IndexedColor&) = default;
};

// One face: indices of its corners, in the file's winding, three or more.
using Polygon = std::vector<std::uint32_t>;

struct Material {
  std::string name;
  ColorRGBA faceColor{1, 1, 1, 1};
  float power = 0;  // the specular exponent
  ColorRGB specular;
  ColorRGB emissive;
  std::string textureFilename;  // empty without a TextureFilename; kept as the file spells it
  friend bool operator==(const Material&, const Material&) = default;
};

// Everything of a Mesh object the renderer can use. All parts but positions
// and faces are optional; when present each matches the mesh:
//   - normalFaces has one polygon per face with as many corners, indexing
//     `normals` (MeshNormals gives its normals per face corner);
//   - textureCoords has one entry per position;
//   - vertexColors index positions;
//   - faceMaterials has one entry per face, indexing `materials`.
struct Mesh {
  std::string name;
  std::vector<Vector3> positions;
  std::vector<Polygon> faces;
  std::vector<Vector3> normals;
  std::vector<Polygon> normalFaces;
  std::vector<TexCoord> textureCoords;
  std::vector<IndexedColor> vertexColors;
  std::vector<Material> materials;
  std::vector<std::uint32_t> faceMaterials;

  bool HasNormals() const { return !normals.empty(); }
  bool HasMaterials() const { return !faceMaterials.empty(); }
  friend bool operator==(const Mesh&, const Mesh&) = default;
};

}  // namespace xfile
