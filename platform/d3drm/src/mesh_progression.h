// The coarser forms of a mesh, for progressive meshes.
//
// The mesh (cut into triangles) is simplified by collapsing its shortest
// edge again and again: the edge's first vertex moves onto its second, the
// triangles that had both vanish, and the others now use the second vertex.
// Step k is the mesh after k collapses. Only the order of the collapses is
// kept, so any step can be produced at once.
#pragma once

#include "mesh_data.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace d3drm {

class MeshProgression {
 public:
  explicit MeshProgression(const MeshData& mesh);

  std::size_t StepCount() const { return facesAfter_.size(); }  // step 0 included
  std::size_t FacesAt(std::size_t step) const { return facesAfter_[step]; }
  std::size_t FullFaceCount() const { return facesAfter_.front(); }
  std::size_t MinimumFaceCount() const { return facesAfter_.back(); }
  // The finest step with at most `faces` faces (the last step when even it
  // has more).
  std::size_t StepFor(std::size_t faces) const;
  MeshData MeshAt(std::size_t step) const;
  const MeshData& Full() const { return full_; }

 private:
  static constexpr std::uint32_t kNever = 0xFFFFFFFF;

  std::uint32_t VertexAt(std::uint32_t vertex, std::size_t step) const;

  MeshData full_;
  std::vector<std::uint32_t> collapseInto_;   // per vertex: where it goes
  std::vector<std::uint32_t> collapseStep_;   // per vertex: the step that moves it, or kNever
  std::vector<std::uint32_t> removedAt_;      // per triangle: the step that drops it, or kNever
  std::vector<std::size_t> facesAfter_;       // per step: the triangles left
};

}  // namespace d3drm
