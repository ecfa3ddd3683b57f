/*
 * Works out the whole order of edge collapses once, in the constructor, and afterwards answers
 * queries from the recorded step numbers. A priority queue supplies the shortest edge and a
 * union-find tells which vertex now stands for a merged one. StepFor turns a face budget into a
 * step, and MeshAt builds that step's mesh by dropping the triangles removed so far and sending
 * the remaining corners through VertexAt.
 */
#include "mesh_progression.h"

#include <algorithm>
#include <queue>
#include <tuple>

namespace d3drm {
namespace {

// Fans every polygon into triangles, keeping each corner's normal.
MeshData Triangles(const MeshData& mesh) {
  // The copy shares its faces with the source, so the list is emptied and filled with new face
  // objects; the source's faces stay untouched.
  MeshData out = mesh;
  out.faces.clear();
  for (const auto& face : mesh.faces) {
    for (std::size_t k = 1; k + 1 < face->vertices.size(); ++k) {
      auto triangle = std::make_shared<MeshFace>(*face);
      triangle->vertices = {face->vertices[0], face->vertices[k], face->vertices[k + 1]};
      if (!face->normals.empty()) triangle->normals = {face->normals[0], face->normals[k], face->normals[k + 1]};
      out.faces.push_back(std::move(triangle));
    }
  }
  return out;
}

struct Edge {
  float length;
  std::uint32_t from, to;
  // Comparing the indices after the length makes the order of equally long edges repeatable.
  friend bool operator>(const Edge& a, const Edge& b) {
    return std::tie(a.length, a.from, a.to) > std::tie(b.length, b.from, b.to);
  }
};

}  // namespace

MeshProgression::MeshProgression(const MeshData& mesh) : full_(Triangles(mesh)) {
  const std::size_t vertexCount = full_.positions.size(), faceCount = full_.faces.size();
  collapseInto_.resize(vertexCount);
  collapseStep_.assign(vertexCount, kNever);
  removedAt_.assign(faceCount, kNever);
  for (std::uint32_t v = 0; v < vertexCount; ++v) collapseInto_[v] = v;

  std::vector<std::uint32_t> root(collapseInto_);  // union-find over the merged vertices
  auto find = [&](std::uint32_t v) {
    while (root[v] != v) v = root[v] = root[root[v]];
    return v;
  };
  auto length = [&](std::uint32_t a, std::uint32_t b) {
    return raster::Length(full_.positions[a] - full_.positions[b]);
  };
  std::vector<std::vector<std::uint32_t>> incident(vertexCount);
  std::priority_queue<Edge, std::vector<Edge>, std::greater<>> edges;
  for (std::uint32_t f = 0; f < faceCount; ++f) {
    const auto& corners = full_.faces[f]->vertices;
    for (int k = 0; k < 3; ++k) {
      incident[corners[k]].push_back(f);
      // An edge shared by two triangles is queued from both. Once one entry has collapsed it, the
      // other finds both ends equal and is dropped.
      const std::uint32_t a = corners[k], b = corners[(k + 1) % 3];
      edges.push({length(a, b), a, b});
    }
  }

  facesAfter_.push_back(faceCount);
  while (!edges.empty()) {
    const Edge edge = edges.top();
    edges.pop();
    const std::uint32_t from = find(edge.from), to = find(edge.to);
    if (from == to) continue;
    // Earlier collapses may have lengthened the edge: back in line with it.
    const float now = length(from, to);
    if (now > edge.length) {
      edges.push({now, from, to});
      continue;
    }
    const auto step = static_cast<std::uint32_t>(facesAfter_.size());
    root[from] = to;
    // Kept apart from `root`, whose links find shortens: VertexAt needs the direct target to stop
    // at a step in between.
    collapseInto_[from] = to;
    collapseStep_[from] = step;
    std::size_t removed = 0;
    for (std::uint32_t f : incident[from]) {
      // Removed triangles stay in the lists of their other corners, so without this they would be
      // counted twice.
      if (removedAt_[f] != kNever) continue;
      const auto& corners = full_.faces[f]->vertices;
      const std::uint32_t a = find(corners[0]), b = find(corners[1]), c = find(corners[2]);
      if (a == b || b == c || a == c) {
        removedAt_[f] = step;
        ++removed;
      } else {
        // The triangle now hangs on `to`, where a later collapse of that vertex will look for it.
        incident[to].push_back(f);
      }
    }
    incident[from].clear();
    incident[from].shrink_to_fit();
    facesAfter_.push_back(facesAfter_.back() - removed);
  }
}

std::size_t MeshProgression::StepFor(std::size_t faces) const {
  // facesAfter_ never grows: the first step at or below `faces`.
  const auto it = std::find_if(facesAfter_.begin(), facesAfter_.end(), [&](std::size_t n) { return n <= faces; });
  return it == facesAfter_.end() ? facesAfter_.size() - 1 : static_cast<std::size_t>(it - facesAfter_.begin());
}

// Steps rise along a chain, because a vertex moves onto one not yet merged. If 1 goes to 2 at step
// 1 and 2 to 3 at step 4, vertex 1 is 2 at step 2 and 3 at step 5. The step must stay below
// kNever, or the loop would not end.
std::uint32_t MeshProgression::VertexAt(std::uint32_t vertex, std::size_t step) const {
  while (collapseStep_[vertex] <= step) vertex = collapseInto_[vertex];
  return vertex;
}

MeshData MeshProgression::MeshAt(std::size_t step) const {
  MeshData out;
  // Vertices no longer used are kept too, so the indices stay valid without renumbering.
  out.positions = full_.positions;
  out.textureCoords = full_.textureCoords;
  out.vertexColors = full_.vertexColors;
  out.normals = full_.normals;
  for (std::size_t f = 0; f < full_.faces.size(); ++f) {
    if (removedAt_[f] <= step) continue;
    auto face = std::make_shared<MeshFace>(*full_.faces[f]);
    for (auto& v : face->vertices) v = VertexAt(v, step);
    out.faces.push_back(std::move(face));
  }
  return out;
}

}  // namespace d3drm
