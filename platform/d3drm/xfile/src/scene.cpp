/*
 * Builds a Scene from the objects of a Document: a shared list of meshes, trees of frames that
 * refer to them by index, and the progressive meshes. SceneBuilder walks the top-level objects in
 * order, descends through frames recursively and stops at the first error. Meshes are read once
 * but counted at every placement, because flattening copies them each time. Charges go on from the
 * budget the document had left, so reading and building share one allowance.
 */
#include <xfile/scene.h>

#include "budget.h"
#include "standard_templates.h"

#include <algorithm>
#include <new>
#include <unordered_map>

namespace xfile {

// Element (row, column) is stored at m[row * 4 + column]. Element (1, 2) of the product, at m[6],
// sums a.m[4] to a.m[7] times b.m[2], b.m[6], b.m[10] and b.m[14]. The order of the operands
// matters.
Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
  Matrix4 product;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[row * 4 + k] * b.m[k * 4 + column];
      product.m[row * 4 + column] = sum;
    }
  return product;
}

namespace {

using detail::IsTemplate;

std::size_t PolygonBytes(const std::vector<Polygon>& faces) {
  std::size_t bytes = faces.size() * sizeof(Polygon);
  for (const Polygon& face : faces) bytes += face.size() * sizeof(std::uint32_t);
  return bytes;
}

// What a mesh occupies once read.
std::size_t MeshBytes(const Mesh& mesh) {
  std::size_t bytes = sizeof(Mesh) + mesh.name.size() + mesh.positions.size() * sizeof(Vector3) +
                      PolygonBytes(mesh.faces) + mesh.normals.size() * sizeof(Vector3) +
                      PolygonBytes(mesh.normalFaces) + mesh.textureCoords.size() * sizeof(TexCoord) +
                      mesh.vertexColors.size() * sizeof(IndexedColor) +
                      mesh.faceMaterials.size() * sizeof(std::uint32_t);
  for (const Material& material : mesh.materials)
    bytes += sizeof(Material) + material.name.size() + material.textureFilename.size();
  return bytes;
}

// What flattening adds for one placement of a mesh: a copy of it, with
// texture coordinates and a material index for every vertex and face.
std::size_t PlacementBytes(const Mesh& mesh) {
  // Coordinates and material indices the mesh already has are counted by MeshBytes too, so the
  // estimate then errs on the high side.
  return MeshBytes(mesh) + mesh.positions.size() * sizeof(TexCoord) + mesh.faces.size() * sizeof(std::uint32_t);
}

// Good for a single Build, which moves the scene out. The limits are held by reference and the
// document's objects are known by address, so both must stay in place until Build returns.
class SceneBuilder {
 public:
  SceneBuilder(const SceneLimits& limits, std::size_t budget) : limits_(limits), budget_(budget) {}

  Result<Scene> Build(const Document& document) {
    for (const auto& object : document.objects) {
      if (Status added = AddTopLevel(*object); !added) return added.error();
    }
    return std::move(scene_);
  }

 private:
  Status AddTopLevel(const DataObject& object) {
    if (IsTemplate(object, "Frame")) {
      Frame frame;
      if (Status built = BuildFrame(object, frame, 1); !built) return built;
      scene_.roots.push_back(std::move(frame));
    } else if (IsTemplate(object, "Mesh")) {
      auto index = MeshIndex(object);
      if (!index) return index.error();
      // A mesh outside any frame gets a root of its own, with the default transform and marked as
      // bare, so that it too is reached through the roots.
      Frame frame{.name = object.name, .transform = {}, .meshes = {*index}, .children = {}, .bareMesh = true};
      if (Status placed = Place(*index); !placed) return placed;
      scene_.roots.push_back(std::move(frame));
    } else if (IsTemplate(object, "ProgressiveMesh")) {
      return AddProgressiveMesh(object);
    }
    return {};
  }

  Status Charge(std::size_t bytes) {
    if (budget_.Charge(bytes)) return {};
    return BadFile("the scene builds more than the reader accepts for a file of its size");
  }

  // Takes the first Mesh child as the base and leaves baseMesh empty if there is none. The mesh
  // joins the shared list but is not placed, so it adds nothing to the placement count here.
  Status AddProgressiveMesh(const DataObject& object) {
    if (Status charged = Charge(sizeof(ProgressiveMeshInfo) + object.name.size()); !charged) return charged;
    ProgressiveMeshInfo info{.name = object.name, .baseMesh = std::nullopt};
    for (const DataChild& child : object.children) {
      if (!IsTemplate(child.Object(), "Mesh")) continue;
      auto index = MeshIndex(child.Object());
      if (!index) return index.error();
      info.baseMesh = *index;
      break;
    }
    scene_.progressiveMeshes.push_back(std::move(info));
    return {};
  }

  // Each Mesh object is read once; frames that reference it share it.
  Result<std::size_t> MeshIndex(const DataObject& object) {
    // The key is the object's address, not its name, so two meshes with the same name stay
    // separate.
    if (auto known = meshIndices_.find(&object); known != meshIndices_.end()) return known->second;
    auto mesh = detail::ReadMesh(object);
    if (!mesh) return mesh.error();
    if (Status charged = Charge(MeshBytes(*mesh)); !charged) return charged.error();
    scene_.meshes.push_back(std::move(*mesh));
    meshIndices_.emplace(&object, scene_.meshes.size() - 1);
    // An index stays valid when scene_.meshes grows and moves its elements; a pointer would not.
    // The third mesh read gets index 2.
    return scene_.meshes.size() - 1;
  }

  // Counts one more placement of a mesh against the limit, and what
  // flattening it will build against the budget.
  Status Place(std::size_t meshIndex) {
    const Mesh& mesh = scene_.meshes[meshIndex];
    // A mesh of 8 positions and 6 four-sided faces counts 8 + 24 = 32 elements; placed three
    // times, it counts 96.
    std::size_t elements = mesh.positions.size();
    for (const Polygon& face : mesh.faces) elements += face.size();
    placedElements_ += elements;
    if (placedElements_ > limits_.maxPlacedElements)
      return BadFile("the frames place more mesh data than the reader accepts");
    // The extra size_t pays for the index that the frame stores.
    return Charge(sizeof(std::size_t) + PlacementBytes(mesh));
  }

  Status BuildFrame(const DataObject& object, Frame& frame, int depth) {
    if (depth > limits_.maxDepth) return BadFile("frames nested too deeply");
    // Counts visits, not distinct objects: a frame referenced from two parents is built twice. If
    // every frame references the next one twice, level 10 alone holds 512 frames, so depth by
    // itself would not bound the work.
    if (++frameCount_ > limits_.maxFrames) return BadFile("more frames than the reader accepts");
    // A frame that references one of its own ancestors would never end.
    if (std::find(path_.begin(), path_.end(), &object) != path_.end())
      return BadFile("the frame " + object.name + " contains itself");
    if (Status charged = Charge(sizeof(Frame) + object.name.size()); !charged) return charged;
    // path_ holds only the frames now being built, from the root down, so siblings may share a
    // frame while a cycle is refused. Each successful return must pop its own entry; after an
    // error the whole build is dropped.
    path_.push_back(&object);
    frame.name = object.name;
    bool hasTransform = false;
    for (const DataChild& child : object.children) {
      const DataObject& part = child.Object();
      if (IsTemplate(part, "FrameTransformMatrix")) {
        // Skipped before it is read, so a malformed later matrix does not fail the build.
        if (hasTransform) continue;  // the first one counts
        auto matrix = detail::ReadFrameTransform(part);
        if (!matrix) return matrix.error();
        frame.transform = *matrix;
        hasTransform = true;
      } else if (IsTemplate(part, "Mesh")) {
        auto index = MeshIndex(part);
        if (!index) return index.error();
        // Done for every occurrence, even when MeshIndex found the mesh already read.
        if (Status placed = Place(*index); !placed) return placed;
        frame.meshes.push_back(*index);
      } else if (IsTemplate(part, "Frame")) {
        Frame nested;
        if (Status built = BuildFrame(part, nested, depth + 1); !built) return built;
        frame.children.push_back(std::move(nested));
      }
    }
    path_.pop_back();
    return {};
  }

  const SceneLimits& limits_;
  detail::Budget budget_;
  Scene scene_;
  std::unordered_map<const DataObject*, std::size_t> meshIndices_;
  std::vector<const DataObject*> path_;
  std::size_t frameCount_ = 0;
  std::size_t placedElements_ = 0;
};

}  // namespace

Result<Scene> ExtractScene(const Document& document, const SceneLimits& limits) {
  try {
    // The builder takes the number by value and the document is const, so extracting again from
    // the same document starts with the same budget.
    return SceneBuilder(limits, document.budgetLeft).Build(document);
  } catch (const std::bad_alloc&) {
    return BadFile("not enough memory to build the scene");
  }
}

Result<Scene> LoadScene(const std::filesystem::path& path, const ReadLimits& readLimits,
                        const SceneLimits& sceneLimits) {
  auto document = ReadDocument(path, readLimits);
  if (!document) return document.error();
  auto scene = ExtractScene(*document, sceneLimits);
  // ReadDocument puts the path in its own errors; those of ExtractScene lack it, so it is added
  // here with the kind kept.
  if (!scene) return Error{scene.error().kind, path.string() + ": " + scene.error().message};
  return scene;
}

}  // namespace xfile
