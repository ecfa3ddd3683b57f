// A surface shown in an enabled control: its blocks, one triangle array
// each, drawn lit and textured with their own pieces of the layer texture
// where the visual holding them is, on the control's part of the screen.
#include "control_fixture.h"

#include "scratch_dir.h"
#include "two_square_surface.h"

#include <objects/d3_camera.h>
#include <objects/d3_tri_array.h>
#include <objects/d3_visual.h>
#include <properties/d3_camera_prop.h>
#include <surfaces/surf_file.h>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace control_test {
namespace {

int Red(std::uint32_t c) { return c >> 16 & 0xFF; }
int Blue(std::uint32_t c) { return c & 0xFF; }

class SurfaceInControl : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    if (HasFatalFailure()) return;
    folder_ = duopanel::test::ScratchDir();
    // The blocks' textures start as the default texture, which a program
    // finds by its plain name: in the folder of the programs.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(DUOPANEL_TOOLS_DIR);
    TBitmap halves;
    duopanel::test::FillRedBlueHalves(halves);
    halves.SaveToFile((folder_ / "halves.bmp").string());
  }

  // One layer of 2 x 1 blocks: two 2 x 2 squares side by side at z = 0,
  // facing the camera, the left one showing the red half of the texture
  // and the right one the blue half.
  std::unique_ptr<SurfFile> TwoSquares(TStereoControl& control) {
    auto surface = std::make_unique<SurfFile>(1, 2, 1, 0, &control);
    surface->SetDefaultBmpDir(folder_.string());
    EXPECT_NE(surface->SetLayerTexture(0, "halves.bmp"), nullptr);
    duopanel::test::SaveFacingSquare(*surface, 0, -2.0f);
    duopanel::test::SaveFacingSquare(*surface, 1, 0.0f);
    return surface;
  }

  void TearDown() override {
    if (!previous_.empty()) std::filesystem::current_path(previous_);
    ControlTest::TearDown();
  }

  std::filesystem::path folder_, previous_;
};

TEST_F(SurfaceInControl, BlocksShowLitAndTexturedWhereTheirVisualIs) {
  auto control = LoadedControl();
  control->D3()->SetEnabled(true);
  control->Sync_2D_3D();
  ASSERT_NE(control->RootVisual, nullptr);
  auto surface = TwoSquares(*control);
  surface->SetVisibleLayer(0);
  ASSERT_EQ(surface->GetBlocksCount(), 2);

  // A visual of the control's list holding one visual per block.
  auto* whole = new TD3Visual(nullptr);
  control->Visuals.Add(whole);
  TD3Visual* const root = TD3Visual::FDefOwner;
  TD3Visual::FDefOwner = whole;
  for (TD3TriArray* mesh : surface->FTriArrays) control->Visuals.Add(mesh, mesh->FName);
  TD3Visual::FDefOwner = root;

  control->D3()->SetActive(true);
  control->Repaint();
  // The camera looks at the squares from (0, 0, -10): left of the middle
  // the red piece, right of it the blue one.
  const std::uint32_t left = SeenAt(kWidth / 2 - 6, kHeight / 2), right = SeenAt(kWidth / 2 + 6, kHeight / 2);
  EXPECT_GT(Red(left), Blue(left) + 40) << std::hex << left;
  EXPECT_GT(Blue(right), Red(right) + 40) << std::hex << right;

  // Moved left by the width of a square, the blue block is in the middle.
  whole->SetPosition({-2.0f, 0, 0});
  control->Repaint();
  const std::uint32_t middle = SeenAt(kWidth / 2 - 6, kHeight / 2);
  EXPECT_GT(Blue(middle), Red(middle) + 40) << std::hex << middle;

  // The blocks go before the surface that owns their arrays.
  for (TD3Visual*& visual : control->Visuals) {
    delete visual;
    visual = nullptr;
  }
  surface.reset();
}

}  // namespace
}  // namespace control_test
