// The .x export, read back with our own .x reader and with assimp.
#include "surf_test_support.h"

#include <vcl/bitmap.h>
#include <win32/debug.h>
#include <xfile/flatten.h>
#include <xfile/scene.h>

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using surf_test::ScratchDir;
using ::testing::HasSubstr;

// The export loads each layer's texture and fails when the file is missing, so a real bitmap has
// to be on disk first. Returns the full path, ready for SetLayerTexture.
std::string WriteTexture(const ScratchDir& dir, const std::string& name) {
  TBitmap bitmap;
  bitmap.SetSize(16, 16);
  const std::string path = dir.File(name);
  bitmap.SaveToFile(path);
  return path;
}

// The mesh the first object of the file stands for.
xfile::Mesh ReadExport(const std::string& path) {
  auto scene = xfile::LoadScene(path);
  EXPECT_TRUE(scene.ok()) << scene.error().message;
  if (!scene.ok() || scene->roots.empty()) return {};
  return xfile::FlattenFrame(*scene, scene->roots[0]);
}

// The corners of the surface's box on the display side, used to work out the texture coordinates
// that the tests expect.
struct Box {
  D3DVECTOR min, max;
};

// Places v between lo and hi as a fraction: lo gives 0, hi gives 1. The two must differ, or this
// divides by zero; the flat case has its own test, which does not call it.
float Planar(float v, float lo, float hi) { return (v - lo) / (hi - lo); }

// A terrain of two layers on a grid of 3 x 2 blocks whose last column stays
// empty: 2 layers x 4 blocks x 18 faces.
class SurfExport : public ::testing::Test {
 protected:
  // Textures are set before any test exports, and the box is read after the blocks are filled,
  // since it depends on their points. A fatal failure here keeps the test body from running.
  void SetUp() override {
    surf_test::BuildTerrain(terrain_, 2, 2, 3);
    texture_[0] = WriteTexture(dir_, "stone.bmp");
    texture_[1] = WriteTexture(dir_, "grass.bmp");
    for (int layer = 0; layer < 2; ++layer) ASSERT_NE(terrain_.SetLayerTexture(layer, texture_[layer].c_str()), nullptr);
    D3DRMBOX box;
    terrain_.GetBox(&box);
    box_ = {box.min, box.max};
    file_ = dir_.File("terrain.x");
  }

  // 144 faces in all, 72 for each layer; the texture checks use the half as the border between the
  // layers.
  static constexpr int kFaces = 2 * 4 * 18;
  ScratchDir dir_;
  SurfFile terrain_{2, 3, 2, 0, nullptr};
  std::string texture_[2];
  Box box_{};
  std::string file_;
};

TEST_F(SurfExport, OurReaderFindsEveryFaceWithPlanarCoordinatesAndItsLayersTexture) {
  ASSERT_TRUE(terrain_.SaveToXFile(file_.c_str())) << terrain_.LastError();
  const xfile::Mesh mesh = ReadExport(file_);
  ASSERT_EQ(mesh.faces.size(), std::size_t{kFaces});
  // The sizes are asserted first because the loops below index texture coordinates by position and
  // materials by face.
  ASSERT_EQ(mesh.textureCoords.size(), mesh.positions.size());
  ASSERT_EQ(mesh.faceMaterials.size(), mesh.faces.size());
  EXPECT_TRUE(mesh.HasNormals());
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const xfile::Vector3& p = mesh.positions[i];
    EXPECT_NEAR(mesh.textureCoords[i].u, Planar(p.x, box_.min.x, box_.max.x), 1e-5) << i;
    // The texture lies flat over the ground plane: u follows x and v follows z, each over the box
    // of the whole surface and not of a single block. Height plays no part.
    EXPECT_NEAR(mesh.textureCoords[i].v, Planar(p.z, box_.min.z, box_.max.z), 1e-5) << i;
  }
  // Layer 0 added the first half of the faces, layer 1 the second.
  for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
    const std::string& texture = mesh.materials.at(mesh.faceMaterials[f]).textureFilename;
    // Faces 0 to 71 must name stone.bmp and 72 to 143 grass.bmp. Only a part of the name is
    // compared, so the folder written before it does not matter.
    EXPECT_THAT(texture, HasSubstr(f < kFaces / 2 ? "stone.bmp" : "grass.bmp")) << f;
  }
}

TEST_F(SurfExport, AssimpReadsTheSameFacesAndCoordinates) {
  ASSERT_TRUE(terrain_.SaveToXFile(file_.c_str())) << terrain_.LastError();
  // Assimp turns .x files into right-handed data (z negated, v flipped);
  // asked for left-handed data it gives what the file holds.
  const aiScene* scene = aiImportFile(file_.c_str(), aiProcess_ConvertToLeftHanded);
  ASSERT_NE(scene, nullptr) << aiGetErrorString();
  unsigned faces = 0;
  // Assimp splits a mesh by material, so the two textures can arrive as separate meshes and the
  // faces have to be summed over all of them.
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[m];
    faces += mesh->mNumFaces;
    ASSERT_TRUE(mesh->HasTextureCoords(0));
    for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
      const aiVector3D& p = mesh->mVertices[i];
      const aiVector3D& t = mesh->mTextureCoords[0][i];
      EXPECT_NEAR(t.x, Planar(p.x, box_.min.x, box_.max.x), 1e-5) << i;
      EXPECT_NEAR(t.y, Planar(p.z, box_.min.z, box_.max.z), 1e-5) << i;
    }
  }
  EXPECT_EQ(faces, unsigned{kFaces});
  // The scene returned by aiImportFile belongs to the caller and is freed here, after the last use
  // of its meshes.
  aiReleaseImport(scene);
}

TEST(SurfExportRecords, EachTriangleIsWrittenFirstThirdSecond) {
  ScratchDir dir;
  SurfFile surface(1, 1, 1, 0, nullptr);
  Surface points;
  points.Points = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 2, 0}};
  std::list<Face> faces{{0, 2, 1}};  // stored as 0, 1, 2
  RECT rect{};
  ASSERT_TRUE(surface.SaveBlock(0, 0, 0, points, faces, rect, false));
  PARAMS p;
  ASSERT_TRUE(surface.GetBlock(0, 0, p, rect));
  ASSERT_EQ(p.Indices[1], 1);
  const std::string file = dir.File("one.x");
  ASSERT_TRUE(surface.SaveToXFile(file.c_str())) << surface.LastError();
  const xfile::Mesh mesh = ReadExport(file);
  ASSERT_EQ(mesh.faces.size(), 1u);
  ASSERT_EQ(mesh.faces[0].size(), 3u);
  // The stored triangle 0, 1, 2 must appear in the file as 0, 2, 1. Corners are compared by
  // position and not by index, so the exporter is free to number its vertices differently.
  const int expected[3] = {0, 2, 1};
  for (int k = 0; k < 3; ++k) {
    const xfile::Vector3& got = mesh.positions.at(mesh.faces[0][k]);
    const D3DVERTEX& want = p.Vertices[expected[k]];
    EXPECT_EQ(got.x, want.x) << k;
    EXPECT_EQ(got.y, want.y) << k;
    EXPECT_EQ(got.z, want.z) << k;
  }
  // The box is 1 x 2 x 1 on the display side; y does not map.
  EXPECT_EQ(mesh.textureCoords.at(mesh.faces[0][1]).u, 0.0f);
  // Corner 1 of the exported face is stored vertex 2, the editor point (0, 1, 2), which is (0, 2,
  // 1) on the display side. That gives u = (0 - 0) / 1 = 0 and v = (1 - 0) / 1 = 1.
  EXPECT_EQ(mesh.textureCoords.at(mesh.faces[0][1]).v, 1.0f);
}

TEST(SurfExportRecords, AFlatAxisGivesZeroCoordinates) {
  ScratchDir dir;
  SurfFile surface(1, 1, 1, 0, nullptr);
  Surface points;
  // The box has no width in x, so the usual fraction would be 0 / 0 for u. The editor's y still
  // runs from 0 to 1 and becomes z, so v keeps a real range.
  points.Points = {{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 1, 0}};  // x is constant
  std::list<Face> faces{{0, 1, 2}};
  RECT rect{};
  ASSERT_TRUE(surface.SaveBlock(0, 0, 0, points, faces, rect, false));
  const std::string file = dir.File("flat.x");
  ASSERT_TRUE(surface.SaveToXFile(file.c_str())) << surface.LastError();
  const xfile::Mesh mesh = ReadExport(file);
  ASSERT_FALSE(mesh.textureCoords.empty());
  for (const xfile::TexCoord& t : mesh.textureCoords) {
    EXPECT_EQ(t.u, 0.0f);
    EXPECT_TRUE(std::isfinite(t.v));
  }
}

// Two layers of four blocks each exist, but none has been given points or faces. That counts as a
// successful export, and a file is still written.
TEST(SurfExportRecords, ASurfaceWithoutFacesExportsAnEmptyMesh) {
  ScratchDir dir;
  SurfFile surface(2, 2, 2, 0, nullptr);
  const std::string file = dir.File("empty.x");
  ASSERT_TRUE(surface.SaveToXFile(file.c_str())) << surface.LastError();
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(SurfExport, AFailedStepEndsTheExportAndNamesItsCheck) {
  // The debug text is cleared before each failing export, so that the check found in it belongs to
  // that export and not to an earlier one.
  win32::ClearDebugOutput();
  // Setting a texture does not look for the file: the call succeeds with a missing name, and the
  // failure only comes when the export tries to load it.
  ASSERT_NE(terrain_.SetLayerTexture(1, dir_.File("missing.bmp").c_str()), nullptr);
  EXPECT_FALSE(terrain_.SaveToXFile(file_.c_str()));
  EXPECT_THAT(win32::DebugOutputText(), HasSubstr("!lpD3DRM3->LoadTexture( fhdr.lrs[i].TextureFile, &lpD3DRMTexture)"));
  EXPECT_THAT(terrain_.LastError(), HasSubstr("missing.bmp"));
  EXPECT_FALSE(std::filesystem::exists(file_));

  win32::ClearDebugOutput();
  // The good texture is put back so that the export gets past loading and fails at the save
  // itself, where the target folder does not exist.
  ASSERT_NE(terrain_.SetLayerTexture(1, texture_[1].c_str()), nullptr);
  EXPECT_FALSE(terrain_.SaveToXFile(dir_.File("no/such/folder.x").c_str()));
  EXPECT_THAT(win32::DebugOutputText(), HasSubstr("!RootBuilder->Save( file, D3DRMXOF_TEXT , D3DRMXOFSAVE_ALL)"));
  // The same surface exports after two failures, so a failed export leaves nothing behind that
  // blocks the next one.
  EXPECT_TRUE(terrain_.SaveToXFile(file_.c_str())) << terrain_.LastError();
}

}  // namespace
