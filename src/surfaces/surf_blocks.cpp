// SurfFile: handing blocks to an editor and taking them back.
//
// Crossing between the editor side (z up) and the display side (y up) swaps
// y and z; to keep each triangle's facing, an editor face (first, second,
// third) is stored as (first, third, second). GetBlock hands the stored
// order back unchanged, so a block read and saved again has its winding
// reversed: the editor sees the faces as they are stored.
#include <surfaces/surf_file.h>

#include <surfaces/vertex_normals.h>

#include <algorithm>
#include <cassert>

namespace {

// Indices are 16 bits wide.
constexpr std::size_t kMaxBlockPoints = 65536;

// SaveBlock relies on this before it narrows indices to 16 bits: with at most 65,536 points, an
// index that passes is at most 65,535. An empty face list passes; with no points, a single face
// fails.
bool FacesInside(const std::list<Face>& faces, int numPoints) {
  auto inside = [numPoints](int i) { return i >= 0 && i < numPoints; };
  return std::all_of(faces.begin(), faces.end(), [&](const Face& f) {
    return inside(f.first) && inside(f.second) && inside(f.third);
  });
}

}  // namespace

bool SurfFile::GetBlock(int layer, int col, int row, Surface& surface, std::list<Face>& faces, RECT& rect) {
  const srf::BlockRecord* block = BlockAt(layer, col, row);
  if (block == nullptr) return false;
  rect = block->Rect;
  std::vector<SurfPoint> points(block->vrtx.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const D3DVERTEX& v = block->vrtx[i];
    // The display vertex (1, 5, 2) becomes the editor point (1, 2, 5). Normals and texture
    // coordinates are not handed over.
    points[i] = {v.x, v.z, v.y, 0};
  }
  surface.Points = std::move(points);
  for (std::size_t t = 0; t + 2 < block->indc.size(); t += 3)
    faces.push_back({block->indc[t], block->indc[t + 1], block->indc[t + 2]});
  return true;
}

// Checks everything first and builds the new arrays apart from the block, so a refusal leaves
// block and box untouched. The order at the end matters: the arrays move in before RepointMesh
// hands them to the mesh.
bool SurfFile::SaveBlock(int layer, int col, int row, Surface& surface, std::list<Face>& faces, RECT& rect,
                         bool computeNormals) {
  srf::BlockRecord* block = BlockAt(layer, col, row);
  if (block == nullptr) return false;
  const std::vector<SurfPoint>& points = surface.Points;
  // The size test comes first so that NumPoints casts a count that fits an int.
  if (points.size() > kMaxBlockPoints || !FacesInside(faces, surface.NumPoints())) return false;

  std::vector<D3DVERTEX> vertices(points.size());
  std::vector<D3DVECTOR> normals;
  if (computeNormals) normals = EditorVertexNormals(points, faces);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const SurfPoint& p = points[i];
    // Without computed normals each vertex normal points straight up, along display y.
    const D3DVECTOR n = computeNormals ? normals[i] : D3DVECTOR{0, 1, 0};
    vertices[i] = {p.x, p.z, p.y, n.x, n.y, n.z, 0, 0};
  }
  std::vector<std::uint16_t> indices;
  indices.reserve(3 * faces.size());
  for (const Face& f : faces) {
    indices.push_back(static_cast<std::uint16_t>(f.first));
    indices.push_back(static_cast<std::uint16_t>(f.third));
    indices.push_back(static_cast<std::uint16_t>(f.second));
  }

  // An empty block has no extent and leaves the surface box alone.
  if (!vertices.empty()) {
    D3DVECTOR lo{vertices[0].x, vertices[0].y, vertices[0].z};
    D3DVECTOR hi = lo;
    for (const D3DVERTEX& v : vertices) {
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    D3DVECTOR& boxMin = fhdr.BoxMin;
    D3DVECTOR& boxMax = fhdr.BoxMax;
    // The box only grows here. If it runs from 0 to 10 in x, a block spanning 4 to 12 widens it to
    // 0 to 12, and saving that block smaller later does not shrink it.
    boxMin = {std::min(boxMin.x, lo.x), std::min(boxMin.y, lo.y), std::min(boxMin.z, lo.z)};
    boxMax = {std::max(boxMax.x, hi.x), std::max(boxMax.y, hi.y), std::max(boxMax.z, hi.z)};
  }
  block->Col = col;
  block->Row = row;
  block->Rect = rect;
  block->vrtx = std::move(vertices);
  block->indc = std::move(indices);
  RepointMesh(layer, col, row);
  return true;
}

// Faces are appended, so a handle used again needs ClearBlock first, or it keeps the faces of the
// earlier block beside the new ones.
bool SurfFile::GetBlock(int layer, int col, int row, Block& block) {
  assert(block.surface && block.faces);
  return GetBlock(layer, col, row, *block.surface, *block.faces, block.rect);
}

bool SurfFile::SaveBlock(int layer, int col, int row, Block& block) {
  assert(block.surface && block.faces);
  return SaveBlock(layer, col, row, *block.surface, *block.faces, block.rect, false);
}

void SurfFile::ClearBlock(Block& block) {
  if (block.faces) block.faces->clear();
  if (block.surface) block.surface->Points = {};
}

bool SurfFile::GetBlock(int layer, int ind, PARAMS& params, RECT& rect) {
  srf::LayerRecord* l = Layer(layer);
  if (l == nullptr || ind < 0 || std::size_t(ind) >= l->blks.size()) return false;
  srf::BlockRecord& block = l->blks[static_cast<std::size_t>(ind)];
  params.VertexCount = block.NumVertexs();
  params.IndexCount = static_cast<int>(block.indc.size());
  // An empty vector's data() need not be null, so null is given explicitly.
  params.Vertices = block.vrtx.empty() ? nullptr : block.vrtx.data();
  params.Indices = block.indc.empty() ? nullptr : block.indc.data();
  rect = block.Rect;
  return true;
}

bool SurfFile::GetBlock(int layer, int col, int row, PARAMS& params, RECT& rect) {
  const srf::LayerRecord* l = Layer(layer);
  // The column must be checked here, not just the index: with 4 columns, column 5 of row 0 would
  // give index 5, which is column 1 of row 1.
  if (l == nullptr || col < 0 || col >= l->NumCols || row < 0 || row >= l->NumRows) return false;
  return GetBlock(layer, l->NumCols * row + col, params, rect);
}
