// A surface shown in the scene: one triangle-array mesh per block of layer
// 0, each with its piece of the layer texture, lit and placed where the
// visual showing the surface is; the meshes drawing the blocks' own arrays,
// also after a block is saved anew; old meshes freed safely when the
// surface shows its layer again or goes.
#include "tri_array_scene.h"
#include "two_square_surface.h"

#include <surfaces/surf_file.h>

#include <memory>
#include <string>

namespace {

using objects_test::TriArraySceneTest;

class SurfaceDisplayTest : public TriArraySceneTest {
 protected:
  void SetUp() override {
    TriArraySceneTest::SetUp();
    if (HasFatalFailure()) return;
    TBitmap halves;
    FillHalves(halves);
    halves.SaveToFile((scratch_ / "halves.bmp").string());
  }
  void TearDown() override {
    for (TD3Visual*& visual : panel_->Visuals) {
      delete visual;
      visual = nullptr;
    }
    surface_.reset();
    TriArraySceneTest::TearDown();
  }

  // One layer of 2 x 1 blocks showing the red | blue texture: the left
  // block a square from (-2, -1) to (0, 1) showing the red half, the right
  // one from (0, -1) to (2, 1) showing the blue half.
  SurfFile& TwoSquares() {
    surface_ = std::make_unique<SurfFile>(1, 2, 1, 0, panel_.get());
    // The layer names its texture by its file name (the field is short);
    // the default folder is where it is.
    surface_->SetDefaultBmpDir(scratch_.string());
    EXPECT_NE(surface_->SetLayerTexture(0, "halves.bmp"), nullptr);
    SaveSquare(0, -2);
    SaveSquare(1, 0);
    return *surface_;
  }
  void SaveSquare(int col, float x0) { duopanel::test::SaveFacingSquare(*surface_, col, x0); }
  // A visual of its own holding one visual per mesh.
  TD3Visual* ShowMeshes(SurfFile& surface) {
    auto* whole = new TD3Visual(nullptr);
    panel_->Visuals.Add(whole);
    TD3Visual::FDefOwner = whole;
    for (TD3TriArray* mesh : surface.FTriArrays) panel_->Visuals.Add(mesh, mesh->FName);
    TD3Visual::FDefOwner = root_;
    return whole;
  }
  TD3Visual* VisualOf(TD3Model* model) {
    for (TD3Visual* visual : panel_->Visuals)
      if (visual != nullptr && visual->FModel == model) return visual;
    return nullptr;
  }

  std::unique_ptr<SurfFile> surface_;
};

TEST_F(SurfaceDisplayTest, BlocksAreDrawnLitAndTexturedWhereTheVisualIs) {
  SurfFile& surface = TwoSquares();
  surface.SetVisibleLayer(0);
  ASSERT_EQ(surface.GetBlocksCount(), 2);
  TD3Light* light = DirectionalLight();
  TD3Visual* whole = ShowMeshes(surface);
  RenderFrame();
  DumpPicture("surface");
  const auto [x0, y0] = CentreOfDrawn();
  EXPECT_NEAR(x0, 31.5, 1);
  EXPECT_NEAR(y0, 31.5, 1);
  EXPECT_GT(CountDrawn(), 300);
  // Each block shows its own piece of the layer texture.
  const std::uint32_t left = PixelAt(24, 32), right = PixelAt(40, 32);
  EXPECT_GT(Red(left), Blue(left) + 40) << std::hex << left;
  EXPECT_GT(Blue(right), Red(right) + 40) << std::hex << right;

  light->SetColor(clBlack);
  RenderFrame();
  EXPECT_LT(Red(PixelAt(24, 32)), Red(left) / 2) << "lit by the light";
  light->SetColor(clWhite);

  whole->SetPosition({-1.5f, 0, 0});
  RenderFrame();
  const auto [x1, y1] = CentreOfDrawn();
  EXPECT_LT(x1, x0 - 5) << "the blocks follow the visual";
  EXPECT_NEAR(y1, y0, 0.5);
}

TEST_F(SurfaceDisplayTest, MeshesAreNamedAndDrawTheBlocksOwnArrays) {
  surface_ = std::make_unique<SurfFile>(nullptr, panel_.get());
  SurfFile& surface = *surface_;
  ASSERT_TRUE(surface.LoadFromFile((std::string(DUOPANEL_FIXTURES) + "/srf/corpus/two_layers.srf").c_str()));
  // Layer 0: one column, two rows; the second block is empty.
  ASSERT_EQ(surface.GetBlocksCount(), 2);
  EXPECT_EQ(surface.FTriArrays[0]->FName, "terrain_0_0");
  EXPECT_EQ(surface.FTriArrays[1]->FName, "terrain_1_0");
  for (int row = 0; row < 2; ++row) {
    PARAMS params;
    RECT rect{};
    ASSERT_TRUE(surface.GetBlock(0, 0, row, params, rect));
    TD3TriArray& mesh = *surface.FTriArrays[static_cast<std::size_t>(row)];
    EXPECT_EQ(mesh.GetVertices(), params.Vertices);
    EXPECT_EQ(mesh.GetVertexCount(), params.VertexCount);
    EXPECT_EQ(mesh.GetIndices(), params.Indices);
    EXPECT_EQ(mesh.GetIndexCount(), params.IndexCount);
    EXPECT_EQ(mesh.FPanel, panel_.get());
    EXPECT_EQ(mesh.GetTexture().FRect.top, rect.top);
    EXPECT_EQ(mesh.GetTexture().FRect.bottom, rect.bottom);
    EXPECT_NE(mesh.GetTexture().FBitmap, nullptr);
  }
  EXPECT_EQ(surface.FTriArrays[0]->GetIndexCount(), 3);
  EXPECT_EQ(surface.FTriArrays[1]->GetVertices(), nullptr) << "an empty block";

  // Another layer cannot be shown and changes nothing.
  const std::vector<TD3TriArray*> meshes = surface.FTriArrays;
  surface.SetVisibleLayer(1);
  EXPECT_EQ(surface.GetVisibleLayer(), -1);
  EXPECT_EQ(surface.FTriArrays, meshes);

  SurfFile none(0, 1, 1, 0, panel_.get());
  none.SetVisibleLayer(0);
  EXPECT_EQ(none.GetBlocksCount(), 0);
}

TEST_F(SurfaceDisplayTest, ASavedBlockIsDrawnFromItsNewArrays) {
  SurfFile& surface = TwoSquares();
  surface.SetVisibleLayer(0);
  DirectionalLight();
  ShowMeshes(surface);
  RenderFrame();
  const int both = CountDrawn();
  // The right block becomes a square far off the screen: its old arrays are
  // freed, and the mesh draws the new ones.
  SaveSquare(1, 40);
  PARAMS params;
  RECT rect{};
  ASSERT_TRUE(surface.GetBlock(0, 1, 0, params, rect));
  EXPECT_EQ(surface.FTriArrays[1]->GetVertices(), params.Vertices);
  RenderFrame();
  EXPECT_NEAR(CountDrawn(), both / 2, both / 8);
  // Blocks of other layers have no meshes to hand arrays to.
  Surface points;
  std::list<Face> faces;
  SurfFile layered(2, 1, 1, 0, panel_.get());
  layered.SetVisibleLayer(0);
  ASSERT_TRUE(layered.SaveBlock(1, 0, 0, points, faces, rect, false));
  EXPECT_EQ(layered.FTriArrays[0]->GetVertices(), nullptr);
}

TEST_F(SurfaceDisplayTest, OldMeshesGoSafelyWhenTheLayerIsShownAgainOrTheSurfaceGoes) {
  SurfFile& surface = TwoSquares();
  surface.SetVisibleLayer(0);
  DirectionalLight();
  ShowMeshes(surface);
  TD3Visual* oldLeft = VisualOf(surface.FTriArrays[0]);
  ASSERT_NE(oldLeft, nullptr);
  RenderFrame();
  ASSERT_GT(CountDrawn(), 300);

  // New meshes for the same blocks; the visuals of the old ones are left
  // without a model and show nothing.
  surface.SetVisibleLayer(0);
  ASSERT_EQ(surface.GetBlocksCount(), 2);
  EXPECT_EQ(oldLeft->FModel, nullptr);
  EXPECT_EQ(VisualsIn(oldLeft->FFrame), 0u);
  RenderFrame();
  EXPECT_EQ(CountDrawn(), 0);

  ShowMeshes(surface);
  TD3Visual* newLeft = VisualOf(surface.FTriArrays[0]);
  RenderFrame();
  EXPECT_GT(CountDrawn(), 300);
  surface_.reset();
  EXPECT_EQ(newLeft->FModel, nullptr);
  RenderFrame();
  EXPECT_EQ(CountDrawn(), 0);
}

TEST_F(SurfaceDisplayTest, ALayerTextureThatCannotBeFoundLeavesTheSharedBitmap) {
  SurfFile& surface = TwoSquares();
  surface.SetVisibleLayer(0);
  TBitmap* shared = surface.FTriArrays[0]->GetTexture().FBitmap;
  ASSERT_NE(shared, nullptr);
  ASSERT_EQ(shared->Width(), 256);
  surface.SetLayerTexture(0, "no such texture.bmp");
  surface.SetVisibleLayer(0);
  EXPECT_EQ(surface.FTriArrays[0]->GetTexture().FBitmap, shared);
  EXPECT_EQ(shared->Width(), 256);
  DirectionalLight();
  ShowMeshes(surface);
  RenderFrame();
  EXPECT_GT(Red(PixelAt(24, 32)), Blue(PixelAt(24, 32)) + 40) << "the bitmap as it was";
}

}  // namespace
