// Real model files: the .x models of Debian's assimp-testmodels package.
//
// The expected counts are what each file declares in its Mesh objects (the
// vertex count and the face count that open each mesh), read off the files.
#include "xfile_test_support.h"

#include <xfile/flatten.h>
#include <xfile/writer.h>

#include <gtest/gtest.h>

namespace xfile {
namespace {

// Runs the reader and writer over model files installed on the machine, and skips the tests where
// the folder is absent. A table gives the encoding, compression and mesh sizes expected of a file,
// and three parameterised tests use it: one compares the loaded scene with the table, one writes
// the scene as text and reads it back, and one cuts the file short. The remaining tests look at
// single files for material names, compressed against binary content, and damaged input.
const std::filesystem::path kModels = "/usr/share/assimp/models";

// A macro and not a function, because GTEST_SKIP returns from the function it stands in; inside a
// helper it would leave only the helper and the test would run on.
#define SKIP_WITHOUT_MODELS()                                                      \
  if (!std::filesystem::is_directory(kModels / "X"))                               \
  GTEST_SKIP() << "assimp-testmodels is not installed (" << kModels.string() << ")"

struct MeshCount {
  const char* name;
  std::size_t vertices;
  std::size_t faces;
};

struct Model {
  const char* file;
  Encoding encoding;
  bool compressed;
  std::vector<MeshCount> meshes;
};

// GoogleTest finds this overload through the namespace of Model and prints the file name for a
// parameter instead of a dump of its contents.
void PrintTo(const Model& model, std::ostream* out) { *out << model.file; }

// Meshes are listed in the order the scene holds them, since the test compares them by index. A
// cube counts 24 vertices because its six sides do not share their four corners, and 12 faces
// because a side is two triangles. Encoding and compression are separate: the compressed cube is
// still binary.
const std::vector<Model> kModelFiles = {
    {"BCN_Epileptic.X", Encoding::Text, false, {{"mesh_Torso", 1170, 1966}, {"mesh_Head", 1196, 2036}, {"mesh_Legs", 648, 1124}}},
    {"Testwuson.X", Encoding::Text, false, {{"mesh_Wuson", 3205, 3732}}},
    {"anim_test.x", Encoding::Text, false, {{"pCylinderShape1", 1720, 840}}},
    {"fromtruespace_bin32.x", Encoding::Binary, false, {{"FeedTheDinoGPUMesh", 4132, 6656}}},
    {"kwxport_test_cubewithvcolors.x", Encoding::Text, false, {{"mesh_Box01", 24, 12}}},
    {"test.x", Encoding::Text, false, {{"pCubeShape1", 24, 12}}},
    {"TestFormatDetection", Encoding::Text, false, {{"pCubeShape1", 24, 12}}},
    {"test_cube_text.x", Encoding::Text, false, {{"Cube", 24, 12}}},
    {"test_cube_binary.x", Encoding::Binary, false, {{"Cube", 24, 12}}},
    {"test_cube_compressed.x", Encoding::Binary, true, {{"Cube", 24, 12}}},
};

class AssimpModel : public ::testing::TestWithParam<Model> {
 protected:
  std::filesystem::path Path() const { return kModels / "X" / GetParam().file; }
};

TEST_P(AssimpModel, LoadsWithTheCountsTheFileDeclares) {
  SKIP_WITHOUT_MODELS();
  auto document = ReadDocument(Path());
  ASSERT_TRUE(document.ok()) << document.error().message;
  EXPECT_EQ(document->header.encoding, GetParam().encoding);
  EXPECT_EQ(document->header.compressed, GetParam().compressed);
  auto scene = ExtractScene(*document);
  ASSERT_TRUE(scene.ok()) << scene.error().message;
  // A fatal check, because the loop below indexes the expected list with the scene's mesh count.
  ASSERT_EQ(scene->meshes.size(), GetParam().meshes.size());
  for (std::size_t i = 0; i < scene->meshes.size(); ++i) {
    const Mesh& mesh = scene->meshes[i];
    const MeshCount& expected = GetParam().meshes[i];
    EXPECT_EQ(mesh.name, expected.name);
    EXPECT_EQ(mesh.positions.size(), expected.vertices) << expected.name;
    EXPECT_EQ(mesh.faces.size(), expected.faces) << expected.name;
    // Every one of these exporters writes normals and texture coordinates.
    EXPECT_TRUE(mesh.HasNormals()) << expected.name;
    // Texture coordinates run parallel to the positions, one for each vertex.
    EXPECT_EQ(mesh.textureCoords.size(), expected.vertices) << expected.name;
  }
  ASSERT_FALSE(scene->roots.empty());
  EXPECT_FALSE(scene->HasProgressiveMesh());
}

TEST_P(AssimpModel, SurvivesASaveAndLoadRoundTrip) {
  SKIP_WITHOUT_MODELS();
  auto scene = LoadScene(Path());
  ASSERT_TRUE(scene.ok()) << scene.error().message;
  WriteOptions options;
  options.templates = true;
  auto text = FormatText(*scene, options);
  ASSERT_TRUE(text.ok()) << text.error().message;
  auto document = ParseDocument(test::Bytes(*text));
  ASSERT_TRUE(document.ok()) << document.error().message;
  auto again = ExtractScene(*document);
  ASSERT_TRUE(again.ok()) << again.error().message;
  EXPECT_EQ(again->meshes, scene->meshes);
  // The root counts must agree before the loop uses one index for both scenes. Frames are
  // flattened together with their own scene, because they refer to meshes by index.
  ASSERT_EQ(again->roots.size(), scene->roots.size());
  for (std::size_t i = 0; i < scene->roots.size(); ++i)
    EXPECT_EQ(FlattenFrame(*again, again->roots[i]), FlattenFrame(*scene, scene->roots[i])) << "root " << i;
}

TEST_P(AssimpModel, CutShortIsABadFile) {
  SKIP_WITHOUT_MODELS();
  const auto bytes = test::ReadBytes(Path());
  // The cuts range from just past the 16-byte header to the last three bytes, so even a file that
  // lacks only its very end must be refused instead of giving a partial document.
  for (std::size_t keep : {std::size_t{20}, bytes.size() / 3, bytes.size() / 2, bytes.size() - 3}) {
    auto document = ParseDocument(std::span(bytes.data(), keep));
    ASSERT_FALSE(document.ok()) << "kept " << keep << " bytes";
    EXPECT_EQ(document.error().kind, ErrorKind::BadFile);
  }
}

INSTANTIATE_TEST_SUITE_P(XFiles, AssimpModel, ::testing::ValuesIn(kModelFiles),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "test_cube_text.x" becomes "test_cube_text_x". Names must
                           // also stay unique after the replacement, which matters when adding a
                           // model that differs from another only in punctuation.
                           std::string name = info.param.file;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(AssimpModels, MaterialsKeepTheirTextureNamesAndColours) {
  SKIP_WITHOUT_MODELS();
  auto scene = LoadScene(kModels / "X" / "kwxport_test_cubewithvcolors.x");
  ASSERT_TRUE(scene.ok()) << scene.error().message;
  const Mesh& box = scene->meshes[0];
  EXPECT_EQ(box.vertexColors.size(), 24u);
  ASSERT_EQ(box.materials.size(), 3u);
  // Four backslashes in the literal are two in the string, so the separators are expected doubled,
  // as the reader gives them, and not collapsed into one.
  EXPECT_EQ(box.materials[1].textureFilename, "C:\\\\code\\\\sourceforge\\\\kwxport\\\\trunkMerged\\\\test\\\\data\\\\top.tga");
  // The material list is per face: an entry selects the material of the face at the same index.
  EXPECT_EQ(box.faceMaterials.size(), box.faces.size());

  auto cube = LoadScene(kModels / "X" / "test.x");
  ASSERT_TRUE(cube.ok());
  EXPECT_EQ(cube->meshes[0].materials[0].textureFilename, ".\\\\test.png");  // spelled TextureFileName there
}

TEST(AssimpModels, TheCompressedCubeIsTheBinaryCube) {
  SKIP_WITHOUT_MODELS();
  auto binary = LoadScene(kModels / "X" / "test_cube_binary.x");
  auto compressed = LoadScene(kModels / "X" / "test_cube_compressed.x");
  ASSERT_TRUE(binary.ok() && compressed.ok());
  // The two files differ in their packing only, so the extracted meshes must compare equal.
  EXPECT_EQ(binary->meshes, compressed->meshes);
}

TEST(AssimpModels, DamagedFilesFailCleanly) {
  SKIP_WITHOUT_MODELS();
  // A compressed cube with a damaged block, and an empty file.
  for (const char* file : {"X/OV_GetNextToken", "invalid/empty.x"}) {
    // ReadDocument is enough here, as both files must fail while being parsed, before a scene is
    // extracted. An empty file exists, so it counts as a bad file and not as a missing one.
    auto document = ReadDocument(kModels / file);
    ASSERT_FALSE(document.ok()) << file;
    EXPECT_EQ(document.error().kind, ErrorKind::BadFile) << file;
  }
}

}  // namespace
}  // namespace xfile
