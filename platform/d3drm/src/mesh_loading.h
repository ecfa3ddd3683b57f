// What mesh builders and progressive meshes share when they load a .x file:
// reading the file (or the memory) into a scene, and turning one of its
// meshes into a builder's geometry with materials and textures.
#pragma once

#include <d3drm/d3drm_mesh_builder.h>
#include <xfile/result.h>
#include <xfile/scene.h>

#include "mesh_data.h"
#include "texture.h"

#include <filesystem>

namespace d3drm {

HRESULT ResultOf(const xfile::Error& error);

// The scene of a file (D3DRMLOAD_FROMFILE: `source` is its name) or of
// memory (D3DRMLOAD_FROMMEMORY: a D3DRMLOADMEMORY), and the folder textures
// are looked for in besides their own names.
HRESULT ReadScene(LPVOID source, D3DRMLOADOPTIONS options, xfile::Scene* scene, std::filesystem::path* folder);

// Where the textures that a mesh names come from.
struct TextureSource {
  D3DRMLOADTEXTURE3CALLBACK callback = nullptr;  // asked first, when set
  void* argument = nullptr;
  std::filesystem::path folder;
  TextureDefaults defaults;
};

// Adds the mesh to `data`. The index lists of its faces (`faces`,
// `normalFaces`) are moved into the builder's faces and left empty; the rest
// of the mesh stays. False only when out of memory.
bool ConvertMesh(xfile::Mesh& mesh, const TextureSource& textures, MeshData* data);

}  // namespace d3drm
