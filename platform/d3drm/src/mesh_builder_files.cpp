// Mesh builders: loading .x files through the xfile library, and saving.
#include "mesh_builder.h"

#include <xfile/flatten.h>
#include <xfile/reader.h>
#include <xfile/scene.h>
#include <xfile/writer.h>

#include "material.h"
#include "texture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace d3drm {
namespace {

HRESULT FromError(const xfile::Error& error) {
  switch (error.kind) {
    case xfile::ErrorKind::FileNotFound: return D3DRMERR_FILENOTFOUND;
    case xfile::ErrorKind::BadFile: return D3DRMERR_BADFILE;
    case xfile::ErrorKind::InvalidArgument: return D3DRMERR_BADVALUE;
    case xfile::ErrorKind::WriteFailed: return E_FAIL;
  }
  return E_FAIL;
}

BYTE ToByte(float channel) { return static_cast<BYTE>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f); }

D3DCOLOR ToColor(const xfile::ColorRGBA& c) {
  return RGBA_MAKE(ToByte(c.red), ToByte(c.green), ToByte(c.blue), ToByte(c.alpha));
}

const xfile::Frame* FindFrame(const std::vector<xfile::Frame>& frames, const std::string& name) {
  for (const auto& frame : frames) {
    if (frame.name == name) return &frame;
    if (const xfile::Frame* found = FindFrame(frame.children, name)) return found;
  }
  return nullptr;
}

// The mesh that a load asks for: the first object of the file, the one at a
// position among the top-level objects, or the frame or mesh of a name.
std::optional<xfile::Mesh> SelectMesh(const xfile::Scene& scene, LPVOID name, D3DRMLOADOPTIONS options) {
  if (options & D3DRMLOAD_BYNAME) {
    if (name == nullptr) return std::nullopt;
    const std::string wanted = static_cast<const char*>(name);
    if (const xfile::Frame* frame = FindFrame(scene.roots, wanted)) return xfile::FlattenFrame(scene, *frame);
    for (const auto& mesh : scene.meshes)
      if (mesh.name == wanted) return mesh;
    return std::nullopt;
  }
  std::size_t position = 0;
  if (options & D3DRMLOAD_BYPOSITION) {
    if (name == nullptr) return std::nullopt;
    position = *static_cast<const DWORD*>(name);
  }
  if (position >= scene.roots.size()) return std::nullopt;
  return xfile::FlattenFrame(scene, scene.roots[position]);
}

// Textures named by a file, each loaded once.
class TextureResolver {
 public:
  TextureResolver(D3DRMLOADTEXTURE3CALLBACK callback, void* argument, std::filesystem::path folder,
                  const TextureDefaults& defaults)
      : callback_(callback), argument_(argument), folder_(std::move(folder)), defaults_(defaults) {}

  // Null when the texture cannot be had: its faces stay untextured.
  ComPtr<Texture> Get(const std::string& name) {
    if (name.empty()) return nullptr;
    auto [it, inserted] = cache_.try_emplace(name);
    if (inserted) it->second = Load(name);
    return it->second;
  }

 private:
  ComPtr<Texture> Load(const std::string& name) {
    if (callback_ != nullptr) {
      std::vector<char> writable(name.begin(), name.end());
      writable.push_back('\0');
      IDirect3DRMTexture3* given = nullptr;
      if (FAILED(callback_(writable.data(), argument_, &given)) || given == nullptr) return nullptr;
      // The callback hands over a reference; only our own textures can be drawn.
      ComPtr<Texture> texture(dynamic_cast<Texture*>(given));
      given->Release();
      return texture;
    }
    Texture* texture = nullptr;
    if (SUCCEEDED(LoadTextureFile(name, name, defaults_, &texture))) return ComPtr<Texture>::Adopt(texture);
    if (!folder_.empty() && SUCCEEDED(LoadTextureFile(folder_ / name, name, defaults_, &texture)))
      return ComPtr<Texture>::Adopt(texture);
    return nullptr;
  }

  D3DRMLOADTEXTURE3CALLBACK callback_;
  void* argument_;
  std::filesystem::path folder_;
  TextureDefaults defaults_;
  std::map<std::string, ComPtr<Texture>> cache_;
};

// The builder's form of a mesh from a file; null only when out of memory.
bool ConvertMesh(const xfile::Mesh& mesh, TextureResolver& textures, MeshData* data) {
  const std::size_t count = mesh.positions.size();
  for (std::size_t i = 0; i < count; ++i) {
    const auto& p = mesh.positions[i];
    const raster::Vec2 uv = mesh.textureCoords.size() == count
                                ? raster::Vec2{mesh.textureCoords[i].u, mesh.textureCoords[i].v}
                                : raster::Vec2{};
    data->AddVertex({p.x, p.y, p.z}, uv);
  }
  for (const auto& c : mesh.vertexColors) data->vertexColors[c.index] = ToColor(c.color);
  for (const auto& n : mesh.normals) data->normals.push_back({n.x, n.y, n.z});

  std::vector<ComPtr<Material>> materials;
  std::vector<ComPtr<Texture>> materialTextures;
  for (const auto& m : mesh.materials) {
    ComPtr<Material> material = ComPtr<Material>::Adopt(Material::Create(m.power));
    if (!material) return false;
    material->SetSpecular(m.specular.red, m.specular.green, m.specular.blue);
    material->SetEmissive(m.emissive.red, m.emissive.green, m.emissive.blue);
    material->SetName(m.name.c_str());
    materials.push_back(std::move(material));
    materialTextures.push_back(textures.Get(m.textureFilename));
  }
  for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
    auto face = std::make_shared<MeshFace>();
    face->vertices = mesh.faces[f];
    if (mesh.HasNormals()) face->normals = mesh.normalFaces[f];
    if (mesh.HasMaterials()) {
      const std::uint32_t m = mesh.faceMaterials[f];
      face->color = ToColor(mesh.materials[m].faceColor);
      face->material = materials[m];
      face->texture = materialTextures[m];
    }
    data->faces.push_back(std::move(face));
  }
  return true;
}

xfile::ColorRGBA ToFileColor(D3DCOLOR c) {
  return {RGBA_GETRED(c) / 255.0f, RGBA_GETGREEN(c) / 255.0f, RGBA_GETBLUE(c) / 255.0f, RGBA_GETALPHA(c) / 255.0f};
}

}  // namespace

HRESULT MeshBuilder::Load(LPVOID source, LPVOID name, D3DRMLOADOPTIONS options, D3DRMLOADTEXTURE3CALLBACK callback,
                          LPVOID argument) {
  if (source == nullptr || (options & D3DRMLOAD_BYGUID)) return D3DRMERR_BADVALUE;
  std::filesystem::path folder;
  auto read = [&]() -> xfile::Result<xfile::Scene> {
    if ((options & D3DRMLOAD_SOURCEMASK) == D3DRMLOAD_FROMMEMORY) {
      const auto* memory = static_cast<const D3DRMLOADMEMORY*>(source);
      if (memory->lpMemory == nullptr) return xfile::Error{xfile::ErrorKind::InvalidArgument, "no memory"};
      auto document = xfile::ParseDocument({static_cast<const std::uint8_t*>(memory->lpMemory), memory->dSize});
      if (!document) return document.error();
      return xfile::ExtractScene(*document);
    }
    const std::filesystem::path path = static_cast<const char*>(source);
    folder = path.parent_path();
    return xfile::LoadScene(path);
  };
  const DWORD from = options & D3DRMLOAD_SOURCEMASK;
  if (from != D3DRMLOAD_FROMFILE && from != D3DRMLOAD_FROMMEMORY) return D3DRMERR_BADVALUE;

  auto scene = read();
  if (!scene) return FromError(scene.error());
  const std::optional<xfile::Mesh> mesh = SelectMesh(*scene, name, options);
  if (!mesh) return D3DRMERR_BADFILE;

  TextureResolver textures(callback, argument, folder, textureDefaults_);
  MeshData data;
  if (!ConvertMesh(*mesh, textures, &data)) return D3DRMERR_BADALLOC;
  EditMesh() = std::move(data);
  colorSource_ = mesh->vertexColors.empty() ? D3DRMCOLOR_FROMFACE : D3DRMCOLOR_FROMVERTEX;
  SetName(mesh->name.c_str());
  return D3DRM_OK;
}

HRESULT MeshBuilder::Save(LPCSTR fileName, D3DRMXOFFORMAT format, D3DRMSAVEOPTIONS options) {
  if (fileName == nullptr || format != D3DRMXOF_TEXT) return D3DRMERR_BADVALUE;
  xfile::Mesh out;
  out.name = Name();
  for (const auto& p : mesh_.positions) out.positions.push_back({p.x, p.y, p.z});
  for (const auto& face : mesh_.faces) out.faces.push_back(face->vertices);

  const bool allNormals = !mesh_.faces.empty() && std::all_of(mesh_.faces.begin(), mesh_.faces.end(), [](const auto& f) {
    return !f->normals.empty();
  });
  if ((options & D3DRMXOFSAVE_NORMALS) && allNormals) {
    for (const auto& n : mesh_.normals) out.normals.push_back({n.x, n.y, n.z});
    for (const auto& face : mesh_.faces) out.normalFaces.push_back(face->normals);
  }
  if (options & D3DRMXOFSAVE_TEXTURECOORDINATES)
    for (const auto& uv : mesh_.textureCoords) out.textureCoords.push_back({uv.x, uv.y});
  if (colorSource_ == D3DRMCOLOR_FROMVERTEX)
    for (std::size_t i = 0; i < mesh_.vertexColors.size(); ++i)
      out.vertexColors.push_back({static_cast<std::uint32_t>(i), ToFileColor(mesh_.vertexColors[i])});

  if (options & D3DRMXOFSAVE_MATERIALS) {
    // One material for each look that faces share.
    std::map<std::tuple<D3DCOLOR, Material*, Texture*>, std::uint32_t> looks;
    for (const auto& face : mesh_.faces) {
      const auto key = std::make_tuple(face->color, face->material.get(), face->texture.get());
      auto [it, inserted] = looks.try_emplace(key, static_cast<std::uint32_t>(out.materials.size()));
      if (inserted) {
        xfile::Material m;
        m.faceColor = ToFileColor(face->color);
        if (Material* material = face->material.get()) {
          m.name = material->Name();
          m.power = material->Power();
          m.specular = {material->Specular().x, material->Specular().y, material->Specular().z};
          m.emissive = {material->Emissive().x, material->Emissive().y, material->Emissive().z};
        }
        if ((options & D3DRMXOFSAVE_TEXTURENAMES) && face->texture) m.textureFilename = face->texture->Name();
        out.materials.push_back(std::move(m));
      }
      out.faceMaterials.push_back(it->second);
    }
  }

  xfile::WriteOptions write;
  write.templates = (options & D3DRMXOFSAVE_TEMPLATES) != 0;
  write.normals = (options & D3DRMXOFSAVE_NORMALS) != 0;
  write.textureCoords = (options & D3DRMXOFSAVE_TEXTURECOORDINATES) != 0;
  write.vertexColors = true;
  write.materials = (options & D3DRMXOFSAVE_MATERIALS) != 0;
  const xfile::Status status = xfile::WriteTextFile(fileName, out, write);
  return status ? D3DRM_OK : FromError(status.error());
}

}  // namespace d3drm
