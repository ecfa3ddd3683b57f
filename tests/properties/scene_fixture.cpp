/*
 * Builds a small 3D scene on a popup window for each test and takes it down again. SetUp works in
 * a fixed order: process isolation, screen and adapter settings, retained mode, the window, then
 * the control, whose Graph the device window fills before the scene objects are made. Tests then
 * reach the scene through the control's fields.
 */
#include "scene_fixture.h"
#include "popup_window.h"

#include "isolated_process.h"

#include <d3d/offered_formats.h>
#include <ddraw/display_adapter.h>
#include <support/d3drm_bringup.h>
#include <win32/debug.h>
#include <win32/screen.h>
#include <win32/window.h>

namespace properties_test {

void SceneProperties::SetUp() {
  duopanel::test::IsolateProcess("properties");
  ASSERT_TRUE(win32::ResetScreen(win32::ScreenMode{320, 240, 32, 400, 300}));
  ddraw::UseAdapterCapabilitiesFromSettings();
  d3d::UseOfferedFormatsFromSettings();
  InitD3D();
  ASSERT_NE(GetD3DRM3(), nullptr);
  hwnd_ = duopanel::test::NewPopupWindow("PropertiesTestControl", "control", 0, 0, kSize, kSize);
  ASSERT_NE(hwnd_, nullptr);
  window_ = std::make_unique<RMWindow>(hwnd_, kSize, kSize, kRMWindow3D, 2, 0);
  ASSERT_TRUE(window_->isValid()) << win32::DebugOutputText();

  control_ = std::make_unique<TStereoControl>(nullptr);
  window_->I_GetGraphInfo(control_->Graph);
  ASSERT_NE(Viewport(), nullptr);
  // The default owner is static, so it is cleared before the root is made and names the root only
  // once its frame exists.
  TD3Visual::FDefOwner = nullptr;
  control_->RootVisual = new TD3Visual(nullptr);
  ASSERT_NE(control_->RootVisual->FFrame, nullptr);
  TD3Visual::FDefOwner = control_->RootVisual;
  control_->D3Camera = new TD3Camera(control_.get());
  control_->AmbientLight = new TD3Light(ltAmbient, 0xFFFFFF, nullptr);
  control_->DirectionalLight = new TD3Light(ltDirectional, 0xFFFFFF, nullptr);
  control_->Sky = new TD3Panorama;
  control_->Sky->SetTexture("SKY_BMP", 16, 1, nullptr);
  control_->Ground = new TD3Panorama;
  control_->Ground->SetTexture("GROUND_BMP", 16, 1, nullptr);
}

// Runs even when an assertion stopped SetUp early, so the handle and both pointers may still be
// null here.
void SceneProperties::TearDown() {
  control_.reset();  // frees its scene objects, the root last
  EXPECT_EQ(TD3Visual::FDefOwner, nullptr);
  window_.reset();
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

}  // namespace properties_test
