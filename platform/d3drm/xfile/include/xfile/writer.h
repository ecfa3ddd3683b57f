// Writing text .x files.
//
// The writer emits "xof 0302txt 0032", a Header object, optionally the
// declarations of the standard templates it uses, and then each root of the
// scene: a Frame (with its FrameTransformMatrix, meshes and child frames) or,
// for a bare mesh, a top-level Mesh. Each Mesh carries MeshNormals,
// MeshTextureCoords, MeshVertexColors and a MeshMaterialList with its
// Materials and TextureFilenames inline, as far as the options ask and the
// mesh has them. A mesh placed in several frames is written in each.
//
// Floats are written in plain decimal notation with as many digits as it
// takes to read back the same float. Object names are made into identifiers
// (characters a name cannot hold become '_'). A scene that the format cannot
// express (an index out of range, a non-finite number, a '"' in a texture file
// name) is refused with InvalidArgument before anything is written.
#pragma once

#include <xfile/mesh.h>
#include <xfile/result.h>
#include <xfile/scene.h>

#include <filesystem>
#include <string>

namespace xfile {

// What to write besides positions and faces; each part matches one of the
// save flags of a retained-mode builder (templates, normals, texture
// coordinates, materials, texture names).
struct WriteOptions {
  bool templates = false;  // declare the standard templates before the data
  bool normals = true;
  bool textureCoords = true;
  bool vertexColors = true;
  bool materials = true;     // the material list with its materials
  bool textureNames = true;  // TextureFilename inside each material (with `materials` only)
};

Result<std::string> FormatText(const Scene& scene, const WriteOptions& options = {});
// A scene of the one mesh, as a top-level Mesh object.
Result<std::string> FormatText(const Mesh& mesh, const WriteOptions& options = {});

// Formats, then stores the file atomically: the text goes to a temporary file
// beside `path`, which then replaces `path` in one rename, so a reader never
// sees half a file and a failed write leaves the old file as it was.
Status WriteTextFile(const std::filesystem::path& path, const Scene& scene, const WriteOptions& options = {});
Status WriteTextFile(const std::filesystem::path& path, const Mesh& mesh, const WriteOptions& options = {});

}  // namespace xfile
