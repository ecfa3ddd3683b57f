#include "merged_mesh.h"

#include <assimp/material.h>
#include <assimp/scene.h>

#include <map>

namespace {

struct Placement {
  aiMatrix4x4 transform;
  aiMatrix3x3 normalTransform;  // inverse transpose of the transform's 3 x 3 part
};

// The file's right-handed coordinates into left-handed ones: z turns round,
// which also turns the counter-clockwise front faces into clockwise ones.
xfile::Vector3 LeftHanded(const aiVector3D& v) { return {v.x, v.y, -v.z}; }

std::string WithoutQuotes(std::string text) {
  std::erase(text, '"');
  return text;
}

xfile::Material MaterialOf(const aiMaterial& source) {
  xfile::Material material;
  aiString name;
  if (source.Get(AI_MATKEY_NAME, name) == AI_SUCCESS) material.name = name.C_Str();
  aiColor3D color;
  float opacity = 1;
  source.Get(AI_MATKEY_OPACITY, opacity);
  if (source.Get(AI_MATKEY_COLOR_DIFFUSE, color) == AI_SUCCESS) material.faceColor = {color.r, color.g, color.b, opacity};
  if (source.Get(AI_MATKEY_COLOR_SPECULAR, color) == AI_SUCCESS) material.specular = {color.r, color.g, color.b};
  if (source.Get(AI_MATKEY_COLOR_EMISSIVE, color) == AI_SUCCESS) material.emissive = {color.r, color.g, color.b};
  float shininess = 0;
  if (source.Get(AI_MATKEY_SHININESS, shininess) == AI_SUCCESS) material.power = shininess;
  aiString texture;
  if (source.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS)
    material.textureFilename = WithoutQuotes(texture.C_Str());
  return material;
}

class Merger {
 public:
  Merger(const aiScene& scene, xfile::Mesh& mesh) : scene_(scene), mesh_(mesh) {}

  void Node(const aiNode& node, const aiMatrix4x4& parent) {
    const aiMatrix4x4 transform = parent * node.mTransformation;
    aiMatrix3x3 normals(transform);
    normals.Inverse().Transpose();
    for (unsigned i = 0; i < node.mNumMeshes; ++i)
      if (node.mMeshes[i] < scene_.mNumMeshes) Add(*scene_.mMeshes[node.mMeshes[i]], {transform, normals});
    for (unsigned i = 0; i < node.mNumChildren; ++i) Node(*node.mChildren[i], transform);
  }

  bool sawTextureCoords = false;
  bool sawNormals = false;

 private:
  void Add(const aiMesh& source, const Placement& placement) {
    const auto first = static_cast<std::uint32_t>(mesh_.positions.size());
    const bool hasNormals = source.HasNormals();
    const bool hasUV = source.HasTextureCoords(0);
    for (unsigned v = 0; v < source.mNumVertices; ++v) {
      mesh_.positions.push_back(LeftHanded(placement.transform * source.mVertices[v]));
      if (hasNormals) {
        aiVector3D n = placement.normalTransform * source.mNormals[v];
        n.Normalize();
        mesh_.normals.push_back(LeftHanded(n));
      } else {
        mesh_.normals.push_back({0, 0, 0});
      }
      // DirectX files count v from the top of the picture.
      if (hasUV)
        mesh_.textureCoords.push_back({source.mTextureCoords[0][v].x, 1 - source.mTextureCoords[0][v].y});
      else
        mesh_.textureCoords.push_back({0, 0});
    }
    sawNormals = sawNormals || hasNormals;
    sawTextureCoords = sawTextureCoords || hasUV;
    const std::uint32_t material = MaterialIndex(source.mMaterialIndex);
    for (unsigned f = 0; f < source.mNumFaces; ++f) {
      const aiFace& face = source.mFaces[f];
      if (face.mNumIndices < 3) continue;  // points and lines have no place in a mesh
      xfile::Polygon polygon;
      for (unsigned k = 0; k < face.mNumIndices; ++k) polygon.push_back(first + face.mIndices[k]);
      mesh_.normalFaces.push_back(polygon);
      mesh_.faces.push_back(std::move(polygon));
      mesh_.faceMaterials.push_back(material);
    }
  }

  std::uint32_t MaterialIndex(unsigned sourceIndex) {
    const auto found = materials_.find(sourceIndex);
    if (found != materials_.end()) return found->second;
    const auto index = static_cast<std::uint32_t>(mesh_.materials.size());
    mesh_.materials.push_back(sourceIndex < scene_.mNumMaterials ? MaterialOf(*scene_.mMaterials[sourceIndex])
                                                                 : xfile::Material{});
    materials_.emplace(sourceIndex, index);
    return index;
  }

  const aiScene& scene_;
  xfile::Mesh& mesh_;
  std::map<unsigned, std::uint32_t> materials_;
};

}  // namespace

xfile::Mesh MergedMesh(const aiScene& scene, const std::string& name) {
  xfile::Mesh mesh;
  mesh.name = name;
  if (scene.mRootNode == nullptr) return mesh;
  Merger merger(scene, mesh);
  merger.Node(*scene.mRootNode, aiMatrix4x4());
  if (mesh.faces.empty()) {
    xfile::Mesh empty;
    empty.name = name;
    return empty;
  }
  if (!merger.sawNormals) mesh.normals.clear(), mesh.normalFaces.clear();
  if (!merger.sawTextureCoords) mesh.textureCoords.clear();
  return mesh;
}
