#include <xfile/flatten.h>

#include <cmath>
#include <iterator>
#include <utility>

namespace xfile {
namespace {

// Treats the point as a row vector with w = 1, so the translation sits in m[12] to m[14]. The
// fourth column is not used, and there is no perspective divide.
Vector3 TransformPoint(const Vector3& p, const Matrix4& t) {
  const auto& m = t.m;
  return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
          p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

// The matrix that turns normals: the inverse transpose of the upper 3x3, as
// three rows for row vectors. A singular matrix keeps its own 3x3.
std::array<float, 9> NormalMatrix(const Matrix4& t) {
  const auto& m = t.m;
  const double a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
  // Cofactors of the 3x3; the inverse transpose is the cofactor matrix over the determinant.
  const double c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
  const double c10 = -(b * i - c * h), c11 = a * i - c * g, c12 = -(a * h - b * g);
  const double c20 = b * f - c * e, c21 = -(a * f - c * d), c22 = a * e - b * d;
  const double determinant = a * c00 + b * c01 + c * c02;
  // Dividing by a determinant this small would give huge or infinite entries. For a scale of 2
  // along x only, the determinant is 2 and the cofactor diagonal is 1, 2, 2, which gives 0.5, 1,
  // 1.
  if (std::fabs(determinant) < 1e-12) return {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
  const double s = 1.0 / determinant;
  return {float(c00 * s), float(c01 * s), float(c02 * s), float(c10 * s), float(c11 * s),
          float(c12 * s), float(c20 * s), float(c21 * s), float(c22 * s)};
}

Vector3 TransformNormal(const Vector3& n, const std::array<float, 9>& r) {
  Vector3 out{n.x * r[0] + n.y * r[3] + n.z * r[6], n.x * r[1] + n.y * r[4] + n.z * r[7],
              n.x * r[2] + n.y * r[5] + n.z * r[8]};
  const float length = std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z);
  // Scaling changes the length, so the result is brought back to unit length. A zero or non-finite
  // length leaves the vector undivided.
  if (length > 0 && std::isfinite(length)) out = {out.x / length, out.y / length, out.z / length};
  return out;
}

// Appends `faces` with every index raised by `base`.
void AppendFaces(std::vector<Polygon>& out, const std::vector<Polygon>& faces, std::uint32_t base) {
  for (const Polygon& face : faces) {
    Polygon& added = out.emplace_back(face);
    for (auto& index : added) index += base;
  }
}

// The same, moving the polygons out of `faces`.
void AppendFaces(std::vector<Polygon>& out, std::vector<Polygon>&& faces, std::uint32_t base) {
  for (Polygon& face : faces)
    for (auto& index : face) index += base;
  if (out.empty()) {
    out = std::move(faces);
  } else {
    out.insert(out.end(), std::make_move_iterator(faces.begin()), std::make_move_iterator(faces.end()));
  }
  faces.clear();
}

// How often each mesh of the scene is placed under `frame`.
void CountPlacements(const Frame& frame, std::vector<std::size_t>& placements) {
  for (std::size_t index : frame.meshes) ++placements[index];
  for (const Frame& child : frame.children) CountPlacements(child, placements);
}

class Flattener {
 public:
  explicit Flattener(const Scene& scene) : scene_(scene) {}

  // Moves the faces out of `owner` (the scene itself) at each mesh's last
  // placement under `frame`, which must be the frame given to AddFrame.
  Flattener(Scene& owner, const Frame& frame) : scene_(owner), owner_(&owner), placementsLeft_(owner.meshes.size()) {
    CountPlacements(frame, placementsLeft_);
  }

  void AddFrame(const Frame& frame, const Matrix4& parent) {
    const Matrix4 world = frame.transform * parent;
    for (std::size_t index : frame.meshes) {
      if (owner_ != nullptr && --placementsLeft_[index] == 0)
        AddMesh(std::move(owner_->meshes[index]), world);
      else
        AddMesh(scene_.meshes[index], world);
    }
    for (const Frame& child : frame.children) AddFrame(child, world);
  }

  // Moves the collected mesh out, so it is to be called once, after the last AddFrame.
  Mesh Finish(std::string name) {
    // Normals are kept only if every mesh with faces had them; otherwise normalFaces would have
    // fewer entries than faces and no longer pair up with them.
    if (!allHaveNormals_ || out_.faces.empty()) {
      out_.normals.clear();
      out_.normalFaces.clear();
    }
    if (!anyHasTexture_) out_.textureCoords.clear();
    if (!anyHasMaterials_) {
      out_.materials.clear();
      out_.faceMaterials.clear();
    } else {
      FillDefaultMaterials();
    }
    out_.name = std::move(name);
    return std::move(out_);
  }

 private:
  // Marks a face whose mesh had no materials until FillDefaultMaterials replaces it.
  static constexpr std::uint32_t kNoMaterial = 0xFFFFFFFFu;

  // `Source` is const Mesh& (copied) or Mesh (faces moved out of it).
  template <class Source>
  void AddMesh(Source&& source, const Matrix4& world) {
    const Mesh& mesh = source;
    const std::size_t faceCount = mesh.faces.size();  // the faces may be moved out below
    const auto base = static_cast<std::uint32_t>(out_.positions.size());
    for (const Vector3& p : mesh.positions) out_.positions.push_back(TransformPoint(p, world));
    AppendFaces(out_.faces, std::forward<Source>(source).faces, base);

    if (!mesh.HasNormals() && faceCount != 0) allHaveNormals_ = false;
    if (mesh.HasNormals()) {
      const auto normalBase = static_cast<std::uint32_t>(out_.normals.size());
      const auto turn = NormalMatrix(world);
      for (const Vector3& n : mesh.normals) out_.normals.push_back(TransformNormal(n, turn));
      AppendFaces(out_.normalFaces, std::forward<Source>(source).normalFaces, normalBase);
    }

    if (!mesh.textureCoords.empty()) anyHasTexture_ = true;
    out_.textureCoords.resize(base);  // (0, 0) for earlier meshes without any
    out_.textureCoords.insert(out_.textureCoords.end(), mesh.textureCoords.begin(), mesh.textureCoords.end());
    out_.textureCoords.resize(out_.positions.size());

    for (IndexedColor color : mesh.vertexColors) {
      color.index += base;
      out_.vertexColors.push_back(color);
    }

    if (mesh.HasMaterials()) {
      anyHasMaterials_ = true;
      const auto materialBase = static_cast<std::uint32_t>(out_.materials.size());
      out_.materials.insert(out_.materials.end(), mesh.materials.begin(), mesh.materials.end());
      for (std::uint32_t m : mesh.faceMaterials) out_.faceMaterials.push_back(m + materialBase);
    } else {
      out_.faceMaterials.insert(out_.faceMaterials.end(), faceCount, kNoMaterial);
    }
  }

  // Gives all unmarked faces one shared default material, added at the first such face. If none is
  // marked, the material list stays as it was.
  void FillDefaultMaterials() {
    std::uint32_t fallback = kNoMaterial;
    for (std::uint32_t& m : out_.faceMaterials) {
      if (m != kNoMaterial) continue;
      if (fallback == kNoMaterial) {
        fallback = static_cast<std::uint32_t>(out_.materials.size());
        out_.materials.push_back(Material{});
      }
      m = fallback;
    }
  }

  const Scene& scene_;
  Scene* owner_ = nullptr;  // set when faces are taken from the scene
  std::vector<std::size_t> placementsLeft_;
  Mesh out_;
  bool allHaveNormals_ = true;
  bool anyHasTexture_ = false;
  bool anyHasMaterials_ = false;
};

}  // namespace

Mesh FlattenFrame(const Scene& scene, const Frame& frame) {
  Flattener flattener(scene);
  flattener.AddFrame(frame, Matrix4{});
  return flattener.Finish(frame.name);
}

Mesh FlattenFrameTakingFaces(Scene& scene, const Frame& frame) {
  Flattener flattener(scene, frame);
  flattener.AddFrame(frame, Matrix4{});
  return flattener.Finish(frame.name);
}

}  // namespace xfile
