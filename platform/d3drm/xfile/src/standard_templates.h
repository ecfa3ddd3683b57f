// Readers for the standard templates that carry geometry and looks.
#pragma once

#include <xfile/document.h>
#include <xfile/mesh.h>
#include <xfile/result.h>
#include <xfile/scene.h>

#include <string_view>

namespace xfile::detail {

// Whether `object` is an instance of the template `name` (case ignored).
bool IsTemplate(const DataObject& object, std::string_view name);

// Mesh with its MeshNormals, MeshTextureCoords, MeshVertexColors and
// MeshMaterialList children.
Result<Mesh> ReadMesh(const DataObject& mesh);

// Material with its TextureFilename child.
Result<Material> ReadMaterial(const DataObject& material);

// FrameTransformMatrix.
Result<Matrix4> ReadFrameTransform(const DataObject& transform);

}  // namespace xfile::detail
