// Triangle arrays in a rendered scene: lit and textured where the visual
// that shows them is, the device's state given back after a draw, shown
// and hidden with the visual, a piece of a bitmap kept through a device
// change, a piece drawn with the bitmap's canvas, and an array freed while a
// visual still shows it.
#include "tri_array_scene.h"

#include <objects/d3_light.h>
#include <scene/device_resources.h>

namespace {

using objects_test::TriArraySceneTest;

// A square from (-1.5, -1.5) to (1.5, 1.5) in the z = 0 plane, facing the
// camera at -z, its texture coordinates running over the whole texture.
struct Square {
  D3DVERTEX vertices[4] = {{-1.5f, -1.5f, 0, 0, 0, -1, 0, 1},
                           {-1.5f, 1.5f, 0, 0, 0, -1, 0, 0},
                           {1.5f, 1.5f, 0, 0, 0, -1, 1, 0},
                           {1.5f, -1.5f, 0, 0, 0, -1, 1, 1}};
  std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
};

class TriArrayTest : public TriArraySceneTest {
 protected:
  // An array drawing `square`, its texture the left half of a red | blue
  // bitmap (red).
  TD3TriArray* NewArray(Square& square) {
    auto* array = new TD3TriArray(panel_.get(), square.vertices, 4, square.indices, 6);
    arrays_.emplace_back(array);
    array->GetTexture().FBitmap = &halves_;
    array->GetTexture().FRect = {0, 0, 255, 255};
    return array;
  }
  void SetUp() override {
    TriArraySceneTest::SetUp();
    FillHalves(halves_);
  }
  void TearDown() override {
    for (TD3Visual*& visual : panel_->Visuals) {
      delete visual;
      visual = nullptr;
    }
    arrays_.clear();
    TriArraySceneTest::TearDown();
  }

  TBitmap halves_;
  std::vector<std::unique_ptr<TD3TriArray>> arrays_;
};

TEST_F(TriArrayTest, IsDrawnLitAndTexturedWhereItsVisualIs) {
  Square square;
  TD3TriArray* array = NewArray(square);
  TD3Light* light = DirectionalLight();
  TD3Visual* visual = Show(array);
  RenderFrame();
  RenderFrame();  // the texture made during the first frame shows from the next one
  DumpPicture("tri_array");
  const auto [x0, y0] = CentreOfDrawn();
  EXPECT_NEAR(x0, 31.5, 1);
  EXPECT_NEAR(y0, 31.5, 1);
  // The texture is the bitmap: red on the left, blue on the right (the
  // specular highlight whitens both a little).
  const std::uint32_t left = PixelAt(24, 32), right = PixelAt(40, 32);
  EXPECT_GT(Red(left), Blue(left) + 40) << std::hex << left;
  EXPECT_GT(Blue(right), Red(right) + 40) << std::hex << right;

  // Lit: the light's part goes with the light, the array's own low ambient
  // level stays.
  const int litRed = Red(left);
  light->SetColor(clBlack);
  RenderFrame();
  const int darkRed = Red(PixelAt(24, 32));
  EXPECT_LT(darkRed, litRed / 2);
  EXPECT_GT(darkRed, 5) << "the fixed ambient level lights it a little";
  light->SetColor(clWhite);

  // Moving the visual moves the square.
  visual->SetPosition({0, 1.5f, 0});
  RenderFrame();
  const auto [x1, y1] = CentreOfDrawn();
  EXPECT_NEAR(x1, x0, 0.5);
  EXPECT_LT(y1, y0 - 5) << "up on the screen";
}

TEST_F(TriArrayTest, GivesTheDeviceItsStateBack) {
  Square square;
  TD3TriArray* array = NewArray(square);
  Show(array);
  RenderFrame();  // makes the textures and materials for the device
  IDirect3DDevice3* d3d = panel_->Graph.D3DDevice;
  ASSERT_NE(d3d, nullptr);
  struct State {
    DWORD ambient, material, texture, mag, min, shade;
  };
  auto read = [&] {
    State s{};
    d3d->GetLightState(D3DLIGHTSTATE_AMBIENT, &s.ambient);
    d3d->GetLightState(D3DLIGHTSTATE_MATERIAL, &s.material);
    d3d->GetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, &s.texture);
    d3d->GetRenderState(D3DRENDERSTATE_TEXTUREMAG, &s.mag);
    d3d->GetRenderState(D3DRENDERSTATE_TEXTUREMIN, &s.min);
    d3d->GetRenderState(D3DRENDERSTATE_SHADEMODE, &s.shade);
    return s;
  };
  for (const State& before : {State{0x11223344, 0, 0, D3DFILTER_NEAREST, D3DFILTER_NEAREST, D3DSHADE_FLAT},
                              State{0, 7, 0, D3DFILTER_LINEAR, D3DFILTER_MIPLINEAR, D3DSHADE_GOURAUD}}) {
    d3d->SetLightState(D3DLIGHTSTATE_AMBIENT, before.ambient);
    d3d->SetLightState(D3DLIGHTSTATE_MATERIAL, before.material);
    d3d->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, before.texture);
    d3d->SetRenderState(D3DRENDERSTATE_TEXTUREMAG, before.mag);
    d3d->SetRenderState(D3DRENDERSTATE_TEXTUREMIN, before.min);
    d3d->SetRenderState(D3DRENDERSTATE_SHADEMODE, before.shade);
    EXPECT_TRUE(array->Draw(device_, viewport_));
    const State after = read();
    EXPECT_EQ(after.ambient, before.ambient);
    EXPECT_EQ(after.material, before.material);
    EXPECT_EQ(after.texture, before.texture);
    EXPECT_EQ(after.mag, before.mag);
    EXPECT_EQ(after.min, before.min);
    EXPECT_EQ(after.shade, before.shade);
  }
  EXPECT_NE(array->GetMaterial().GetHandle(), 0u);
  EXPECT_EQ(array->GetMaterial().GetTextureHandle(), array->GetTexture().GetHandle());
  EXPECT_NE(array->GetTexture().GetHandle(), 0u);
}

TEST_F(TriArrayTest, WithoutArraysDrawsNothing) {
  Square square;
  TD3TriArray empty(panel_.get(), nullptr, 0, nullptr, 0);
  EXPECT_FALSE(empty.Draw(device_, viewport_));
  TD3TriArray noIndices(panel_.get(), square.vertices, 4, nullptr, 0);
  EXPECT_FALSE(noIndices.Draw(device_, viewport_));
  TD3TriArray noVertices(panel_.get(), nullptr, 0, square.indices, 6);
  EXPECT_FALSE(noVertices.Draw(device_, viewport_));
  Show(&empty);
  RenderFrame();
  EXPECT_EQ(CountDrawn(), 0);
  panel_->Visuals.Delete(0);
}

TEST_F(TriArrayTest, ShowingHidingAndShowingAddsRemovesAndAddsTheUserVisual) {
  Square square;
  TD3TriArray* array = NewArray(square);
  TD3Visual* visual = Show(array);
  EXPECT_EQ(VisualsIn(visual->FFrame), 1u);
  EXPECT_EQ(array->CanSee(), 1);
  RenderFrame();
  EXPECT_GT(CountDrawn(), 100);

  visual->SetVisible(false);
  EXPECT_EQ(VisualsIn(visual->FFrame), 0u);
  EXPECT_EQ(array->CanSee(), 0);
  RenderFrame();
  EXPECT_EQ(CountDrawn(), 0);

  visual->SetVisible(true);
  visual->SetVisible(true);
  array->AttachTo(visual);  // again while shown: still once in the frame
  EXPECT_EQ(VisualsIn(visual->FFrame), 1u);
  RenderFrame();
  EXPECT_GT(CountDrawn(), 100);

  // Two visuals: hiding one leaves the other drawn.
  TD3Visual* second = Show(array, {3, 0, 0});
  EXPECT_EQ(array->ShownBy(), 2);
  RenderFrame();
  const int both = CountDrawn();
  visual->SetVisible(false);
  RenderFrame();
  EXPECT_NEAR(CountDrawn(), both / 2, both / 8);
  second->SetVisible(false);
  EXPECT_EQ(array->ShownBy(), 0);
}

TEST_F(TriArrayTest, APieceOfABitmapOutlivesADeviceChange) {
  Square square;
  TD3TriArray* array = NewArray(square);
  DirectionalLight();
  Show(array);
  RenderFrame();
  RenderFrame();
  const std::uint32_t red = PixelAt(24, 32);
  ASSERT_GT(Red(red), Blue(red) + 40);
  // The device's resources go and come back (as a rebuild does), and the
  // texture is made from the default texture file again.
  DeviceResourcesBeforeDestroyed(panel_->Graph);
  EXPECT_EQ(array->GetTexture().GetDeviceSurface(), nullptr);
  DeviceResourcesAfterCreated(panel_->Graph);
  RenderFrame();
  EXPECT_EQ(PixelAt(24, 32), red) << "the piece, not the default texture";
  // Released and drawn: the array makes everything again itself.
  DeviceResourcesBeforeDestroyed(panel_->Graph);
  RenderFrame();
  RenderFrame();
  EXPECT_EQ(PixelAt(24, 32), red);
}

// The canvas of a bitmap holds the bitmap in its DC; the texture's copy
// still gets what the canvas drew.
TEST_F(TriArrayTest, APieceDrawnWithTheBitmapsCanvasIsWhatTheTextureShows) {
  Square square;
  TD3TriArray* array = NewArray(square);
  TBitmap drawn;
  drawn.SetPixelFormat(pf24bit);
  drawn.SetSize(256, 256);
  drawn.Canvas()->Brush()->SetColor(clBlue);
  drawn.Canvas()->FillRect(RECT{0, 0, 256, 256});
  array->GetTexture().FBitmap = &drawn;
  DirectionalLight();
  Show(array);
  RenderFrame();
  RenderFrame();
  const std::uint32_t blue = PixelAt(24, 32);
  EXPECT_GT(Blue(blue), Red(blue) + 40) << std::hex << blue;
}

TEST_F(TriArrayTest, AnArrayFreedWhileShownLeavesItsVisualWithoutAModel) {
  Square square;
  auto* array = new TD3TriArray(panel_.get(), square.vertices, 4, square.indices, 6);
  TD3Visual* visual = Show(array);
  RenderFrame();
  ASSERT_GT(CountDrawn(), 100);
  delete array;
  EXPECT_EQ(visual->FModel, nullptr);
  EXPECT_FALSE(visual->FVisible);
  EXPECT_EQ(VisualsIn(visual->FFrame), 0u);
  RenderFrame();
  EXPECT_EQ(CountDrawn(), 0);
  visual->SetVisible(true);  // no model: stays hidden
  RenderFrame();
  EXPECT_EQ(CountDrawn(), 0);
}

}  // namespace
