// The standard templates: what a scene takes from them, and what it refuses.
#include "xfile_test_support.h"

#include <gtest/gtest.h>

namespace xfile {
namespace {

using test::SceneOfText;

// Feeds short text bodies through SceneOfText and checks the scene that comes out, or the error
// that stops it. Most bodies build on this quad, whose four vertices and two triangles fix the
// counts that the normals, coordinates, colours and materials have to match. Accepted spellings
// come first, then a table of refused bodies, and last the limits on what references can multiply.
// The limit tests matter because a short text can expand into a very large scene.
const std::string kQuad = "4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 2; 3;0,1,2;, 3;0,2,3;;";

// The list declares two materials but gives one index for two faces. Index 1 covers the first face
// and is repeated for the second, giving {1, 1}.
TEST(SceneMaterials, FewerIndicesThanFacesRepeatTheLast) {
  auto scene = SceneOfText("Mesh { " + kQuad +
                           " MeshMaterialList { 2; 1; 1;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }"
                           " Material { 0;1;0;1;; 5; 1;1;1;; 0;0;0;; } } }");
  ASSERT_TRUE(scene.ok()) << scene.error().message;
  EXPECT_EQ(scene->meshes[0].faceMaterials, (std::vector<std::uint32_t>{1, 1}));
  EXPECT_EQ(scene->meshes[0].materials[1].power, 5.0f);
}

TEST(SceneMaterials, TextureFileNameIsMatchedWithoutCase) {
  auto scene = SceneOfText("Mesh { " + kQuad +
                           " MeshMaterialList { 1; 2; 0, 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;;"
                           " TextureFileName { \".\\\\skin.bmp\"; } } } }");
  ASSERT_TRUE(scene.ok()) << scene.error().message;
  // The file itself holds two backslashes, and both are kept because strings have no escapes.
  EXPECT_EQ(scene->meshes[0].materials[0].textureFilename, ".\\\\skin.bmp");
}

// A mesh at top level becomes a root of its own, marked bareMesh, and still can be referenced by
// frames. Here that gives two roots but one stored mesh.
TEST(SceneFrames, NestTransformsAndShareReferencedMeshes) {
  auto scene = SceneOfText("Mesh Shared { " + kQuad +
                           " }\n"
                           "Frame Outer { FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1;; }\n"
                           "  { Shared }\n"
                           "  Frame Inner { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 5,0,0,1;; } { Shared } }\n"
                           "  AnimationSet { }\n"
                           "}\n");
  ASSERT_TRUE(scene.ok()) << scene.error().message;
  ASSERT_EQ(scene->meshes.size(), 1u);
  ASSERT_EQ(scene->roots.size(), 2u);
  EXPECT_TRUE(scene->roots[0].bareMesh);
  const Frame& outer = scene->roots[1];
  EXPECT_EQ(outer.transform.m[0], 2.0f);
  // Outer and Inner both hold index 0: a reference places the stored mesh again without adding a
  // copy to the scene.
  EXPECT_EQ(outer.meshes, (std::vector<std::size_t>{0}));
  // The referenced mesh and the AnimationSet are not child frames, so Inner is the only one.
  ASSERT_EQ(outer.children.size(), 1u);
  EXPECT_EQ(outer.children[0].name, "Inner");
  // Transforms stay relative to the parent. Had Outer's scale of 2 been multiplied in, this would
  // be 10.
  EXPECT_EQ(outer.children[0].transform.m[12], 5.0f);
  EXPECT_EQ(outer.children[0].meshes, (std::vector<std::size_t>{0}));
}

TEST(SceneFrames, WithoutTransformAreIdentity) {
  auto scene = SceneOfText("Frame F { Mesh { " + kQuad + " } }");
  ASSERT_TRUE(scene.ok()) << scene.error().message;
  EXPECT_EQ(scene->roots[0].transform, Matrix4{});
}

// The vertex count, the face count and the corner count are all written as reals here. A real with
// a fraction, such as 2.5, is refused in the table below.
TEST(SceneMesh, CountsMayBeWrittenAsWholeReals) {
  auto scene = SceneOfText("Mesh { 3.0; 0;0;0;, 1;0;0;, 0;1;0;; 1.000; 3.0;0,1,2;; }");
  ASSERT_TRUE(scene.ok()) << scene.error().message;
  EXPECT_EQ(scene->meshes[0].faces[0], (Polygon{0, 1, 2}));
}

// One refused body. SceneOfText puts the header in front, so body starts with the first object;
// message is a part of the expected error text, and what labels the case when it fails.
struct Refused {
  const char* what;
  std::string body;
  const char* message;
};

class RefusedScene : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedScene, IsABadFile) {
  const Refused& c = GetParam();
  auto scene = SceneOfText(c.body);
  // This must stop the test, since the checks after it read the error of a failed result.
  ASSERT_FALSE(scene.ok()) << c.what;
  EXPECT_EQ(scene.error().kind, ErrorKind::BadFile);
  EXPECT_NE(scene.error().message.find(c.message), std::string::npos) << c.what << ": " << scene.error().message;
}

// Many cases sit right at the edge of what is valid: index 3 with three vertices, colour 4 with
// four, material 1 with one. Counts are checked against the values left in the object, so a claim
// of 1000000 vertices is refused by its count. The value 1e39 fits a double but not a float, so it
// is refused at the narrowing and not while the text is parsed.
INSTANTIATE_TEST_SUITE_P(
    Templates, RefusedScene,
    ::testing::Values(
        Refused{"vertex count beyond the values", "Mesh { 1000000; 0;0;0;; 0; }", "more than the values that follow"},
        Refused{"face count beyond the values", "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 900; 3;0,1,2;; }",
                "more than the values that follow"},
        Refused{"negative count", "Mesh { -1; }", "not a count"},
        Refused{"fractional count", "Mesh { 2.5; }", "not a count"},
        Refused{"string as coordinate", "Mesh { 1; \"x\";0;0;; 0; }", "text where a number belongs"},
        Refused{"index out of range", "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,3;; }", "names vertex 3 of 3"},
        Refused{"face of two corners", "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2;0,1;; 7; }", "fewer than 3 corners"},
        Refused{"missing faces", "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; }", "face count is missing"},
        Refused{"too large for a float", "Mesh { 3; 1e39;0;0;, 1;0;0;, 0;1;0;; 0; }", "not a finite number"},
        Refused{"normal faces for another face count",
                "Mesh { " + kQuad + " MeshNormals { 1; 0;0;1;; 1; 3;0,0,0;; } }", "gives 1 faces for a mesh of 2"},
        Refused{"normal face of another shape",
                "Mesh { " + kQuad + " MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 4;0,0,0,0;; } }", "another corner count"},
        Refused{"normal index out of range",
                "Mesh { " + kQuad + " MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,1;; } }", "names vertex 1 of 1"},
        Refused{"texture coordinates for another vertex count",
                "Mesh { " + kQuad + " MeshTextureCoords { 1; 0;0;; } }", "1 coordinates for 4 vertices"},
        Refused{"vertex colour out of range",
                "Mesh { " + kQuad + " MeshVertexColors { 1; 4; 1;1;1;1;;; } }", "a colour for vertex 4 of 4"},
        Refused{"material index out of range",
                "Mesh { " + kQuad + " MeshMaterialList { 1; 2; 0, 1;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }",
                "material index 1 of 1"},
        Refused{"fewer materials than declared", "Mesh { " + kQuad + " MeshMaterialList { 2; 2; 0, 1;; } }",
                "declares 2 materials and gives 0"},
        Refused{"more material indices than faces",
                "Mesh { " + kQuad + " MeshMaterialList { 1; 3; 0,0,0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }",
                "more material indices than the mesh has faces"},
        Refused{"short material", "Mesh { " + kQuad + " MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; } } }",
                "power is missing"},
        Refused{"texture name that is a number",
                "Mesh { " + kQuad +
                    " MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { 5; } } } }",
                "not a string"},
        Refused{"short transform", "Frame { FrameTransformMatrix { 1,0,0; } }", "matrix element is missing"},
        Refused{"frame containing itself", "Frame Loop { Frame Inner { { Loop } } }", "contains itself"}));

TEST(SceneLimits, CapTheFramesAReferenceCanMultiply) {
  // Each level references the previous one twice: 2^20 frames once expanded.
  std::string body = "Frame L0 { }\n";
  // The text grows by one line a level while the expanded frames double. L3, for instance, stands
  // for 1 + 2 + 4 + 8 = 15 frames. Objects in the text nest only two deep, so it is the frame
  // limit that has to stop this.
  for (int i = 1; i <= 20; ++i)
    body += "Frame L" + std::to_string(i) + " { { L" + std::to_string(i - 1) + " } { L" + std::to_string(i - 1) + " } }\n";
  auto scene = SceneOfText(body);
  ASSERT_FALSE(scene.ok());
  EXPECT_NE(scene.error().message.find("more frames than the reader accepts"), std::string::npos);
}

TEST(SceneLimits, CapTheMeshDataFramesPlace) {
  // Frame A places the quad three times, and the top-level mesh counts once more through its own
  // bare root, which makes four.
  auto document = ParseDocument(test::TextFile("Mesh M { " + kQuad + " } Frame A { {M} {M} {M} }"));
  ASSERT_TRUE(document.ok());
  // The quad is 4 positions and 6 corners: four placements are 40 elements.
  EXPECT_TRUE(ExtractScene(*document, {.maxPlacedElements = 40}).ok());
  // The same parsed document serves both calls, because this limit belongs to the extraction and
  // not to the parser.
  auto capped = ExtractScene(*document, {.maxPlacedElements = 39});
  ASSERT_FALSE(capped.ok());
  EXPECT_NE(capped.error().message.find("more mesh data"), std::string::npos);
}

}  // namespace
}  // namespace xfile
