// The same hand-made scene, spelled in every encoding, reads the same.
#include "xfile_test_support.h"

#include <gtest/gtest.h>

namespace xfile {
namespace {

using test::FixturePath;

// Loads one small pyramid scene from five fixture files, in text, binary, binary with 64-bit
// floats, and two compressed forms, and expects the same content from each. One test spells out
// the scene, one compares the meshes with those of the text file, and one looks at the parsed
// document before extraction. Separate tests cover the header fields, progressive meshes and a
// missing file.
class PyramidInEveryEncoding : public ::testing::TestWithParam<const char*> {};

TEST_P(PyramidInEveryEncoding, ReadsTheWholeScene) {
  auto scene = LoadScene(FixturePath(GetParam()));
  ASSERT_TRUE(scene.ok()) << scene.error().message;

  ASSERT_EQ(scene->roots.size(), 1u);
  const Frame& frame = scene->roots[0];
  EXPECT_EQ(frame.name, "Pyramid");
  EXPECT_FALSE(frame.bareMesh);
  // Elements 12 to 14 are the last row of the matrix, which holds the translation (1, 2, 3).
  EXPECT_EQ(frame.transform.m[12], 1.0f);
  EXPECT_EQ(frame.transform.m[13], 2.0f);
  EXPECT_EQ(frame.transform.m[14], 3.0f);
  ASSERT_EQ(frame.meshes.size(), 1u);

  ASSERT_EQ(scene->meshes.size(), 1u);
  const Mesh& mesh = scene->meshes[0];
  EXPECT_EQ(mesh.name, "PyramidMesh");
  ASSERT_EQ(mesh.positions.size(), 5u);
  EXPECT_EQ(mesh.positions[2], (Vector3{1, 0, -1}));
  ASSERT_EQ(mesh.faces.size(), 5u);
  EXPECT_EQ(mesh.faces[0], (Polygon{1, 2, 3, 4}));  // the square base stays one face
  EXPECT_EQ(mesh.faces[4], (Polygon{0, 1, 4}));

  ASSERT_EQ(mesh.normals.size(), 5u);
  // 0.8944272 is 2/√5 rounded, so it is compared within a few units in the last place. The other
  // fractions here, such as 0.5 and 0.125, are exact in binary and can be compared directly.
  EXPECT_FLOAT_EQ(mesh.normals[2].x, 0.8944272f);
  // Normals have indices of their own, parallel to the faces: all four corners of the base use
  // normal 0.
  EXPECT_EQ(mesh.normalFaces[0], (Polygon{0, 0, 0, 0}));
  ASSERT_EQ(mesh.textureCoords.size(), 5u);
  EXPECT_EQ(mesh.textureCoords[0], (TexCoord{0.5f, 0.5f}));
  ASSERT_EQ(mesh.vertexColors.size(), 2u);
  // Vertex colours carry the index of their vertex, here 3, so two entries are enough for a mesh
  // of five vertices.
  EXPECT_EQ(mesh.vertexColors[1], (IndexedColor{3, {0, 0.5f, 1, 0.25f}}));

  ASSERT_EQ(mesh.materials.size(), 2u);
  // One entry for each face: the base uses the first material and the four sides use the second.
  EXPECT_EQ(mesh.faceMaterials, (std::vector<std::uint32_t>{0, 1, 1, 1, 1}));
  const Material& stone = mesh.materials[0];
  EXPECT_EQ(stone.name, "Stone");
  EXPECT_EQ(stone.faceColor, (ColorRGBA{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(stone.power, 8.0f);
  EXPECT_EQ(stone.specular, (ColorRGB{0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(stone.textureFilename, "stone.bmp");
  const Material& red = mesh.materials[1];  // given by reference to a top-level object
  EXPECT_EQ(red.name, "Red");
  EXPECT_EQ(red.faceColor, (ColorRGBA{1, 0, 0, 1}));
  EXPECT_EQ(red.emissive, (ColorRGB{0.125f, 0, 0}));
  EXPECT_TRUE(red.textureFilename.empty());

  EXPECT_FALSE(scene->HasProgressiveMesh());
}

TEST_P(PyramidInEveryEncoding, MatchesTheTextSpelling) {
  // The text fixture is the baseline, and the previous test checks its values, so equality here
  // extends those checks to the mesh data they do not mention.
  auto text = LoadScene(FixturePath("pyramid.txt.x"));
  auto other = LoadScene(FixturePath(GetParam()));
  ASSERT_TRUE(text.ok() && other.ok());
  EXPECT_EQ(text->meshes, other->meshes);
}

TEST_P(PyramidInEveryEncoding, KeepsTemplatesAndUnknownObjectsInTheDocument) {
  auto document = ReadDocument(FixturePath(GetParam()));
  ASSERT_TRUE(document.ok()) << document.error().message;
  // Templates are kept apart from the objects and in file order, so the indices below depend on
  // the order in the fixtures.
  ASSERT_EQ(document->templates.size(), 2u);
  EXPECT_EQ(document->templates[0].name, "Vector");
  ASSERT_TRUE(document->templates[1].guid.has_value());
  EXPECT_EQ(document->templates[1].guid->ToString(), "f6f23f42-7686-11cf-8f52-0040333594a3");
  // Header, Material, Comment, Frame.
  ASSERT_EQ(document->objects.size(), 4u);
  const DataObject& comment = *document->objects[2];
  EXPECT_EQ(comment.templateName, "Comment");
  ASSERT_EQ(comment.values.size(), 2u);
  // A string value is an index that its own object resolves through Text, while integers are held
  // directly as 64-bit values.
  EXPECT_EQ(comment.Text(std::get<StringIndex>(comment.values[0])), "made by hand");
  EXPECT_EQ(std::get<std::int64_t>(comment.values[1]), 7);
}

// A new encoding of the scene needs only its file name here, but it must hold the same templates
// and objects in the same order.
INSTANTIATE_TEST_SUITE_P(Fixtures, PyramidInEveryEncoding,
                         ::testing::Values("pyramid.txt.x", "pyramid.bin.x", "pyramid.bin64.x", "pyramid.tzip.x",
                                           "pyramid.bzip.x"));

// Encoding and compression are reported independently: the tzip file is compressed text and the
// bzip file compressed binary. The float size is expected to be 32 for text as well, and 64 only
// for the one binary file.
TEST(FileHeader, ReportsEncodingAndFloatSize) {
  struct Case {
    const char* file;
    Encoding encoding;
    bool compressed;
    int floatBits;
  };
  for (const Case& c : {Case{"pyramid.txt.x", Encoding::Text, false, 32}, Case{"pyramid.bin.x", Encoding::Binary, false, 32},
                        Case{"pyramid.bin64.x", Encoding::Binary, false, 64},
                        Case{"pyramid.tzip.x", Encoding::Text, true, 32},
                        Case{"pyramid.bzip.x", Encoding::Binary, true, 32}}) {
    auto document = ReadDocument(FixturePath(c.file));
    ASSERT_TRUE(document.ok()) << c.file;
    EXPECT_EQ(document->header.encoding, c.encoding) << c.file;
    EXPECT_EQ(document->header.compressed, c.compressed) << c.file;
    EXPECT_EQ(document->header.floatBits, c.floatBits) << c.file;
    EXPECT_EQ(document->header.majorVersion, 3) << c.file;
    EXPECT_EQ(document->header.minorVersion, 2) << c.file;
  }
}

TEST(ProgressiveMesh, IsDetectedWithItsBaseMesh) {
  auto scene = LoadScene(FixturePath("progressive.txt.x"));
  ASSERT_TRUE(scene.ok()) << scene.error().message;
  ASSERT_TRUE(scene->HasProgressiveMesh());
  const ProgressiveMeshInfo& info = scene->progressiveMeshes[0];
  EXPECT_EQ(info.name, "Rock");
  // The base mesh is an optional index into the scene's meshes, so it has to be present before it
  // is dereferenced. The mesh is in that list although no root refers to it.
  ASSERT_TRUE(info.baseMesh.has_value());
  EXPECT_EQ(scene->meshes[*info.baseMesh].name, "RockBase");
  EXPECT_EQ(scene->meshes[*info.baseMesh].faces.size(), 1u);
  EXPECT_TRUE(scene->roots.empty());  // a progressive mesh is no frame or plain mesh
}

TEST(ReadDocument, MissingFileIsFileNotFound) {
  auto document = ReadDocument(FixturePath("no-such-file.x"));
  ASSERT_FALSE(document.ok());
  // A file that cannot be found has its own error kind, so callers can tell it from one that is
  // there but malformed.
  EXPECT_EQ(document.error().kind, ErrorKind::FileNotFound);
  auto folder = ReadDocument(FixturePath(""));
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error().kind, ErrorKind::FileNotFound);
}

}  // namespace
}  // namespace xfile
