// A surface shown in an enabled control: its blocks, one triangle array
// each, drawn lit and textured with their own pieces of the layer texture
// where the visual holding them is, on the control's part of the screen.
#include "control_fixture.h"

#include "scratch_dir.h"

#include <objects/d3_camera.h>
#include <objects/d3_tri_array.h>
#include <objects/d3_visual.h>
#include <properties/d3_camera_prop.h>
#include <surfaces/surf_file.h>
#include <vcl/bitmap.h>

#include <cstdint>
#include <filesystem>
#include <list>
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
    // The layer texture: red on its left half, blue on its right half.
    TBitmap halves;
    halves.SetPixelFormat(pf24bit);
    halves.SetSize(256, 256);
    for (int y = 0; y < 256; ++y) {
      auto* row = static_cast<std::uint8_t*>(halves.ScanLine(y));
      for (int x = 0; x < 256; ++x) {
        row[3 * x] = x < 128 ? 0 : 0xFF;
        row[3 * x + 1] = 0;
        row[3 * x + 2] = x < 128 ? 0xFF : 0;
      }
    }
    halves.SaveToFile((folder_ / "halves.bmp").string());
  }

  // One layer of 2 x 1 blocks: two 2 x 2 squares side by side at z = 0,
  // facing the camera, the left one showing the red half of the texture
  // and the right one the blue half.
  std::unique_ptr<SurfFile> TwoSquares(TStereoControl& control) {
    auto surface = std::make_unique<SurfFile>(1, 2, 1, 0, &control);
    surface->SetDefaultBmpDir(folder_.string());
    EXPECT_NE(surface->SetLayerTexture(0, "halves.bmp"), nullptr);
    for (int col = 0; col < 2; ++col) {
      const float x0 = col == 0 ? -2.0f : 0.0f;
      Surface points;
      points.Points = {{x0, 0, -1}, {x0, 0, 1}, {x0 + 2, 0, 1}, {x0 + 2, 0, -1}};
      std::list<Face> faces{{0, 2, 1}, {0, 3, 2}};
      RECT rect = col == 0 ? RECT{0, 0, 127, 255} : RECT{128, 0, 255, 255};
      EXPECT_TRUE(surface->SaveBlock(0, col, 0, points, faces, rect, false));
      PARAMS params;
      EXPECT_TRUE(surface->GetBlock(0, col, 0, params, rect));
      for (int i = 0; i < params.VertexCount; ++i) {
        D3DVERTEX& v = params.Vertices[i];
        v.nx = 0, v.ny = 0, v.nz = -1;
        v.tu = (v.x - x0) / 2 * 0.49f;
        v.tv = (1 - v.y) / 2;
      }
    }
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
