// Flattening a frame hierarchy into the one mesh a builder holds.
#include "xfile_test_support.h"

#include <xfile/flatten.h>

#include <gtest/gtest.h>

#include <cmath>

namespace xfile {
namespace {

// The extras share one normal and one material across the triangle, while each vertex has its own
// texture coordinate. The vertex colour names vertex 2, so a flattened copy shows whether that
// index was shifted.
Mesh Triangle(bool withExtras) {
  Mesh mesh;
  mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh.faces = {{0, 1, 2}};
  if (withExtras) {
    mesh.normals = {{0, 0, 1}};
    mesh.normalFaces = {{0, 0, 0}};
    mesh.textureCoords = {{0, 0}, {1, 0}, {0, 1}};
    Material red;
    red.faceColor = {1, 0, 0, 1};
    mesh.materials = {red};
    mesh.faceMaterials = {0};
    mesh.vertexColors = {{2, {0, 1, 0, 1}}};
  }
  return mesh;
}

// The default transform leaves points where they are, because a Matrix4 starts as the identity.
Frame FrameOf(std::vector<std::size_t> meshes, Matrix4 transform = {}, std::vector<Frame> children = {}) {
  Frame frame;
  frame.meshes = std::move(meshes);
  frame.transform = transform;
  frame.children = std::move(children);
  return frame;
}

// Only elements 12 to 14 are set. The translation sits in the last row, so points are multiplied
// as row vectors, and the diagonal keeps its starting ones.
Matrix4 Translation(float x, float y, float z) {
  Matrix4 m;
  m.m[12] = x;
  m.m[13] = y;
  m.m[14] = z;
  return m;
}

Matrix4 Scale(float x, float y, float z) {
  Matrix4 m;
  m.m[0] = x;
  m.m[5] = y;
  m.m[10] = z;
  return m;
}

TEST(Flatten, AppliesTransformsFromTheFrameUp) {
  Scene scene;
  scene.meshes = {Triangle(true)};
  // The same mesh is placed twice, by the root and by its child. Vertex (1, 0, 0) of the child
  // goes to 11 and is then doubled to 22; the opposite order would give 2 + 10 = 12.
  Frame root = FrameOf({0}, Scale(2, 2, 2), {FrameOf({0}, Translation(10, 0, 0))});
  root.name = "root";
  const Mesh flat = FlattenFrame(scene, root);
  EXPECT_EQ(flat.name, "root");
  ASSERT_EQ(flat.positions.size(), 6u);
  EXPECT_EQ(flat.positions[1], (Vector3{2, 0, 0}));    // scaled
  EXPECT_EQ(flat.positions[4], (Vector3{22, 0, 0}));   // moved, then scaled by the parent
  // The first placement put three vertices in front, so indices 0, 1, 2 become 3, 4, 5. Normal
  // indices shift by the one normal before them.
  EXPECT_EQ(flat.faces[1], (Polygon{3, 4, 5}));
  EXPECT_EQ(flat.normalFaces[1], (Polygon{1, 1, 1}));
  EXPECT_EQ(flat.normals[1], (Vector3{0, 0, 1}));  // renormalised after the scale
  // Each placement brings its own material entry, even though both come from the same mesh.
  EXPECT_EQ(flat.faceMaterials, (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(flat.vertexColors[1].index, 5u);
}

TEST(Flatten, TurnsNormalsWithTheInverseTranspose) {
  Scene scene;
  Mesh mesh = Triangle(true);
  mesh.normals = {{1, 1, 0}};
  scene.meshes = {mesh};
  // Squashing y makes a 45-degree normal lean towards y.
  const Mesh flat = FlattenFrame(scene, FrameOf({0}, Scale(1, 0.5f, 1)));
  // The inverse transpose of the scale (1, 0.5, 1) is (1, 2, 1), which turns (1, 1, 0) into (1, 2,
  // 0), of length sqrt(5). Using the plain matrix would lean the normal towards x instead.
  EXPECT_NEAR(flat.normals[0].x, 1 / std::sqrt(5.0f), 1e-6);
  EXPECT_NEAR(flat.normals[0].y, 2 / std::sqrt(5.0f), 1e-6);
}

TEST(Flatten, CompletesPartsThatOnlySomeMeshesHave) {
  Scene scene;
  scene.meshes = {Triangle(false), Triangle(true)};
  const Mesh flat = FlattenFrame(scene, FrameOf({0, 1}));
  EXPECT_FALSE(flat.HasNormals());  // not every mesh has them
  ASSERT_EQ(flat.textureCoords.size(), 6u);
  // The first mesh has no texture coordinates, so its three vertices are filled with zeros to keep
  // one entry per vertex. Index 4 is then vertex 1 of the second mesh.
  EXPECT_EQ(flat.textureCoords[0], (TexCoord{0, 0}));
  EXPECT_EQ(flat.textureCoords[4], (TexCoord{1, 0}));
  ASSERT_EQ(flat.materials.size(), 2u);
  // The default material is appended after the real ones, so the first mesh's face gets index 1
  // and the red one keeps 0.
  EXPECT_EQ(flat.faceMaterials, (std::vector<std::uint32_t>{1, 0}));
  EXPECT_EQ(flat.materials[1], Material{});  // the default for the mesh without one
}

TEST(Flatten, TakingTheFacesGivesTheSameMesh) {
  Scene scene;
  scene.meshes = {Triangle(true), Triangle(true), Triangle(false)};
  // A fourth vertex and a quad make mesh 1 unlike mesh 0, so the placement after it starts at
  // vertex 3 + 4 = 7, not at a multiple of three.
  scene.meshes[1].positions.push_back({5, 5, 5});
  scene.meshes[1].textureCoords.push_back({0.5f, 0.5f});
  scene.meshes[1].faces.push_back({3, 2, 1, 0});
  scene.meshes[1].normalFaces.push_back({0, 0, 0, 0});
  scene.meshes[1].faceMaterials.push_back(0);
  // Mesh 0 placed twice (its faces are copied once, then taken), mesh 1
  // once, mesh 2 only outside the frame.
  scene.roots = {FrameOf({0, 1}, Translation(1, 2, 3), {FrameOf({0}, Scale(2, 1, 1))}), FrameOf({2})};
  const Mesh copied = FlattenFrame(scene, scene.roots[0]);
  // Taking the faces changes the scene it is given, so it works on a copy and the original stays
  // for comparison.
  Scene consumed = scene;
  EXPECT_EQ(FlattenFrameTakingFaces(consumed, consumed.roots[0]), copied);
  EXPECT_EQ(consumed.meshes[2], scene.meshes[2]);  // not under the frame
  // Only the faces are moved out; positions stay behind.
  EXPECT_EQ(consumed.meshes[0].positions, scene.meshes[0].positions);
  EXPECT_TRUE(consumed.meshes[0].faces.empty());
}

TEST(Flatten, KeepsABareMeshAsItIs) {
  auto scene = test::SceneOfText("Mesh Alone { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }");
  ASSERT_TRUE(scene.ok());
  Mesh flat = FlattenFrame(*scene, scene->roots[0]);
  EXPECT_EQ(flat, scene->meshes[0]);
}

}  // namespace
}  // namespace xfile
