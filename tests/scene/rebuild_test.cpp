// Rebuilding the device on the window's clipper after the device was lost:
// the window stays valid, keeps its primary and renders the scene again.
#include "scene_window_fixture.h"


#include <gmock/gmock.h>

namespace scene_test {
namespace {

// Takes a window with a lit scene through RMWindow::RebuildDevice and RMWindow::ResizeViewport,
// and checks what survives: the primary surface, the device's settings, stereo interlace and the
// ability to draw. Both functions return 1 on success, and ResizeViewport returns 0 when it has no
// viewport to work on. A failed frame shows up in the recorded message boxes and not in the result
// of I_Draw, so the tests check both.
class RebuildDevice : public SceneWindowTest {
 protected:
  void MakeSceneWithASquare() {
    MakeWindowAndScene();
    LightFully();
    IDirect3DRMMeshBuilder3* square = NewSquare(1, 0xFF00FF00);
    Place(square, {0, 0, 0});
    // Gives up the test's own reference; the square stays in the scene and is drawn by the later
    // frames.
    square->Release();
  }
};

TEST_F(RebuildDevice, AfterALostDeviceTheRebuiltWindowRendersAgain) {
  MakeSceneWithASquare();
  IDirectDrawSurface4* primary = window_->GetPrimary();
  ddraw::LoseAllSurfaces();
  // The result is 1 even for this lost frame; the message box is the sign of failure.
  ASSERT_EQ(window_->I_Draw(), 1);
  ASSERT_EQ(win32::RecordedMessageBoxes().size(), 1u);  // the lost frame failed
  // Cleared so that the empty check at the end speaks only for what happens from the rebuild on.
  win32::ClearRecordedMessageBoxes();

  ASSERT_EQ(RMWindow::RebuildDevice(hwnd_, window_.get(), 0, 0), 1);
  EXPECT_TRUE(window_->isValid());
  EXPECT_EQ(window_->GetPrimary(), primary);
  RECT surface{};
  ASSERT_EQ(window_->GetSurfaceRect(surface), 0);
  EXPECT_EQ(surface.right, static_cast<LONG>(window_->GetD3DRM3Device()->GetWidth()));
  EXPECT_EQ(surface.bottom, static_cast<LONG>(window_->GetD3DRM3Device()->GetHeight()));
  // RebuildDevice was given zeros, yet the width comes out as the window's own.
  EXPECT_EQ(surface.right, kWidth);

  EXPECT_EQ(window_->I_Draw(), 1);
  EXPECT_TRUE(win32::RecordedMessageBoxes().empty());
  // The square's colour 0xFF00FF00 without its alpha byte.
  EXPECT_EQ(PixelAt(100, 75), 0x00FF00u);
  EXPECT_EQ(PixelAt(5, 5), kBackgroundPixel);
}

// Without a scene, which sets its own defaults when it is attached again.
TEST_F(RebuildDevice, KeepsTheDevicesSettingsAndBringsTheBackPlaneTo400) {
  MakeSceneWithASquare();
  window_->I_DetachScene();
  IDirect3DRMDevice3* device = window_->GetD3DRM3Device();
  device->SetDither(TRUE);
  device->SetShades(16);
  device->SetTextureQuality(D3DRMTEXTURE_LINEAR);
  device->SetQuality(D3DRMSHADE_FLAT | D3DRMLIGHT_ON | D3DRMFILL_SOLID);
  ASSERT_EQ(RMWindow::RebuildDevice(hwnd_, window_.get(), 0, 0), 1);
  // The window is asked again, since the earlier pointer belongs to the device that was replaced.
  IDirect3DRMDevice3* rebuilt = window_->GetD3DRM3Device();
  EXPECT_TRUE(rebuilt->GetDither());
  EXPECT_EQ(rebuilt->GetShades(), 16u);
  EXPECT_EQ(rebuilt->GetTextureQuality(), D3DRMTEXTURE_LINEAR);
  EXPECT_EQ(rebuilt->GetQuality(), D3DRMSHADE_FLAT | D3DRMLIGHT_ON | D3DRMFILL_SOLID);
  EXPECT_EQ(rebuilt->GetRenderMode(), D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY);
  EXPECT_FLOAT_EQ(window_->GetD3DRMViewport()->GetBack(), 400.0f);
}

TEST_F(RebuildDevice, InStereoInterlaceTheRebuiltViewportIsInterlacedToo) {
  MakeSceneWithASquare();
  ASSERT_EQ(window_->I_StartSI(), 0);
  ASSERT_EQ(RMWindow::RebuildDevice(hwnd_, window_.get(), 0, 0), 1);
  // In interlace each eye has only every other row, so the viewport is half as high. The rebuild
  // has to restore this, and the left camera, without another I_StartSI; I_StopSI then brings back
  // the full height.
  EXPECT_EQ(window_->GetD3DRMViewport()->GetHeight(), static_cast<DWORD>(kHeight / 2));
  IDirect3DRMFrame3* camera = window_->GetCamera();
  EXPECT_EQ(camera, window_->GetCameraLeft());
  ASSERT_EQ(window_->I_Draw(), 1);
  EXPECT_TRUE(win32::RecordedMessageBoxes().empty());
  ASSERT_EQ(window_->I_StopSI(), 0);
  EXPECT_EQ(window_->GetD3DRMViewport()->GetHeight(), static_cast<DWORD>(kHeight));
}

TEST_F(RebuildDevice, ResizeViewportOfTheSameSizeDoesNothing) {
  MakeSceneWithASquare();
  IDirect3DRMDevice3* device = window_->GetD3DRM3Device();
  EXPECT_EQ(RMWindow::ResizeViewport(hwnd_, window_.get(), kWidth, kHeight), 1);
  // The unchanged pointer shows that asking for the present size succeeds without making a new
  // device.
  EXPECT_EQ(window_->GetD3DRM3Device(), device);
  EXPECT_FLOAT_EQ(window_->GetD3DRMViewport()->GetBack(), 5000.0f);

  ASSERT_EQ(RMWindow::ResizeViewport(hwnd_, window_.get(), 100, 60), 1);
  EXPECT_EQ(window_->GetD3DRMViewport()->GetWidth(), 100u);
  EXPECT_EQ(window_->GetD3DRMViewport()->GetHeight(), 60u);
}

TEST_F(RebuildDevice, AWindowWithoutAViewportCannotBeResized) {
  RMWindow flat(hwnd_, 0, 0, 0, 2, 0);
  // A window without a viewport and a null window are both refused with 0.
  EXPECT_EQ(RMWindow::ResizeViewport(hwnd_, &flat, 10, 10), 0);
  EXPECT_EQ(RMWindow::ResizeViewport(hwnd_, nullptr, 10, 10), 0);
}

}  // namespace
}  // namespace scene_test
