/*
 * Turns parsed data objects into Mesh, Material and Matrix4 values. ReadMesh takes vertices and
 * faces from the object's own values, then hands the half-built mesh to a helper for each kind of
 * child. The helpers compare their counts with the positions and faces already there, so the base
 * geometry has to be read first. A reader that is given an object puts its own ValueCursor on it,
 * takes the values in file order and returns the cursor's error if a read or a check failed.
 */
#include "standard_templates.h"

#include "value_cursor.h"

namespace xfile::detail {
namespace {

// Folds only A to Z, so the result does not depend on the locale: 'M' (77) becomes 77 - 65 + 97 =
// 109, which is 'm'. Other bytes must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The first child (nested or referenced) of a template, or null.
const DataObject* FirstChild(const DataObject& parent, std::string_view templateName) {
  // Children are tried in file order. The result points at the child's own object, not at a copy,
  // so the document must outlive its use.
  for (const DataChild& child : parent.children)
    if (IsTemplate(child.Object(), templateName)) return &child.Object();
  return nullptr;
}

// Separate statements fix the order of the reads; as arguments of one call, the three could be
// read in any order.
Vector3 ReadVector(ValueCursor& cursor) {
  Vector3 v;
  v.x = cursor.Float("x coordinate");
  v.y = cursor.Float("y coordinate");
  v.z = cursor.Float("z coordinate");
  return v;
}

// nFaces, then each face as nIndices and its indices, each below `limit`.
std::vector<Polygon> ReadFaces(ValueCursor& cursor, std::uint32_t limit, const char* what) {
  // A face takes at least four values: its count and three indices.
  const std::uint32_t count = cursor.Count(what, 4);
  std::vector<Polygon> faces;
  faces.reserve(count);
  // Stops at the first failure, so the list may be shorter than `count`. Callers must test the
  // cursor before they use it.
  for (std::uint32_t f = 0; f < count && cursor.ok(); ++f) {
    const std::uint32_t corners = cursor.Count("face corner count", 1);
    if (cursor.ok() && corners < 3) cursor.Fail("face " + std::to_string(f) + " has fewer than 3 corners");
    // After a failed count the face gets no corners and the inner loop reads nothing. The empty
    // face ends up in a list that the caller drops with the error.
    Polygon face(cursor.ok() ? corners : 0);
    for (std::uint32_t& index : face) {
      index = cursor.Dword("face index");
      // An index equal to the limit is already out of range: with 8 vertices, 0 to 7 are valid.
      if (cursor.ok() && index >= limit)
        cursor.Fail("face " + std::to_string(f) + " names vertex " + std::to_string(index) + " of " +
                    std::to_string(limit));
    }
    faces.push_back(std::move(face));
  }
  return faces;
}

// Fills normals and normalFaces. A normal face indexes the normals, not the vertices, so its limit
// is the normal count.
Status ReadNormals(const DataObject& object, Mesh& mesh) {
  ValueCursor cursor(object);
  const std::uint32_t count = cursor.Count("normal count", 3);
  mesh.normals.reserve(count);
  for (std::uint32_t i = 0; i < count && cursor.ok(); ++i) mesh.normals.push_back(ReadVector(cursor));
  mesh.normalFaces = ReadFaces(cursor, count, "normal face count");
  if (!cursor.ok()) return cursor.error();
  // normalFaces runs parallel to faces, corner by corner: if mesh face 2 has 4 corners,
  // normalFaces[2] must hold 4 normal indices.
  if (mesh.normalFaces.size() != mesh.faces.size())
    return BadFile("MeshNormals gives " + std::to_string(mesh.normalFaces.size()) + " faces for a mesh of " +
                   std::to_string(mesh.faces.size()));
  for (std::size_t f = 0; f < mesh.faces.size(); ++f)
    if (mesh.normalFaces[f].size() != mesh.faces[f].size())
      return BadFile("MeshNormals face " + std::to_string(f) + " has another corner count than the mesh face");
  return {};
}

// Coordinates carry no vertex index: entry i belongs to vertex i, so the count must equal the
// vertex count exactly.
Status ReadTextureCoords(const DataObject& object, Mesh& mesh) {
  ValueCursor cursor(object);
  const std::uint32_t count = cursor.Count("texture coordinate count", 2);
  // If the count itself could not be read, this test is passed over, the loop does not run and the
  // cursor's error is returned below.
  if (cursor.ok() && count != mesh.positions.size())
    return BadFile("MeshTextureCoords gives " + std::to_string(count) + " coordinates for " +
                   std::to_string(mesh.positions.size()) + " vertices");
  mesh.textureCoords.reserve(count);
  for (std::uint32_t i = 0; i < count && cursor.ok(); ++i) {
    TexCoord t;
    t.u = cursor.Float("u coordinate");
    t.v = cursor.Float("v coordinate");
    mesh.textureCoords.push_back(t);
  }
  if (!cursor.ok()) return cursor.error();
  return {};
}

// Here each entry names its vertex, so the list may be shorter than the vertex list and in any
// order. A vertex named twice keeps both entries.
Status ReadVertexColors(const DataObject& object, Mesh& mesh) {
  ValueCursor cursor(object);
  // An entry takes five values: the vertex index and four colour channels.
  const std::uint32_t count = cursor.Count("vertex colour count", 5);
  mesh.vertexColors.reserve(count);
  for (std::uint32_t i = 0; i < count && cursor.ok(); ++i) {
    IndexedColor entry;
    entry.index = cursor.Dword("vertex colour index");
    if (cursor.ok() && entry.index >= mesh.positions.size())
      cursor.Fail("a colour for vertex " + std::to_string(entry.index) + " of " + std::to_string(mesh.positions.size()));
    entry.color.red = cursor.Float("red");
    entry.color.green = cursor.Float("green");
    entry.color.blue = cursor.Float("blue");
    entry.color.alpha = cursor.Float("alpha");
    mesh.vertexColors.push_back(entry);
  }
  if (!cursor.ok()) return cursor.error();
  return {};
}

// nMaterials, nFaceIndexes, the indices, then the materials as children.
// Exporters write fewer indices than faces when the last ones repeat (one
// index for a mesh of one material): the last given index fills the rest.
Status ReadMaterialList(const DataObject& object, Mesh& mesh) {
  ValueCursor cursor(object);
  // Read as a plain number, because the materials are child objects and take up no values in this
  // list. The children are counted further down.
  const std::uint32_t materialCount = cursor.Dword("material count");
  const std::uint32_t indexCount = cursor.Count("face material count", 1);
  if (cursor.ok() && indexCount > mesh.faces.size())
    cursor.Fail("more material indices than the mesh has faces");
  std::vector<std::uint32_t> indices(cursor.ok() ? indexCount : 0);
  for (std::uint32_t& index : indices) {
    index = cursor.Dword("face material index");
    // With a material count of 0 every index fails here, so an object without materials can only
    // pass with an empty index list.
    if (cursor.ok() && index >= materialCount)
      cursor.Fail("material index " + std::to_string(index) + " of " + std::to_string(materialCount));
  }
  if (!cursor.ok()) return cursor.error();

  std::vector<Material> materials;
  for (const DataChild& child : object.children) {
    // Material children beyond the declared count are left unread.
    if (materials.size() == materialCount) break;
    if (!IsTemplate(child.Object(), "Material")) continue;
    auto material = ReadMaterial(child.Object());
    if (!material) return material.error();
    materials.push_back(std::move(*material));
  }
  if (materials.size() < materialCount)
    return BadFile("MeshMaterialList declares " + std::to_string(materialCount) + " materials and gives " +
                   std::to_string(materials.size()));
  // Leaves both material lists of the mesh empty, so that it counts as a mesh without materials.
  if (materialCount == 0 || mesh.faces.empty()) return {};  // nothing to assign

  // Without any index all faces get material 0, which exists because the count is at least 1 here.
  // Indices 0, 2 for a mesh of five faces become 0, 2, 2, 2, 2.
  const std::uint32_t fill = indices.empty() ? 0 : indices.back();
  indices.resize(mesh.faces.size(), fill);
  // Both lists are set together, after all checks, so the mesh never has indices without the
  // materials they name.
  mesh.materials = std::move(materials);
  mesh.faceMaterials = std::move(indices);
  return {};
}

}  // namespace

bool IsTemplate(const DataObject& object, std::string_view name) { return SameIgnoringCase(object.templateName, name); }

// Takes eleven values in template order: four for the face colour, the power, then three each for
// specular and emissive. One test afterwards covers them all.
Result<Material> ReadMaterial(const DataObject& object) {
  ValueCursor cursor(object);
  Material material;
  material.name = object.name;
  material.faceColor.red = cursor.Float("face colour");
  material.faceColor.green = cursor.Float("face colour");
  material.faceColor.blue = cursor.Float("face colour");
  material.faceColor.alpha = cursor.Float("face colour");
  material.power = cursor.Float("power");
  material.specular.red = cursor.Float("specular colour");
  material.specular.green = cursor.Float("specular colour");
  material.specular.blue = cursor.Float("specular colour");
  material.emissive.red = cursor.Float("emissive colour");
  material.emissive.green = cursor.Float("emissive colour");
  material.emissive.blue = cursor.Float("emissive colour");
  if (!cursor.ok()) return cursor.error();
  // The texture is optional. Its name is a value of the child object, so it needs a cursor of its
  // own.
  if (const DataObject* texture = FirstChild(object, "TextureFilename")) {
    ValueCursor textureCursor(*texture);
    material.textureFilename = textureCursor.String("texture file name");
    if (!textureCursor.ok()) return textureCursor.error();
  }
  return material;
}

// Elements are stored in file order without transposing; WriteFrame puts m[0] to m[15] out in the
// same order, so a matrix survives a round trip.
Result<Matrix4> ReadFrameTransform(const DataObject& object) {
  ValueCursor cursor(object);
  Matrix4 matrix;
  for (float& element : matrix.m) element = cursor.Float("matrix element");
  if (!cursor.ok()) return cursor.error();
  return matrix;
}

Result<Mesh> ReadMesh(const DataObject& object) {
  ValueCursor cursor(object);
  Mesh mesh;
  mesh.name = object.name;
  const std::uint32_t vertexCount = cursor.Count("vertex count", 3);
  mesh.positions.reserve(vertexCount);
  for (std::uint32_t i = 0; i < vertexCount && cursor.ok(); ++i) mesh.positions.push_back(ReadVector(cursor));
  // The faces follow the vertices in the same value list, so the same cursor simply goes on.
  mesh.faces = ReadFaces(cursor, vertexCount, "face count");
  // Has to come before the children: after a failure positions and faces may be incomplete, and
  // the helpers would report misleading count mismatches.
  if (!cursor.ok()) return cursor.error();

  // The first child of each kind counts; a second one would contradict it.
  if (const DataObject* normals = FirstChild(object, "MeshNormals"))
    if (Status read = ReadNormals(*normals, mesh); !read) return read.error();
  if (const DataObject* coords = FirstChild(object, "MeshTextureCoords"))
    if (Status read = ReadTextureCoords(*coords, mesh); !read) return read.error();
  if (const DataObject* colors = FirstChild(object, "MeshVertexColors"))
    if (Status read = ReadVertexColors(*colors, mesh); !read) return read.error();
  if (const DataObject* materials = FirstChild(object, "MeshMaterialList"))
    if (Status read = ReadMaterialList(*materials, mesh); !read) return read.error();
  return mesh;
}

}  // namespace xfile::detail
