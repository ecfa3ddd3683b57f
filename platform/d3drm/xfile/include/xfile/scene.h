// What a retained-mode loader needs of a .x file: its meshes, its frame
// hierarchy and whether it holds a progressive mesh.
//
// ExtractScene reads the standard templates of a Document (Frame,
// FrameTransformMatrix, Mesh, MeshNormals, MeshTextureCoords,
// MeshMaterialList, Material, TextureFilename, MeshVertexColors) and checks
// them: counts against the values present, indices against what they index,
// every number finite. Template names compare without regard to case, as
// exporters spell "TextureFileName" too. Objects of other templates (Header,
// animations, skin weights, ...) are passed over.
#pragma once

#include <xfile/document.h>
#include <xfile/mesh.h>
#include <xfile/reader.h>
#include <xfile/result.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace xfile {

// A transform as .x files store it: row-major for row vectors (a point p
// becomes p * M), so the translation is in elements 12, 13 and 14.
struct Matrix4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  friend bool operator==(const Matrix4&, const Matrix4&) = default;
};

// First `a`, then `b`: p * (a * b).
Matrix4 operator*(const Matrix4& a, const Matrix4& b);

struct Frame {
  std::string name;
  Matrix4 transform;                  // relative to the parent frame
  std::vector<std::size_t> meshes;    // indices into Scene::meshes
  std::vector<Frame> children;
  // True for the frame that stands for a top-level Mesh object, which the
  // file gives without any frame.
  bool bareMesh = false;
};

// A ProgressiveMesh object. Its layout is not published beyond its name, so
// only a Mesh object nested in it is read, as its base mesh.
struct ProgressiveMeshInfo {
  std::string name;
  std::optional<std::size_t> baseMesh;  // index into Scene::meshes
};

struct Scene {
  std::vector<Mesh> meshes;  // each Mesh object once, however often it is referenced
  // The top-level Frame and Mesh objects, in file order: roots[0] is what a
  // loader means by "the first object of the file".
  std::vector<Frame> roots;
  std::vector<ProgressiveMeshInfo> progressiveMeshes;

  bool HasProgressiveMesh() const { return !progressiveMeshes.empty(); }
};

struct SceneLimits {
  int maxDepth = 128;                           // frames inside frames, references followed
  std::size_t maxFrames = std::size_t{1} << 16; // frames in the hierarchy, references expanded
  // Positions and face corners summed over every placement of a mesh in the
  // hierarchy, so that a mesh referenced from many frames cannot make
  // flattening the scene explode.
  std::size_t maxPlacedElements = std::size_t{1} << 26;
};

// Charges each mesh it reads and each placement of a mesh against what the
// document's budget left (Document::budgetLeft), so that flattening any frame
// of the result stays within the budget of the file.
Result<Scene> ExtractScene(const Document& document, const SceneLimits& limits = {});

// ReadDocument then ExtractScene.
Result<Scene> LoadScene(const std::filesystem::path& path, const ReadLimits& readLimits = {},
                        const SceneLimits& sceneLimits = {});

}  // namespace xfile
