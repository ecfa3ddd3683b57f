// Progressive meshes: loading, detail from full to coarse, duplicates with
// their own detail, drawing and picking.
#include "render_fixture.h"
#include "scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using d3drm_test::Held;

// A ProgressiveMesh holding a flat 8 x 8 grid of squares (128 triangles)
// from (-2, -2) to (2, 2), facing -z.
std::string GridFile() {
  // Eight cells of 0.5 span the 4 units from -2 to 2, and their 64 squares split into the 128
  // triangles the tests count on. A change here must also change the 0.5 step and those numbers.
  constexpr int kCells = 8;
  std::ostringstream x;
  x << "xof 0302txt 0032\nProgressiveMesh Terrain {\n Mesh TerrainBase {\n  " << (kCells + 1) * (kCells + 1)
    << ";\n";
  // Vertices run row by row from the bottom left, so vertex (i, j) has index 9 * j + i. A comma
  // separates the entries of an array and a semicolon ends it, hence the special case for the last
  // one.
  for (int j = 0; j <= kCells; ++j)
    for (int i = 0; i <= kCells; ++i)
      x << "  " << -2 + 0.5 * i << ";" << -2 + 0.5 * j << ";0.0;" << (j == kCells && i == kCells ? ";\n" : ",\n");
  x << "  " << kCells * kCells << ";\n";
  for (int j = 0; j < kCells; ++j) {
    for (int i = 0; i < kCells; ++i) {
      // The corners go bottom left, top left, top right, bottom right: clockwise seen from -z, so
      // the square faces that way. For i = 0, j = 1 they are 9, 18, 19, 10.
      const int a = j * (kCells + 1) + i;
      x << "  4;" << a << "," << a + kCells + 1 << "," << a + kCells + 2 << "," << a + 1
        << (j == kCells - 1 && i == kCells - 1 ? ";;\n" : ";,\n");
    }
  }
  x << " }\n}\n";
  return x.str();
}

class ProgressiveMeshTest : public d3drm_test::RenderTest {
 protected:
  // The caller owns the returned reference; the tests wrap it in Held. The checks are EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  IDirect3DRMProgressiveMesh* LoadGrid() {
    const std::string path = (duopanel::test::ScratchDir() / "terrain_pm.x").string();
    // The temporary stream closes at the end of this statement, so the text is written out before
    // Load opens the path.
    std::ofstream(path) << GridFile();
    IDirect3DRMProgressiveMesh* mesh = nullptr;
    EXPECT_EQ(rm3_->CreateProgressiveMesh(&mesh), D3DRM_OK);
    EXPECT_EQ(mesh->Load(const_cast<char*>(path.c_str()), nullptr, D3DRMLOAD_FIRST, nullptr, nullptr), D3DRM_OK);
    return mesh;
  }
  DWORD FacesOf(IDirect3DRMProgressiveMesh* mesh) {
    DWORD faces = 0;
    EXPECT_EQ(mesh->GetFaceDetail(&faces), D3DRM_OK);
    return faces;
  }
};

TEST_F(ProgressiveMeshTest, LoadsTheFullMeshWithItsNameAndBox) {
  Held<IDirect3DRMProgressiveMesh> mesh(LoadGrid());
  DWORD minimum = 0, maximum = 0;
  ASSERT_EQ(mesh->GetFaceDetailRange(&minimum, &maximum), D3DRM_OK);
  EXPECT_EQ(maximum, 128u);
  EXPECT_LT(minimum, 4u);
  EXPECT_EQ(FacesOf(mesh), 128u);
  char name[32];
  DWORD size = sizeof name;
  // The name is that of the outer ProgressiveMesh object, not of the TerrainBase mesh inside it.
  ASSERT_EQ(mesh->GetName(&size, name), D3DRM_OK);
  EXPECT_STREQ(name, "Terrain");
  D3DRMBOX box{};
  ASSERT_EQ(mesh->GetBox(&box), D3DRM_OK);
  EXPECT_THAT(box.min, NearVector(D3DVECTOR{-2, -2, 0}, 1e-6f));
  EXPECT_THAT(box.max, NearVector(D3DVECTOR{2, 2, 0}, 1e-6f));
}

TEST_F(ProgressiveMeshTest, DetailChoosesTheFinestFormWithinItsShareOfFaces) {
  Held<IDirect3DRMProgressiveMesh> mesh(LoadGrid());
  ASSERT_EQ(mesh->SetDetail(0.5f), D3DRM_OK);
  EXPECT_LE(FacesOf(mesh), 64u);
  EXPECT_GE(FacesOf(mesh), 60u);  // a collapse drops the few triangles around one edge
  ASSERT_EQ(mesh->SetDetail(0), D3DRM_OK);
  DWORD minimum = 0, maximum = 0;
  mesh->GetFaceDetailRange(&minimum, &maximum);
  EXPECT_EQ(FacesOf(mesh), minimum);
  ASSERT_EQ(mesh->SetFaceDetail(100), D3DRM_OK);
  EXPECT_LE(FacesOf(mesh), 100u);
  EXPECT_GE(FacesOf(mesh), 96u);
  // A face count above the maximum is an error, while a share above 1 is clamped, as below.
  EXPECT_EQ(mesh->SetFaceDetail(200), D3DRMERR_BADVALUE);
  ASSERT_EQ(mesh->SetDetail(7), D3DRM_OK);  // clamped to the full mesh
  EXPECT_EQ(FacesOf(mesh), 128u);
}

TEST_F(ProgressiveMeshTest, ADuplicateKeepsItsOwnDetail) {
  Held<IDirect3DRMProgressiveMesh> mesh(LoadGrid());
  Held<IDirect3DRMProgressiveMesh> copy;
  ASSERT_EQ(mesh->Duplicate(&copy), D3DRM_OK);
  ASSERT_EQ(copy->SetDetail(0.25f), D3DRM_OK);
  EXPECT_EQ(FacesOf(mesh), 128u);
  EXPECT_LE(FacesOf(copy), 32u);
  D3DVALUE detail = 0;
  ASSERT_EQ(copy->GetDetail(&detail), D3DRM_OK);
  // The share that was asked for comes back, not one worked out from the faces reached; 0.25 is
  // exact in binary, so plain equality holds.
  EXPECT_EQ(detail, 0.25f);
}

TEST_F(ProgressiveMeshTest, IsDrawnAtItsDetailAndPickedAsItself) {
  Held<IDirect3DRMProgressiveMesh> mesh(LoadGrid());
  ASSERT_EQ(mesh->SetQuality(D3DRMRENDER_UNLITFLAT), D3DRM_OK);
  Place(mesh, {0, 0, 0});
  // Filled triangles would cover much the same square at any detail; as wireframe, the count of
  // drawn pixels follows the number of edges.
  ASSERT_EQ(device_->SetQuality(D3DRMRENDER_WIREFRAME), D3DRM_OK);
  RenderFrame();
  const int fullEdges = CountDrawn();
  ASSERT_EQ(mesh->SetDetail(0.1f), D3DRM_OK);
  RenderFrame();
  const int coarseEdges = CountDrawn();
  EXPECT_LT(coarseEdges, fullEdges * 3 / 4);  // fewer triangles, fewer edges
  // An empty picture would also pass the check above.
  EXPECT_GT(coarseEdges, 0);
  ASSERT_EQ(device_->SetQuality(D3DRMRENDER_GOURAUD), D3DRM_OK);
  ASSERT_EQ(mesh->SetDetail(1), D3DRM_OK);
  RenderFrame();
  Held<IDirect3DRMPickedArray> picked;
  // The camera looks straight at the origin, where grid vertex 40 joins several squares; the pick
  // must still give one entry for the whole mesh.
  ASSERT_EQ(viewport_->Pick(kSize / 2, kSize / 2, &picked), D3DRM_OK);
  ASSERT_EQ(picked->GetSize(), 1u);
  Held<IDirect3DRMVisual> visual;
  ASSERT_EQ(picked->GetPick(0, &visual, nullptr, nullptr), D3DRM_OK);
  Held<IDirect3DRMProgressiveMesh> asMesh;
  EXPECT_EQ(visual->QueryInterface(IID_IDirect3DRMProgressiveMesh, reinterpret_cast<void**>(&asMesh)), S_OK);
  Held<IDirect3DRMMeshBuilder> notABuilder;
  EXPECT_EQ(visual->QueryInterface(IID_IDirect3DRMMeshBuilder, reinterpret_cast<void**>(&notABuilder)),
            E_NOINTERFACE);
}

TEST_F(ProgressiveMeshTest, AFileWithoutAProgressiveMeshIsRefused) {
  const char* root = std::getenv("DUOPANEL_TEST_TMP");
  const auto path = (std::filesystem::path(root != nullptr ? root : "/tmp") / "d3drm" / "plain.x").string();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // A well-formed file with an ordinary one-triangle mesh, so the refusal comes from the missing
  // ProgressiveMesh and not from a syntax error.
  std::ofstream(path) << "xof 0302txt 0032\nMesh M { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }\n";
  Held<IDirect3DRMProgressiveMesh> mesh;
  ASSERT_EQ(rm3_->CreateProgressiveMesh(&mesh), D3DRM_OK);
  EXPECT_EQ(mesh->Load(const_cast<char*>(path.c_str()), nullptr, D3DRMLOAD_FIRST, nullptr, nullptr),
            D3DRMERR_BADFILE);
  // After the failed load the object is still usable but empty, and the two calls report that with
  // different codes.
  EXPECT_EQ(mesh->SetDetail(0.5f), D3DRMERR_NOTDONEYET);
  D3DRMBOX box{};
  EXPECT_EQ(mesh->GetBox(&box), D3DRMERR_BADVALUE);
}

}  // namespace
