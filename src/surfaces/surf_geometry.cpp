// SurfFile: normalising and scaling the whole surface.
#include <surfaces/surf_file.h>

#include <surfaces/vertex_normals.h>

#include <algorithm>
#include <cmath>

namespace {

D3DVECTOR Position(const D3DVERTEX& v) { return {v.x, v.y, v.z}; }
D3DVECTOR Min(D3DVECTOR a, D3DVECTOR b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
D3DVECTOR Max(D3DVECTOR a, D3DVECTOR b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

// The first vertex in table order (layers, then blocks), or null.
const D3DVERTEX* FirstVertex(const srf::Header& h) {
  for (const srf::LayerRecord& layer : h.lrs)
    for (const srf::BlockRecord& block : layer.blks)
      if (!block.vrtx.empty()) return &block.vrtx.front();
  return nullptr;
}

// An extent truncated toward zero to a whole number, as a magnitude. The
// truncation stays in floating point, where no extent is too large for it.
float WholeExtent(float lo, float hi) { return std::fabs(std::trunc(hi - lo)); }

}  // namespace

void SurfFile::Normalize() {
  const D3DVERTEX* first = FirstVertex(fhdr);
  if (first == nullptr) return;
  D3DVECTOR boxMin = Position(*first);
  D3DVECTOR boxMax = boxMin;
  for (srf::LayerRecord& layer : fhdr.lrs) {
    for (srf::BlockRecord& block : layer.blks) {
      if (block.vrtx.empty()) continue;
      D3DVECTOR lo = Position(block.vrtx.front());
      D3DVECTOR hi = lo;
      for (const D3DVERTEX& v : block.vrtx) {
        lo = Min(lo, Position(v));
        hi = Max(hi, Position(v));
      }
      block.BlockMin = lo;
      block.BlockMax = hi;
      boxMin = Min(boxMin, lo);
      boxMax = Max(boxMax, hi);
    }
  }
  const float whole = std::max({WholeExtent(boxMin.x, boxMax.x), WholeExtent(boxMin.y, boxMax.y),
                                 WholeExtent(boxMin.z, boxMax.z)});
  // Under one unit on every axis there is nothing to divide by: the surface
  // is moved to the origin and keeps its size.
  const float scale = whole > 0 ? whole : 1.0f;
  for (srf::LayerRecord& layer : fhdr.lrs) {
    for (srf::BlockRecord& block : layer.blks) {
      for (D3DVERTEX& v : block.vrtx) {
        v.x = (v.x - boxMin.x) / scale;
        v.y = (v.y - boxMin.y) / scale;
        v.z = (v.z - boxMin.z) / scale;
      }
    }
  }
  fhdr.BoxMax = {(boxMax.x - boxMin.x) / scale, (boxMax.y - boxMin.y) / scale, (boxMax.z - boxMin.z) / scale};
  fhdr.BoxMin = {0, 0, 0};
}

void SurfFile::Scale(float sx, float sy, float sz) {
  for (srf::LayerRecord& layer : fhdr.lrs) {
    for (srf::BlockRecord& block : layer.blks) {
      for (D3DVERTEX& v : block.vrtx) {
        v.x *= sx;
        v.y *= sy;
        v.z *= sz;
      }
      RecomputeVertexNormals(block.vrtx, block.indc);
    }
  }
  fhdr.BoxMax = {fhdr.BoxMax.x * sx, fhdr.BoxMax.y * sy, fhdr.BoxMax.z * sz};
  fhdr.BoxMin = {fhdr.BoxMin.x * sx, fhdr.BoxMin.y * sy, fhdr.BoxMin.z * sz};
}
