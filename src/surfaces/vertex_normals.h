// Vertex normals of the triangles of a surface block.
//
// A vertex's normal is the sum of the unnormalised normals of the faces
// around it (so larger faces weigh more), scaled to length 1. For each face
// the vertex is brought to the front by rotating the face's corners, and
// the two edges from it are crossed in the order its side of the surface
// asks for. A vertex whose sum is exactly (0, 0, 0) gets (0, 1, 0).
#pragma once

#include <surfaces/surf_block.h>

#include <d3d/d3d_records.h>

#include <cstdint>
#include <list>
#include <vector>

// Editor side: points with z up, faces in the editor's winding. Point i's
// sum is of (P[third] - P[i]) x (P[second] - P[i]), which points away from
// the side the faces show; the result is given on the display side, turned
// round and with y and z swapped: (-n.x, -n.z, -n.y). That is the normal
// RecomputeVertexNormals finds for the same faces once stored. Every face
// index must be below points.size().
std::vector<D3DVECTOR> EditorVertexNormals(const std::vector<SurfPoint>& points, const std::list<Face>& faces);

// Display side: replaces each vertex's normal by the sum of
// (V[second] - V[i]) x (V[third] - V[i]) over the stored triangles. Every
// index must be below vertices.size().
void RecomputeVertexNormals(std::vector<D3DVERTEX>& vertices, const std::vector<std::uint16_t>& indices);
