// A device made on a clipper: it draws off screen and Update shows the
// picture in the clipper's window, as a person sees the screen.
#include "render_fixture.h"

#include <win32/scanout.h>
#include <win32/window.h>

namespace {

using d3drm_test::Held;

constexpr char kClassName[] = "D3DRMClipperTest";

class ClipperDeviceTest : public d3drm_test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);  // may exist from an earlier test
    window_ = CreateWindowExA(0, kClassName, "", WS_POPUP | WS_VISIBLE, 40, 30, 48, 32, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(DirectDrawCreateClipper(0, &clipper_, nullptr), DD_OK);
    ASSERT_EQ(clipper_->SetHWnd(0, window_), DD_OK);
  }
  void TearDown() override {
    if (clipper_ != nullptr) clipper_->Release();
    if (window_ != nullptr) DestroyWindow(window_);
    RenderTest::TearDown();
  }

  HWND window_ = nullptr;
  IDirectDrawClipper* clipper_ = nullptr;
};

TEST_F(ClipperDeviceTest, UpdateShowsThePictureInTheWindow) {
  Held<IDirect3DRMDevice3> device;
  ASSERT_EQ(rm3_->CreateDeviceFromClipper(clipper_, nullptr, 0, 0, &device), D3DRM_OK);
  EXPECT_EQ(device->GetWidth(), 48u);  // the window's client size
  EXPECT_EQ(device->GetHeight(), 32u);
  Held<IDirect3DRMViewport2> viewport;
  ASSERT_EQ(rm3_->CreateViewport(device, camera_, 0, 0, 48, 32, &viewport), D3DRM_OK);
  ASSERT_EQ(scene_->SetSceneBackground(0xFF0000FF), D3DRM_OK);
  Held<IDirect3DRMMeshBuilder3> square(NewSquare(1, 0xFFFF0000));
  square->SetQuality(D3DRMRENDER_UNLITFLAT);
  Place(square, {0, 0, 0});
  ASSERT_EQ(viewport->Clear(D3DRMCLEAR_ALL), D3DRM_OK);
  ASSERT_EQ(viewport->Render(scene_), D3DRM_OK);
  const win32::ScanOutImage before = win32::ScanOut(RECT{0, 0, 320, 240});
  EXPECT_NE(before.At(40 + 24, 30 + 16), 0xFF0000u);  // nothing shows before Update
  ASSERT_EQ(device->Update(), D3DRM_OK);
  const win32::ScanOutImage after = win32::ScanOut(RECT{0, 0, 320, 240});
  EXPECT_EQ(after.At(40 + 24, 30 + 16), 0xFF0000u);  // the square in the middle of the window
  EXPECT_EQ(after.At(40 + 1, 30 + 1), 0x0000FFu);    // the background in its corner
  EXPECT_NE(after.At(38, 28), 0x0000FFu);            // and nothing outside the window
}

TEST_F(ClipperDeviceTest, AClipperWithoutAWindowIsRefused) {
  IDirectDrawClipper* bare = nullptr;
  ASSERT_EQ(DirectDrawCreateClipper(0, &bare, nullptr), DD_OK);
  IDirect3DRMDevice3* device = nullptr;
  EXPECT_EQ(rm3_->CreateDeviceFromClipper(bare, nullptr, 0, 0, &device), D3DRMERR_BADOBJECT);
  EXPECT_EQ(device, nullptr);
  bare->Release();
}

}  // namespace
