// Textures and materials across a device window's rebuild: the scene's
// detach releases every one, and the first interlaced frame on the new
// immediate-mode device finds them missing and makes them all again, with
// new handles that the new device draws with.
#include "scene_window_fixture.h"
#include "texture_fixture.h"
#include "textured_quad.h"

#include <win32/bmp.h>

#include "scratch_dir.h"

namespace scene_test {
namespace {

class RebuildResources : public SceneWindowTest {
 protected:
  void SetUp() override {
    SceneWindowTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(duopanel::test::ScratchDir());
    ASSERT_TRUE(win32::WriteBmpFile("pattern.bmp", *PatternBitmap(24, 8, 8)).ok());
  }
  void TearDown() override {
    SceneWindowTest::TearDown();
    std::filesystem::current_path(previous_);
  }
  // The handle the window's device has for the texture's surface.
  DWORD HandleOnWindowDevice(const D3DTexture& texture) {
    IDirect3DTexture2* object = nullptr;
    EXPECT_EQ(texture.GetDeviceSurface()->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&object)),
              DD_OK);
    IDirect3DDevice2* device2 = nullptr;
    window_->GetD3DDevice()->QueryInterface(IID_IDirect3DDevice2, reinterpret_cast<void**>(&device2));
    DWORD handle = 0;
    EXPECT_EQ(object->GetHandle(device2, &handle), D3D_OK);
    device2->Release();
    object->Release();
    return handle;
  }
  std::filesystem::path previous_;
};

TEST_F(RebuildResources, EveryTextureAndMaterialIsReleasedAndMadeAgainForTheNewDevice) {
  D3DTexture texture("pattern.bmp"), missing("missing.bmp");
  Material material, plain;
  material.SetDiffuse({1, 1, 1});
  material.SetAmbient({1, 1, 1});
  material.SetTexture(&texture);
  MakeWindowAndScene();
  LightFully();
  ASSERT_EQ(window_->InitImmRender(), 0);
  TexturedQuad quad(material);
  quad.SetVisible(1);
  IDirect3DRMFrame3* frame = Place(nullptr, {0, 0, 0});
  quad.AttachToFrame(frame);
  ASSERT_EQ(window_->I_StartSI(), 0);

  // The first interlaced frame meets a device its resources do not know.
  ASSERT_EQ(window_->I_Draw(), 1);
  EXPECT_TRUE(win32::RecordedMessageBoxes().empty());
  EXPECT_EQ(quad.draws, 2);  // once per eye
  ASSERT_NE(texture.GetDeviceSurface(), nullptr);
  EXPECT_EQ(missing.GetDeviceSurface(), nullptr);
  EXPECT_EQ(texture.GetHandle(), HandleOnWindowDevice(texture));
  const DWORD oldTexture = texture.GetHandle(), oldMaterial = material.GetHandle(), oldPlain = plain.GetHandle();
  ASSERT_NE(oldMaterial, 0u);
  EXPECT_EQ(material.GetTextureHandle(), oldTexture);
  EXPECT_NE(PixelAt(kWidth / 2, kHeight / 2), kBackgroundPixel);

  ASSERT_EQ(RMWindow::RebuildDevice(hwnd_, window_.get(), 0, 0), 1);
  // Gone with the old device. The rebuilt window has no immediate-mode
  // device until it is set up again: no texture can be made, and the
  // materials have objects but no handles.
  EXPECT_EQ(texture.GetDeviceSurface(), nullptr);
  EXPECT_EQ(texture.GetHandle(), 0u);
  EXPECT_EQ(material.GetHandle(), 0u);
  EXPECT_EQ(plain.GetHandle(), 0u);

  ASSERT_EQ(window_->InitImmRender(), 0);
  ASSERT_EQ(window_->I_Draw(), 1);
  EXPECT_TRUE(win32::RecordedMessageBoxes().empty());
  EXPECT_EQ(quad.draws, 4);
  ASSERT_NE(texture.GetDeviceSurface(), nullptr);
  EXPECT_NE(texture.GetHandle(), oldTexture);
  EXPECT_EQ(texture.GetHandle(), HandleOnWindowDevice(texture));
  EXPECT_NE(material.GetHandle(), oldMaterial);
  EXPECT_NE(plain.GetHandle(), oldPlain);
  EXPECT_NE(plain.GetHandle(), 0u);
  EXPECT_EQ(material.GetTextureHandle(), texture.GetHandle());
  EXPECT_NE(PixelAt(kWidth / 2, kHeight / 2), kBackgroundPixel);
  ASSERT_EQ(window_->I_StopSI(), 0);
  quad.AttachToFrame(nullptr);
  window_->I_DetachScene();
  EXPECT_EQ(texture.GetDeviceSurface(), nullptr);
  EXPECT_EQ(material.GetMaterial(), nullptr);
}

}  // namespace
}  // namespace scene_test
