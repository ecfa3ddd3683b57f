// One mesh of a whole model: every mesh of every node, placed with the
// node's transform (its parents' included), in the left-handed, y-up
// coordinates of DirectX files, faces winding clockwise seen from the front.
#pragma once

#include <xfile/mesh.h>

#include <string>

struct aiScene;

// The merged mesh, or an empty one when the scene holds no faces.
// Materials are kept, one per source material that a face uses, with their
// diffuse colour and opacity, specular colour and power, emissive colour and
// diffuse texture's file name.
xfile::Mesh MergedMesh(const aiScene& scene, const std::string& name);
