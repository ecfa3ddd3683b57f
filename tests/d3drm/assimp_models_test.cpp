// Real model files: the .x models of Debian's assimp-testmodels package,
// loaded into mesh builders, saved and loaded again.
//
// A builder takes the first object of a file: in BCN_Epileptic.X the frame
// "Torso" with the mesh "mesh_Torso" (the head and legs come in later
// frames), in the others the frame or mesh that holds the file's one mesh.
// The expected counts are those its Mesh object declares.
#include "render_fixture.h"

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using d3drm_test::Held;

const std::filesystem::path kModels = "/usr/share/assimp/models/X";

struct Model {
  const char* file;
  int vertices;
  int faces;
};

void PrintTo(const Model& model, std::ostream* out) { *out << model.file; }

class AssimpModel : public d3drm_test::RetainedModeTest, public ::testing::WithParamInterface<Model> {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(kModels)) GTEST_SKIP() << "assimp-testmodels is not installed";
    RetainedModeTest::SetUp();
  }
  HRESULT Load(IDirect3DRMMeshBuilder3* builder, const std::filesystem::path& path) {
    std::string name = path.string();
    return builder->Load(name.data(), nullptr, D3DRMLOAD_FIRST, nullptr, nullptr);
  }
};

TEST_P(AssimpModel, LoadsWithTheCountsTheFileHolds) {
  Held<IDirect3DRMMeshBuilder3> builder(NewBuilder());
  ASSERT_EQ(Load(builder, kModels / GetParam().file), D3DRM_OK);
  EXPECT_EQ(builder->GetVertexCount(), GetParam().vertices);
  EXPECT_EQ(builder->GetFaceCount(), GetParam().faces);
  D3DRMBOX box{};
  ASSERT_EQ(builder->GetBox(&box), D3DRM_OK);
  EXPECT_LT(box.min.x, box.max.x);
}

TEST_P(AssimpModel, SurvivesASaveAndLoadWithTheSameGeometry) {
  Held<IDirect3DRMMeshBuilder3> original(NewBuilder()), reloaded(NewBuilder());
  ASSERT_EQ(Load(original, kModels / GetParam().file), D3DRM_OK);
  const char* root = std::getenv("DUOPANEL_TEST_TMP");
  const auto folder = std::filesystem::path(root != nullptr ? root : "/tmp") / "d3drm_models";
  std::filesystem::create_directories(folder);
  const auto saved = folder / (std::string(GetParam().file) + ".saved.x");
  ASSERT_EQ(original->Save(saved.c_str(), D3DRMXOF_TEXT, D3DRMXOFSAVE_ALL), D3DRM_OK);
  ASSERT_EQ(Load(reloaded, saved), D3DRM_OK);
  ASSERT_EQ(reloaded->GetVertexCount(), original->GetVertexCount());
  ASSERT_EQ(reloaded->GetFaceCount(), original->GetFaceCount());
  EXPECT_EQ(reloaded->GetNormalCount(), original->GetNormalCount());
  for (int f = 0; f < original->GetFaceCount(); ++f) {
    Held<IDirect3DRMFace2> a, b;
    ASSERT_EQ(original->GetFace(f, &a), D3DRM_OK);
    ASSERT_EQ(reloaded->GetFace(f, &b), D3DRM_OK);
    ASSERT_EQ(a->GetVertexCount(), b->GetVertexCount());
    for (int k = 0; k < a->GetVertexCount(); ++k) {
      ASSERT_EQ(a->GetVertexIndex(k), b->GetVertexIndex(k));
      D3DVECTOR pa{}, pb{}, na{}, nb{};
      a->GetVertex(k, &pa, &na);
      b->GetVertex(k, &pb, &nb);
      ASSERT_THAT(pb, NearVector(pa, 0)) << "face " << f << " corner " << k;
      ASSERT_THAT(nb, NearVector(na, 1e-6f)) << "face " << f << " corner " << k;
    }
    ASSERT_EQ(a->GetColor(), b->GetColor());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, AssimpModel,
    ::testing::Values(Model{"BCN_Epileptic.X", 1170, 1966},
                      Model{"Testwuson.X", 3205, 3732}, Model{"anim_test.x", 1720, 840},
                      Model{"fromtruespace_bin32.x", 4132, 6656}, Model{"kwxport_test_cubewithvcolors.x", 24, 12},
                      Model{"test.x", 24, 12}, Model{"test_cube_text.x", 24, 12}, Model{"test_cube_binary.x", 24, 12},
                      Model{"test_cube_compressed.x", 24, 12}),
    [](const auto& info) {
      std::string name = info.param.file;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// Each model, centred and fitted into the view, lit from the camera.
class AssimpModelRender : public d3drm_test::RenderTest, public ::testing::WithParamInterface<Model> {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(kModels)) GTEST_SKIP() << "assimp-testmodels is not installed";
    RenderTest::SetUp();
  }
};

TEST_P(AssimpModelRender, ShowsTheModelWhereItStands) {
  Held<IDirect3DRMMeshBuilder3> builder(NewBuilder());
  std::string name = (kModels / GetParam().file).string();
  ASSERT_EQ(builder->Load(name.data(), nullptr, D3DRMLOAD_FIRST, nullptr, nullptr), D3DRM_OK);
  D3DRMBOX box{};
  ASSERT_EQ(builder->GetBox(&box), D3DRM_OK);
  const float size = std::max({box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z});
  ASSERT_EQ(builder->Translate(-(box.min.x + box.max.x) / 2, -(box.min.y + box.max.y) / 2,
                               -(box.min.z + box.max.z) / 2),
            D3DRM_OK);
  ASSERT_EQ(builder->Scale(4 / size, 4 / size, 4 / size), D3DRM_OK);
  // Some of these models wind their faces the other way: show both sides
  // by drawing the model a second time, mirrored in depth.
  Held<IDirect3DRMFrame3> front(NewFrame(scene_)), mirrored(NewFrame(scene_));
  ASSERT_EQ(front->AddVisual(builder), D3DRM_OK);
  ASSERT_EQ(mirrored->AddVisual(builder), D3DRM_OK);
  ASSERT_EQ(mirrored->AddScale(D3DRMCOMBINE_REPLACE, 1, 1, -1), D3DRM_OK);
  IDirect3DRMLight* light = nullptr;
  ASSERT_EQ(rm3_->CreateLight(D3DRMLIGHT_DIRECTIONAL, 0xFFFFFFFF, &light), D3DRM_OK);
  ASSERT_EQ(camera_->AddLight(light), D3DRM_OK);
  light->Release();
  ASSERT_EQ(rm3_->CreateLight(D3DRMLIGHT_AMBIENT, 0xFF404040, &light), D3DRM_OK);
  ASSERT_EQ(scene_->AddLight(light), D3DRM_OK);
  light->Release();
  RenderFrame();
  if (const char* dump = std::getenv("DUOPANEL_D3DRM_DUMP")) {
    // A picture for a person to look at: a PPM file per model.
    std::ofstream out(std::filesystem::path(dump) / (std::string(GetParam().file) + ".ppm"), std::ios::binary);
    out << "P6 " << kSize << " " << kSize << " 255\n";
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const std::uint32_t c = PixelAt(x, y);
        out.put(static_cast<char>(Red(c))).put(static_cast<char>(Green(c))).put(static_cast<char>(Blue(c)));
      }
  }
  // The model is drawn (the slimmest, a dinosaur seen from the side, covers
  // some 90 pixels), and nothing at the corners: it fits into the square
  // that its 4-unit box takes up 10 units away.
  EXPECT_GT(CountDrawn(), 40);
  EXPECT_EQ(PixelAt(0, 0), 0u);
  EXPECT_EQ(PixelAt(kSize - 1, kSize - 1), 0u);
  // Pick agrees: the middle of the view hits the model or nothing drawn there.
  Held<IDirect3DRMPickedArray> picked;
  ASSERT_EQ(viewport_->Pick(kSize / 2, kSize / 2, &picked), D3DRM_OK);
  EXPECT_EQ(picked->GetSize() > 0, PixelAt(kSize / 2, kSize / 2) != 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, AssimpModelRender,
    ::testing::Values(Model{"BCN_Epileptic.X", 0, 0}, Model{"Testwuson.X", 0, 0}, Model{"anim_test.x", 0, 0},
                      Model{"fromtruespace_bin32.x", 0, 0}, Model{"kwxport_test_cubewithvcolors.x", 0, 0},
                      Model{"test.x", 0, 0}, Model{"test_cube_binary.x", 0, 0}),
    [](const auto& info) {
      std::string name = info.param.file;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(AssimpInvalidModel, TheEmptyFileFailsCleanly) {
  const std::filesystem::path empty = "/usr/share/assimp/models/invalid/empty.x";
  if (!std::filesystem::exists(empty)) GTEST_SKIP() << "assimp-testmodels is not installed";
  IDirect3DRM* rm = nullptr;
  ASSERT_EQ(Direct3DRMCreate(&rm), S_OK);
  IDirect3DRM3* rm3 = nullptr;
  ASSERT_EQ(rm->QueryInterface(IID_IDirect3DRM3, reinterpret_cast<void**>(&rm3)), S_OK);
  IDirect3DRMMeshBuilder3* builder = nullptr;
  ASSERT_EQ(rm3->CreateMeshBuilder(&builder), D3DRM_OK);
  std::string name = empty.string();
  EXPECT_EQ(builder->Load(name.data(), nullptr, D3DRMLOAD_FIRST, nullptr, nullptr), D3DRMERR_BADFILE);
  EXPECT_EQ(builder->GetFaceCount(), 0);
  builder->Release();
  rm3->Release();
  rm->Release();
}

}  // namespace
