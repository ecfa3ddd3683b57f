// Mesh builders: loading the first or a named object of a .x file, and
// saving as text .x.
#include "mesh_builder.h"

#include <xfile/flatten.h>
#include <xfile/scene.h>
#include <xfile/writer.h>

#include "material.h"
#include "mesh_loading.h"
#include "texture.h"

#include <algorithm>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace d3drm {
namespace {

// Searches depth first, testing a frame before its children and siblings in order, so the first of
// several equal names wins. The result points into `frames` and is valid only as long as they are.
const xfile::Frame* FindFrame(const std::vector<xfile::Frame>& frames, const std::string& name) {
  for (const auto& frame : frames) {
    if (frame.name == name) return &frame;
    if (const xfile::Frame* found = FindFrame(frame.children, name)) return found;
  }
  return nullptr;
}

// The mesh that a load asks for: the first object of the file, the one at a
// position among the top-level objects, or the frame or mesh of a name. Its
// faces are taken out of the scene, which is not used after.
std::optional<xfile::Mesh> SelectMesh(xfile::Scene& scene, LPVOID name, D3DRMLOADOPTIONS options) {
  if (options & D3DRMLOAD_BYNAME) {
    if (name == nullptr) return std::nullopt;
    const std::string wanted = static_cast<const char*>(name);
    if (const xfile::Frame* frame = FindFrame(scene.roots, wanted))
      return xfile::FlattenFrameTakingFaces(scene, *frame);
    for (auto& mesh : scene.meshes)
      if (mesh.name == wanted) return std::move(mesh);
    return std::nullopt;
  }
  std::size_t position = 0;
  if (options & D3DRMLOAD_BYPOSITION) {
    if (name == nullptr) return std::nullopt;
    position = *static_cast<const DWORD*>(name);
  }
  if (position >= scene.roots.size()) return std::nullopt;
  return xfile::FlattenFrameTakingFaces(scene, scene.roots[position]);
}

// Maps bytes to the range 0 to 1: 0xFF804020 gives red 0.502, green 0.251, blue 0.125 and alpha 1.
xfile::ColorRGBA ToFileColor(D3DCOLOR c) {
  return {RGBA_GETRED(c) / 255.0f, RGBA_GETGREEN(c) / 255.0f, RGBA_GETBLUE(c) / 255.0f, RGBA_GETALPHA(c) / 255.0f};
}

}  // namespace

HRESULT MeshBuilder::Load(LPVOID source, LPVOID name, D3DRMLOADOPTIONS options, D3DRMLOADTEXTURE3CALLBACK callback,
                          LPVOID argument) {
  // Memory that runs out on the way fails the load; the builder changes only
  // in the last steps, which either cannot fail or come first.
  try {
    xfile::Scene scene;
    std::filesystem::path folder;
    const HRESULT read = ReadScene(source, options, &scene, &folder);
    if (FAILED(read)) return read;
    std::optional<xfile::Mesh> mesh = SelectMesh(scene, name, options);
    if (!mesh) return D3DRMERR_BADFILE;
    MeshData data;
    if (!ConvertMesh(*mesh, {callback, argument, folder, textureDefaults_}, &data)) return D3DRMERR_BADALLOC;
    SetName(mesh->name.c_str());
    EditMesh() = std::move(data);
    colorSource_ = mesh->vertexColors.empty() ? D3DRMCOLOR_FROMFACE : D3DRMCOLOR_FROMVERTEX;
    return D3DRM_OK;
  } catch (const std::bad_alloc&) {
    return D3DRMERR_BADALLOC;
  }
}

HRESULT MeshBuilder::Save(LPCSTR fileName, D3DRMXOFFORMAT format, D3DRMSAVEOPTIONS options) {
  if (fileName == nullptr || format != D3DRMXOF_TEXT) return D3DRMERR_BADVALUE;
  xfile::Mesh out;
  out.name = Name();
  for (const auto& p : mesh_.positions) out.positions.push_back({p.x, p.y, p.z});
  for (const auto& face : mesh_.faces) out.faces.push_back(face->vertices);

  // The normal faces are written parallel to the faces, so one face without normals makes the
  // whole mesh go out without them.
  const bool allNormals = !mesh_.faces.empty() && std::all_of(mesh_.faces.begin(), mesh_.faces.end(), [](const auto& f) {
    return !f->normals.empty();
  });
  if ((options & D3DRMXOFSAVE_NORMALS) && allNormals) {
    for (const auto& n : mesh_.normals) out.normals.push_back({n.x, n.y, n.z});
    for (const auto& face : mesh_.faces) out.normalFaces.push_back(face->normals);
  }
  if (options & D3DRMXOFSAVE_TEXTURECOORDINATES)
    for (const auto& uv : mesh_.textureCoords) out.textureCoords.push_back({uv.x, uv.y});
  // Vertex colours that are not in use are left out of the file.
  if (colorSource_ == D3DRMCOLOR_FROMVERTEX)
    for (std::size_t i = 0; i < mesh_.vertexColors.size(); ++i)
      out.vertexColors.push_back({static_cast<std::uint32_t>(i), ToFileColor(mesh_.vertexColors[i])});

  if (options & D3DRMXOFSAVE_MATERIALS) {
    // One material for each look that faces share.
    std::map<std::tuple<D3DCOLOR, Material*, Texture*>, std::uint32_t> looks;
    for (const auto& face : mesh_.faces) {
      // Compares the material and texture by pointer: two separate materials with equal values
      // still make two entries.
      const auto key = std::make_tuple(face->color, face->material.get(), face->texture.get());
      // The size is read before the new material is appended, so it is that material's index.
      // Faces with looks A, B, A produce two materials and the face list 0, 1, 0.
      auto [it, inserted] = looks.try_emplace(key, static_cast<std::uint32_t>(out.materials.size()));
      if (inserted) {
        xfile::Material m;
        m.faceColor = ToFileColor(face->color);
        // A face without a material still gets an entry with its colour; the other fields keep the
        // defaults of xfile::Material.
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
  // Needs no option, because the list was filled above only if vertex colours are in use.
  write.vertexColors = true;
  write.materials = (options & D3DRMXOFSAVE_MATERIALS) != 0;
  const xfile::Status status = xfile::WriteTextFile(fileName, out, write);
  return status ? D3DRM_OK : ResultOf(status.error());
}

}  // namespace d3drm
