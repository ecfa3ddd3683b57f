// Writing text .x files, and reading them back.
#include "xfile_test_support.h"

#include <scratch_dir.h>
#include <xfile/writer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace xfile {
namespace {

using test::FixturePath;

// Writes scenes and meshes as text, reads them back with the real parser and compares the two, so
// most tests check what a text means and not its exact layout. Triangle gives the smallest mesh
// used for writing, which tests then alter or spoil. The last group writes to disk and checks what
// is left in the folder after success and after failure.
std::string ReadText(const std::filesystem::path& path) {
  auto bytes = test::ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

// Passes a parse error on unchanged, so a failing test shows why the written text could not be
// read.
Result<Scene> SceneOfWritten(const std::string& text) {
  auto document = ParseDocument(test::Bytes(text));
  if (!document) return document.error();
  return ExtractScene(*document);
}

// Valid as it stands: three positions and one face using all of them. Tests that replace the
// positions must keep at least three.
Mesh Triangle() {
  Mesh mesh;
  mesh.name = "Tri";
  mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh.faces = {{0, 1, 2}};
  return mesh;
}

// The parameter says whether template declarations are written; the scene read back must be the
// same either way.
class WriterRoundTrip : public ::testing::TestWithParam<bool> {};

TEST_P(WriterRoundTrip, KeepsEverythingOfTheScene) {
  auto original = LoadScene(FixturePath("pyramid.txt.x"));
  ASSERT_TRUE(original.ok());
  WriteOptions options;
  options.templates = GetParam();
  auto text = FormatText(*original, options);
  ASSERT_TRUE(text.ok()) << text.error().message;
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(text->rfind("xof 0302txt 0032\n", 0), 0u);
  EXPECT_EQ(text->find("template Mesh {") != std::string::npos, GetParam());

  auto again = SceneOfWritten(*text);
  ASSERT_TRUE(again.ok()) << again.error().message << "\n" << *text;
  // Names are part of this comparison, so it holds only because the fixture's mesh names are
  // already valid identifiers.
  EXPECT_EQ(again->meshes, original->meshes);
  ASSERT_EQ(again->roots.size(), 1u);
  EXPECT_EQ(again->roots[0].name, "Pyramid");
  EXPECT_EQ(again->roots[0].transform, original->roots[0].transform);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTemplates, WriterRoundTrip, ::testing::Bool());

TEST(Writer, LeavesOutWhatTheOptionsExclude) {
  auto original = LoadScene(FixturePath("pyramid.txt.x"));
  ASSERT_TRUE(original.ok());
  WriteOptions options;
  options.normals = options.textureCoords = options.vertexColors = options.materials = false;
  auto text = FormatText(*original, options);
  ASSERT_TRUE(text.ok());
  // The search covers the whole text, so a template declaration must not mention an excluded part
  // either.
  for (const char* part : {"MeshNormals", "MeshTextureCoords", "MeshVertexColors", "MeshMaterialList"})
    EXPECT_EQ(text->find(part), std::string::npos) << part;
  auto again = SceneOfWritten(*text);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->meshes[0].positions, original->meshes[0].positions);
  EXPECT_EQ(again->meshes[0].faces, original->meshes[0].faces);
  EXPECT_FALSE(again->meshes[0].HasNormals());
}

TEST(Writer, CanKeepMaterialsWithoutTheirTextureNames) {
  auto original = LoadScene(FixturePath("pyramid.txt.x"));
  ASSERT_TRUE(original.ok());
  WriteOptions options;
  options.textureNames = false;
  auto text = FormatText(*original, options);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text->find("TextureFilename"), std::string::npos);
  auto again = SceneOfWritten(*text);
  ASSERT_TRUE(again.ok());
  // Both materials must survive with their colours; only the file name inside them is dropped.
  ASSERT_EQ(again->meshes[0].materials.size(), 2u);
  EXPECT_TRUE(again->meshes[0].materials[0].textureFilename.empty());
  EXPECT_EQ(again->meshes[0].materials[0].faceColor, original->meshes[0].materials[0].faceColor);
}

TEST(Writer, WritesFloatsThatReadBackExactly) {
  Mesh mesh = Triangle();
  // These values strain the shortest-digits and range handling: 1e-45f is a denormal, 3.4e38f is
  // close to the largest float, and 16777217 is already rounded to 16777216 when stored.
  const float tricky[] = {1e-7f, 123456.789f, -0.0f, 3.4e38f, 1.17549435e-38f, 1e-45f, 0.1f, -2.5f, 16777217.0f};
  mesh.positions.clear();
  // Takes the nine values three at a time, at i = 0, 3 and 6. That makes three positions, so the
  // triangle's face stays valid.
  for (std::size_t i = 0; i + 2 < std::size(tricky); i += 3)
    mesh.positions.push_back({tricky[i], tricky[i + 1], tricky[i + 2]});
  auto text = FormatText(mesh);
  ASSERT_TRUE(text.ok());
  auto again = SceneOfWritten(*text);
  ASSERT_TRUE(again.ok()) << again.error().message;
  EXPECT_EQ(again->meshes[0].positions, mesh.positions);
  // Equality treats -0 and 0 as the same, so the sign needs a check of its own.
  EXPECT_TRUE(std::signbit(again->meshes[0].positions[0].z));  // -0 stays negative
}

TEST(Writer, MakesNamesIntoIdentifiers) {
  struct Case {
    const char* name;
    const char* written;
  };
  // Each unusable character becomes one underscore, so "two words!" turns into "two_words_". A
  // leading digit or the keyword template gets an underscore in front, since the text would
  // otherwise read as a number or a declaration.
  for (const Case& c : {Case{"plain_Name-1.x", "plain_Name-1.x"}, Case{"two words!", "two_words_"},
                        Case{"3d", "_3d"}, Case{"template", "_template"}, Case{"{x}", "_x_"}}) {
    Mesh mesh = Triangle();
    mesh.name = c.name;
    auto text = FormatText(mesh);
    ASSERT_TRUE(text.ok());
    auto again = SceneOfWritten(*text);
    ASSERT_TRUE(again.ok()) << c.name << ": " << again.error().message;
    EXPECT_EQ(again->meshes[0].name, c.written);
  }
}

// One way to break a mesh; spoil changes the mesh it is given in place.
struct Unwritable {
  const char* what;
  std::function<void(Mesh&)> spoil;
};

class UnwritableMesh : public ::testing::TestWithParam<Unwritable> {};

// The mesh starts out valid with normals, coordinates and a material. Each case then breaks one
// thing, so the refusal can be put down to that change.
TEST_P(UnwritableMesh, IsRefusedAsAnInvalidArgument) {
  Mesh mesh = Triangle();
  mesh.normals = {{0, 0, 1}};
  mesh.normalFaces = {{0, 0, 0}};
  mesh.textureCoords = {{0, 0}, {1, 0}, {0, 1}};
  mesh.materials = {Material{}};
  mesh.faceMaterials = {0};
  GetParam().spoil(mesh);
  auto text = FormatText(mesh);
  ASSERT_FALSE(text.ok()) << GetParam().what;
  EXPECT_EQ(text.error().kind, ErrorKind::InvalidArgument);
}

const float kInfinity = std::numeric_limits<float>::infinity();

// Indices are set to the first value out of range: 3 with three positions, 1 with one normal or
// one material. A quote inside a texture name cannot be written because strings have no escapes
// and it would end the string early.
INSTANTIATE_TEST_SUITE_P(
    Writer, UnwritableMesh,
    ::testing::Values(Unwritable{"face index", [](Mesh& m) { m.faces[0][2] = 3; }},
                      Unwritable{"face of two corners", [](Mesh& m) { m.faces[0].pop_back(); }},
                      Unwritable{"position", [](Mesh& m) { m.positions[1].y = kInfinity; }},
                      Unwritable{"normal index", [](Mesh& m) { m.normalFaces[0][0] = 1; }},
                      Unwritable{"normal face shape", [](Mesh& m) { m.normalFaces[0].push_back(0); }},
                      Unwritable{"texture coordinates", [](Mesh& m) { m.textureCoords.pop_back(); }},
                      Unwritable{"material index", [](Mesh& m) { m.faceMaterials[0] = 1; }},
                      Unwritable{"material colour", [](Mesh& m) { m.materials[0].power = std::nanf(""); }},
                      Unwritable{"quoted texture", [](Mesh& m) { m.materials[0].textureFilename = "a\"b"; }},
                      Unwritable{"vertex colour", [](Mesh& m) { m.vertexColors = {{3, {}}}; }}));

TEST(WriteTextFile, ReplacesTheFileAndLeavesNothingElse) {
  const auto dir = duopanel::test::ScratchDir();
  const auto path = dir / "out.x";
  ASSERT_TRUE(WriteTextFile(path, Triangle()).ok());
  Mesh bigger = Triangle();
  // No face uses the fourth position. It is there so that the count tells the second write from
  // the first.
  bigger.positions.push_back({5, 5, 5});
  ASSERT_TRUE(WriteTextFile(path, bigger).ok());
  auto scene = LoadScene(path);
  ASSERT_TRUE(scene.ok()) << scene.error().message;
  EXPECT_EQ(scene->meshes[0].positions.size(), 4u);
  // One entry means the second write replaced the file and left no temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST(WriteTextFile, AFailureLeavesTheOldFileAsItWas) {
  const auto dir = duopanel::test::ScratchDir();
  const auto path = dir / "keep.x";
  ASSERT_TRUE(WriteTextFile(path, Triangle()).ok());
  const std::string before = ReadText(path);
  Mesh broken = Triangle();
  // Index 9 with three positions makes the mesh invalid while the path stays writable.
  broken.faces[0][0] = 9;
  const Status refused = WriteTextFile(path, broken);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, ErrorKind::InvalidArgument);
  // The old content must be intact byte for byte, so a refused mesh may not truncate the file
  // first.
  EXPECT_EQ(ReadText(path), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST(WriteTextFile, AMissingFolderIsAWriteFailure) {
  const auto dir = duopanel::test::ScratchDir();
  const Status failed = WriteTextFile(dir / "no-such-folder" / "out.x", Triangle());
  ASSERT_FALSE(failed.ok());
  // The mesh is valid here, so the failure is reported as one of writing and not as a bad
  // argument.
  EXPECT_EQ(failed.error().kind, ErrorKind::WriteFailed);
  EXPECT_NE(failed.error().message.find("no-such-folder"), std::string::npos);
  // The writer must not create missing folders on the way.
  EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
}

}  // namespace
}  // namespace xfile
