// The caps that keep a hostile file from costing more than a sane one.
#include "xfile_test_support.h"

#include <scratch_dir.h>
#include <xfile/writer.h>

#include <gtest/gtest.h>

namespace xfile {
namespace {

// Parses or loads small inputs under tightened limits and checks that a cap accepts exactly its
// own value and refuses one more. The last test instead takes an unusual mesh through extract,
// format, parse and extract again.
TEST(ReadLimits, CapObjectsValuesAndDepth) {
  const auto file = test::TextFile("A { 1; 2; B { 3; } } C { }");
  struct Case {
    ReadLimits limits;
    bool ok;
    const char* message;
  };
  // The text holds three objects (A, B, C), three values (1, 2, 3) and two levels (B inside A), so
  // each limit passes at that number and fails one below it.
  for (const Case& c : {Case{{.maxObjects = 3}, true, ""}, Case{{.maxObjects = 2}, false, "more data objects"},
                        Case{{.maxValues = 3}, true, ""}, Case{{.maxValues = 2}, false, "more values"},
                        Case{{.maxDepth = 2}, true, ""}, Case{{.maxDepth = 1}, false, "nested too deeply"}}) {
    auto document = ParseDocument(file, c.limits);
    EXPECT_EQ(document.ok(), c.ok) << c.message;
    if (!document.ok()) {
      EXPECT_NE(document.error().message.find(c.message), std::string::npos) << document.error().message;
    }
  }
}

TEST(ReadLimits, CapTheFileSize) {
  const auto path = duopanel::test::ScratchDir() / "big.x";
  {
    // Binary mode keeps the newline a single byte, so the file is 17 + 1000 = 1017 bytes, just
    // over the 1000 allowed below.
    std::ofstream out(path, std::ios::binary);
    out << "xof 0302txt 0032\n" << std::string(1000, ' ');
  }
  EXPECT_TRUE(ReadDocument(path).ok());
  auto refused = ReadDocument(path, {.maxFileBytes = 1000});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, ErrorKind::BadFile);
  EXPECT_NE(refused.error().message.find("larger than the reader accepts"), std::string::npos);
}

TEST(SceneMesh, NormalsOfAMeshWithoutFacesSurviveASave) {
  // A fuzzer find: MeshNormals with normals but no faces, in a faceless mesh.
  auto scene = test::SceneOfText("Mesh { 1; 0;0;0;; 0; MeshNormals { 1; 0;1;0;; 0; } }");
  ASSERT_TRUE(scene.ok()) << scene.error().message;
  ASSERT_TRUE(scene->meshes[0].HasNormals());
  auto text = FormatText(*scene);
  ASSERT_TRUE(text.ok());
  auto document = ParseDocument(test::Bytes(*text));
  ASSERT_TRUE(document.ok());
  auto again = ExtractScene(*document);
  ASSERT_TRUE(again.ok());
  // Whole meshes are compared, so a writer that skipped normals for lack of faces would fail here.
  EXPECT_EQ(again->meshes, scene->meshes);
}

}  // namespace
}  // namespace xfile
