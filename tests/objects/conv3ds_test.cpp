// The conv3ds converter: real 3DS files into one mesh with its node
// transforms and materials, failures without output, progressive meshes.
#include "objects_fixture.h"

#include <support/service3d.h>
#include <win32/child_process.h>
#include <xfile/scene.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <fstream>

namespace {

using objects_test::ObjectsTest;

class Conv3dsTest : public ObjectsTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once, so the base fixture is not set up and the test body
    // does not run.
    if (!objects_test::HaveAssimpModels()) GTEST_SKIP() << "assimp-testmodels is not installed";
    ObjectsTest::SetUp();
  }
  static DWORD Run(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{std::string(DUOPANEL_TOOLS_DIR) + "/conv3ds"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const HANDLE process = win32::StartProgram(argv);
    // These are EXPECT checks because an ASSERT returns without a value, which a function
    // returning DWORD cannot do. The remaining lines therefore run even after a failure.
    EXPECT_NE(process, nullptr);
    EXPECT_EQ(WaitForSingleObject(process, 60000), WAIT_OBJECT_0);
    // A start value that equals neither 0 nor 2, the exit codes the tests ask for by number, so an
    // exit code that was never filled in cannot pass for one of them.
    DWORD code = 0xDEAD;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return code;
  }
  static std::string Model(const char* name) { return (objects_test::kAssimpModels / name).string(); }
  // The one mesh of a converted file.
  static xfile::Mesh MeshOf(const std::filesystem::path& file) {
    auto scene = xfile::LoadScene(file);
    EXPECT_TRUE(scene) << (scene ? "" : scene.error().message);
    // A failed load or any mesh count other than one gives an empty mesh, so the callers' face
    // counts fail as well instead of reading a mesh that is not there.
    if (!scene || scene->meshes.size() != 1) return {};
    return scene->meshes[0];
  }
};

TEST_F(Conv3dsTest, MergesEveryMeshWithItsNodeTransformAndKeepsMaterials) {
  const auto out = scratch_ / "test1.x";
  ASSERT_EQ(Run({"-m", "-o", out.string(), Model("3DS/test1.3ds")}), 0u);
  const xfile::Mesh mesh = MeshOf(out);
  // What assimp makes of the file with every transform applied, in
  // right-handed coordinates: the same points with z turned round.
  Assimp::Importer importer;
  // The scene belongs to the importer, so flat is valid only as long as importer lives.
  const aiScene* flat = importer.ReadFile(Model("3DS/test1.3ds"), aiProcess_PreTransformVertices);
  ASSERT_NE(flat, nullptr);
  unsigned faces = 0;
  // The bounds start inside out, so the first vertex replaces both of them.
  aiVector3D low(1e30f, 1e30f, 1e30f), high(-1e30f, -1e30f, -1e30f);
  for (unsigned m = 0; m < flat->mNumMeshes; ++m) {
    faces += flat->mMeshes[m]->mNumFaces;
    for (unsigned v = 0; v < flat->mMeshes[m]->mNumVertices; ++v) {
      const aiVector3D p = flat->mMeshes[m]->mVertices[v];
      // Turning z round also swaps its ends: points from z = 2 to 5 become -5 to -2. Both bounds
      // must therefore be taken from -p.z, not negated afterwards.
      low.x = std::min(low.x, p.x), low.y = std::min(low.y, p.y), low.z = std::min(low.z, -p.z);
      high.x = std::max(high.x, p.x), high.y = std::max(high.y, p.y), high.z = std::max(high.z, -p.z);
    }
  }
  EXPECT_EQ(mesh.faces.size(), faces);
  // The fixed number also catches a change that would alter both readings of the file in the same
  // way.
  EXPECT_EQ(mesh.faces.size(), 108u);
  xfile::Vector3 min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};
  for (const auto& p : mesh.positions) {
    min.x = std::min(min.x, p.x), min.y = std::min(min.y, p.y), min.z = std::min(min.z, p.z);
    max.x = std::max(max.x, p.x), max.y = std::max(max.y, p.y), max.z = std::max(max.z, p.z);
  }
  // The tolerance is a thousandth of the model's width, so it fits whatever units the file uses.
  const float tolerance = 1e-3f * (high.x - low.x);
  EXPECT_NEAR(min.x, low.x, tolerance);
  EXPECT_NEAR(max.y, high.y, tolerance);
  EXPECT_NEAR(min.z, low.z, tolerance);
  EXPECT_NEAR(max.z, high.z, tolerance);
  EXPECT_FALSE(mesh.materials.empty());
  EXPECT_EQ(mesh.faceMaterials.size(), mesh.faces.size());
  bool named = false;
  for (const auto& material : mesh.materials) named = named || !material.textureFilename.empty();
  EXPECT_TRUE(named) << "the JPEG texture names are kept";
}

TEST_F(Conv3dsTest, FelsBecomesOneMeshOfItsFaceCount) {
  const auto out = scratch_ / "fels.x";
  ASSERT_EQ(Run({"-m", "-o", out.string(), Model("3DS/fels.3ds")}), 0u);
  EXPECT_EQ(MeshOf(out).faces.size(), 768u);
  EXPECT_FALSE(IsProgressiveMesh(out.c_str()));
}

TEST_F(Conv3dsTest, AFailedConversionLeavesNoFile) {
  const auto out = scratch_ / "empty.x";
  // The temporary stream closes at the end of this statement, so the old file is complete on disk
  // before the converter starts. A failed run must remove it, or a stale result would look like a
  // new one.
  std::ofstream(out) << "an older result";
  EXPECT_NE(Run({"-m", "-o", out.string(), Model("invalid/empty.3ds")}), 0u);
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_NE(Run({"-m", "-o", out.string(), (scratch_ / "missing.3ds").string()}), 0u);
  EXPECT_FALSE(std::filesystem::exists(out));
  // Whatever is still in the folder counts as a failure, which also catches partial output left
  // under another name.
  for (const auto& entry : std::filesystem::directory_iterator(scratch_)) ADD_FAILURE() << "left " << entry.path();
}

// Exit code 2 stands for a command line that cannot be used: no arguments, no -o, or the option
// -q, which the successful fels conversion above does not have. Asking for help is a success.
TEST_F(Conv3dsTest, BadCommandLinesAreRefused) {
  EXPECT_EQ(Run({}), 2u);
  EXPECT_EQ(Run({"-m", Model("3DS/fels.3ds")}), 2u);
  EXPECT_EQ(Run({"-m", "-q", "-o", (scratch_ / "x.x").string(), Model("3DS/fels.3ds")}), 2u);
  EXPECT_EQ(Run({"--help"}), 0u);
}

TEST_F(Conv3dsTest, WritesAProgressiveMeshOnRequest) {
  const auto out = scratch_ / "cube_pm.x";
  ASSERT_EQ(Run({"-m", "--progressive", "-o", out.string(), Model("3DS/RotatingCube.3DS")}), 0u);
  EXPECT_TRUE(IsProgressiveMesh(out.c_str()));
  IDirect3DRMProgressiveMesh* mesh = nullptr;
  ASSERT_EQ(rm3_->CreateProgressiveMesh(&mesh), D3DRM_OK);
  // Load takes a pointer to non-const data, so the path is copied into a string whose buffer may
  // be passed as such.
  std::string name = out.string();
  EXPECT_EQ(mesh->Load(name.data(), nullptr, D3DRMLOAD_FIRST, nullptr, nullptr), D3DRM_OK);
  DWORD faces = 0;
  mesh->GetFaceDetail(&faces);
  // Six sides of the cube with two triangles each.
  EXPECT_EQ(faces, 12u);
  mesh->Release();
}

}  // namespace
