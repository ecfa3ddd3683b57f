// One mesh out of a frame hierarchy, the form a mesh builder holds.
//
// Every mesh under the frame is placed with the product of the transforms
// from it up to the frame (the frame's own transform included) and appended:
// positions move, normals turn with the inverse transpose and are normalised
// again, indices are offset. Parts that only some of the meshes have are
// completed so that the result stays consistent:
//   - texture coordinates: (0, 0) for the vertices of meshes without any;
//   - materials: faces of meshes without a material list get a default white
//     material, appended once;
//   - normals: kept only when every mesh has them.
#pragma once

#include <xfile/mesh.h>
#include <xfile/scene.h>

namespace xfile {

// The mesh takes the frame's name (a bare mesh's frame has the mesh's name).
Mesh FlattenFrame(const Scene& scene, const Frame& frame);

// The same mesh, for a caller that is done with the scene: each mesh's faces
// are moved out of `scene` at the last placement of that mesh under `frame`
// (one of the scene's frames) instead of being copied. Those meshes are left
// without faces; the frames and everything else stay as they were.
Mesh FlattenFrameTakingFaces(Scene& scene, const Frame& frame);

}  // namespace xfile
