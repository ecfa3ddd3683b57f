#include <surfaces/vertex_normals.h>

#include <cassert>
#include <cmath>

namespace {

D3DVECTOR Minus(D3DVECTOR a, D3DVECTOR b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

D3DVECTOR Cross(D3DVECTOR a, D3DVECTOR b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void Add(D3DVECTOR& sum, D3DVECTOR v) {
  sum.x += v.x;
  sum.y += v.y;
  sum.z += v.z;
}

// The sum scaled to length 1, or none for an exact zero.
bool Unit(D3DVECTOR sum, D3DVECTOR& unit) {
  if (sum.x == 0 && sum.y == 0 && sum.z == 0) return false;
  const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
  unit = {sum.x / length, sum.y / length, sum.z / length};
  return true;
}

D3DVECTOR Position(const SurfPoint& p) { return {p.x, p.y, p.z}; }
D3DVECTOR Position(const D3DVERTEX& v) { return {v.x, v.y, v.z}; }

}  // namespace

// Each face adds to each of its corners the cross product that its rotation
// to that corner gives, so one pass over the faces serves every vertex, and
// each vertex still sums its faces in face order. A face naming a vertex
// twice has a zero product at that vertex either way.
std::vector<D3DVECTOR> EditorVertexNormals(const std::vector<SurfPoint>& points, const std::list<Face>& faces) {
  std::vector<D3DVECTOR> sums(points.size(), D3DVECTOR{0, 0, 0});
  for (const Face& f : faces) {
    const int corner[3] = {f.first, f.second, f.third};
    for (int k = 0; k < 3; ++k) {
      const int i = corner[k];
      const int second = corner[(k + 1) % 3];
      const int third = corner[(k + 2) % 3];
      assert(i >= 0 && std::size_t(i) < points.size());
      const D3DVECTOR p = Position(points[i]);
      Add(sums[i], Cross(Minus(Position(points[third]), p), Minus(Position(points[second]), p)));
    }
  }
  std::vector<D3DVECTOR> normals(points.size(), D3DVECTOR{0, 1, 0});
  for (std::size_t i = 0; i < points.size(); ++i) {
    D3DVECTOR n;
    if (Unit(sums[i], n)) normals[i] = {-n.x, -n.z, -n.y};
  }
  return normals;
}

void RecomputeVertexNormals(std::vector<D3DVERTEX>& vertices, const std::vector<std::uint16_t>& indices) {
  assert(indices.size() % 3 == 0);
  std::vector<D3DVECTOR> sums(vertices.size(), D3DVECTOR{0, 0, 0});
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    for (int k = 0; k < 3; ++k) {
      const std::uint16_t i = indices[t + k];
      const std::uint16_t second = indices[t + (k + 1) % 3];
      const std::uint16_t third = indices[t + (k + 2) % 3];
      assert(i < vertices.size() && second < vertices.size() && third < vertices.size());
      const D3DVECTOR v = Position(vertices[i]);
      Add(sums[i], Cross(Minus(Position(vertices[second]), v), Minus(Position(vertices[third]), v)));
    }
  }
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    D3DVECTOR n{0, 1, 0};
    Unit(sums[i], n);
    vertices[i].nx = n.x;
    vertices[i].ny = n.y;
    vertices[i].nz = n.z;
  }
}
