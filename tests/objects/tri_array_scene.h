// The scene of the triangle-array and surface tests: the control's scene
// (objects_fixture.h) with the window's immediate-mode device set up, run in the programs' folder so that materials find
// the default texture by its plain name, with a red | blue bitmap for
// textures and a few helpers to show models and read the picture.
#pragma once

#include "two_square_surface.h"

#include "objects_fixture.h"

#include <objects/d3_light.h>
#include <objects/d3_tri_array.h>
#include <vcl/bitmap.h>
#include <vcl/colors.h>

#include <cstdint>
#include <filesystem>

namespace objects_test {

class TriArraySceneTest : public SceneTest {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(DUOPANEL_TOOLS_DIR);
    SceneTest::SetUp();
    if (HasFatalFailure()) return;
    // Textures and materials live on the immediate-mode device behind the
    // window's retained-mode device, which the control's Graph then shows.
    ASSERT_EQ(window_->InitImmRender(), 0);
    ASSERT_EQ(window_->InitImmViewport(), 0);
    window_->I_GetGraphInfo(panel_->Graph);
    ASSERT_NE(panel_->Graph.D3DDevice, nullptr);
  }
  void TearDown() override {
    SceneTest::TearDown();
    std::filesystem::current_path(previous_);
  }

  // A visual of `model` at `position`, in the control's list and shown.
  TD3Visual* Show(TD3Model* model, D3DVECTOR position = {0, 0, 0}) {
    auto* visual = new TD3Visual(model);
    visual->SetPosition(position);
    panel_->Visuals.Add(visual);
    return visual;
  }
  // A white light shining along +z from behind the camera.
  TD3Light* DirectionalLight() {
    auto* light = new TD3Light(ltDirectional, clWhite, nullptr);
    panel_->Visuals.Add(light);
    light->SetPosition({0, 0, -10});
    light->SetDirection({0.3f, 0, 1});
    return light;
  }
  static DWORD VisualsIn(IDirect3DRMFrame3* frame) {
    DWORD count = 0;
    frame->GetVisuals(&count, nullptr);
    return count;
  }
  // 256 x 256, 24 bits: red on the left half, blue on the right.
  static void FillHalves(TBitmap& bitmap) { duopanel::test::FillRedBlueHalves(bitmap); }
  static int Red(std::uint32_t c) { return c >> 16 & 0xFF; }
  static int Blue(std::uint32_t c) { return c & 0xFF; }

 private:
  std::filesystem::path previous_;
};

}  // namespace objects_test
