// Loading .x files: the file's scene and the geometry of one of its meshes.
#include "mesh_loading.h"

#include <xfile/reader.h>

#include "material.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace d3drm {

HRESULT ResultOf(const xfile::Error& error) {
  // A kind outside the four listed ends in the E_FAIL after the switch.
  switch (error.kind) {
    case xfile::ErrorKind::FileNotFound: return D3DRMERR_FILENOTFOUND;
    case xfile::ErrorKind::BadFile: return D3DRMERR_BADFILE;
    case xfile::ErrorKind::InvalidArgument: return D3DRMERR_BADVALUE;
    case xfile::ErrorKind::WriteFailed: return E_FAIL;
  }
  return E_FAIL;
}

namespace {

BYTE ToByte(float channel) { return static_cast<BYTE>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f); }

D3DCOLOR ToColor(const xfile::ColorRGBA& c) {
  return RGBA_MAKE(ToByte(c.red), ToByte(c.green), ToByte(c.blue), ToByte(c.alpha));
}

// Textures named by a file, each loaded once.
class TextureResolver {
 public:
  explicit TextureResolver(const TextureSource& source) : source_(source) {}

  // Null when the texture cannot be had: its faces stay untextured.
  ComPtr<Texture> Get(const std::string& name) {
    if (name.empty()) return nullptr;
    // The new entry starts out null and stays so if Load fails, so a texture that could not be had
    // is not tried again for the next material that names it.
    auto [it, inserted] = cache_.try_emplace(name);
    if (inserted) it->second = Load(name);
    return it->second;
  }

 private:
  ComPtr<Texture> Load(const std::string& name) {
    // A callback replaces the file search altogether: when it fails or gives nothing, the files
    // are not tried.
    if (source_.callback != nullptr) {
      // The callback takes a mutable string, so it gets a terminated copy and cannot change the
      // name that keys the cache.
      std::vector<char> writable(name.begin(), name.end());
      writable.push_back('\0');
      IDirect3DRMTexture3* given = nullptr;
      if (FAILED(source_.callback(writable.data(), source_.argument, &given)) || given == nullptr) return nullptr;
      // The callback hands over a reference; only our own textures can be drawn.
      ComPtr<Texture> texture(dynamic_cast<Texture*>(given));
      // Released after the ComPtr has taken its own reference, so the texture survives. When the
      // cast gave null, this still drops the callback's reference.
      given->Release();
      return texture;
    }
    Texture* texture = nullptr;
    // The name as written wins; the folder is a second attempt, skipped when empty.
    if (SUCCEEDED(LoadTextureFile(name, name, source_.defaults, &texture))) return ComPtr<Texture>::Adopt(texture);
    if (!source_.folder.empty() && SUCCEEDED(LoadTextureFile(source_.folder / name, name, source_.defaults, &texture)))
      return ComPtr<Texture>::Adopt(texture);
    return nullptr;
  }

  // A reference, so the source must outlive the resolver.
  const TextureSource& source_;
  std::map<std::string, ComPtr<Texture>> cache_;
};

}  // namespace

bool ConvertMesh(xfile::Mesh& mesh, const TextureSource& source, MeshData* data) {
  TextureResolver textures(source);
  const std::size_t count = mesh.positions.size();
  const bool textured = mesh.textureCoords.size() == count;
  data->positions.reserve(data->positions.size() + count);
  data->textureCoords.reserve(data->textureCoords.size() + count);
  data->vertexColors.reserve(data->vertexColors.size() + count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto& p = mesh.positions[i];
    const raster::Vec2 uv = textured ? raster::Vec2{mesh.textureCoords[i].u, mesh.textureCoords[i].v} : raster::Vec2{};
    data->AddVertex({p.x, p.y, p.z}, uv);
  }
  for (const auto& c : mesh.vertexColors) data->vertexColors[c.index] = ToColor(c.color);
  data->normals.reserve(data->normals.size() + mesh.normals.size());
  for (const auto& n : mesh.normals) data->normals.push_back({n.x, n.y, n.z});

  std::vector<ComPtr<Material>> materials;
  std::vector<ComPtr<Texture>> materialTextures;
  std::vector<D3DCOLOR> materialColors;
  for (const auto& m : mesh.materials) {
    ComPtr<Material> material = ComPtr<Material>::Adopt(Material::Create(m.power));
    if (!material) return false;
    material->SetSpecular(m.specular.red, m.specular.green, m.specular.blue);
    material->SetEmissive(m.emissive.red, m.emissive.green, m.emissive.blue);
    material->SetName(m.name.c_str());
    materials.push_back(std::move(material));
    materialTextures.push_back(textures.Get(m.textureFilename));
    materialColors.push_back(ToColor(m.faceColor));
  }
  data->faces.reserve(data->faces.size() + mesh.faces.size());
  for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
    auto face = std::make_shared<MeshFace>();
    face->vertices = std::move(mesh.faces[f]);
    if (mesh.HasNormals()) face->normals = std::move(mesh.normalFaces[f]);
    if (mesh.HasMaterials()) {
      const std::uint32_t m = mesh.faceMaterials[f];
      face->color = materialColors[m];
      face->material = materials[m];
      face->texture = materialTextures[m];
    }
    data->faces.push_back(std::move(face));
  }
  return true;
}

// Both outputs are written after the last check that can fail, so an error leaves them as they
// were.
HRESULT ReadScene(LPVOID source, D3DRMLOADOPTIONS options, xfile::Scene* scene, std::filesystem::path* folder) {
  const DWORD from = options & D3DRMLOAD_SOURCEMASK;
  if (source == nullptr || (options & D3DRMLOAD_BYGUID) ||
      (from != D3DRMLOAD_FROMFILE && from != D3DRMLOAD_FROMMEMORY))
    return D3DRMERR_BADVALUE;
  if (from == D3DRMLOAD_FROMMEMORY) {
    const auto* memory = static_cast<const D3DRMLOADMEMORY*>(source);
    if (memory->lpMemory == nullptr) return D3DRMERR_BADVALUE;
    auto document = xfile::ParseDocument({static_cast<const std::uint8_t*>(memory->lpMemory), memory->dSize});
    if (!document) return ResultOf(document.error());
    auto extracted = xfile::ExtractScene(*document);
    if (!extracted) return ResultOf(extracted.error());
    *scene = std::move(*extracted);
    // Memory has no folder, and clearing the path removes whatever the caller had in it.
    folder->clear();
    return D3DRM_OK;
  }
  const std::filesystem::path path = static_cast<const char*>(source);
  auto loaded = xfile::LoadScene(path);
  if (!loaded) return ResultOf(loaded.error());
  *scene = std::move(*loaded);
  *folder = path.parent_path();
  return D3DRM_OK;
}

}  // namespace d3drm
