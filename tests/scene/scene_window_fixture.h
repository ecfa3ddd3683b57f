// A control's window on a fresh 640 x 480 x 32 screen with a device window
// (200 x 150 render surface) and a retained-mode scene attached to it; and
// helpers to fill the scene and read the rendered picture.
#pragma once

#include "popup_window.h"

#include <device/rm_window.h>
#include <scene/rm_scene.h>
#include <support/d3drm_bringup.h>

#include <d3d/offered_formats.h>
#include <ddraw/display_adapter.h>
#include <win32/debug.h>
#include <win32/message_box.h>
#include <win32/screen.h>
#include <win32/window.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace scene_test {

class SceneWindowTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 150;

  void SetUp() override {
    ASSERT_TRUE(win32::ResetScreen(win32::ScreenMode{640, 480, 32, 400, 300}));
    ddraw::UseAdapterCapabilitiesFromSettings();
    d3d::UseOfferedFormatsFromSettings();
    InitD3D();
    hwnd_ = duopanel::test::NewPopupWindow("SceneWindowTestControl", "control", 20, 30, kWidth, kHeight);
    ASSERT_NE(hwnd_, nullptr);
    win32::ClearDebugOutput();
    win32::ClearRecordedMessageBoxes();
  }

  void TearDown() override {
    DeleteWindowAndScene();
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    win32::ClearDebugOutput();
    win32::ClearRecordedMessageBoxes();
  }

  // A window of `height` rows (the fixture's width) with the scene
  // attached; the scene's root is the test's to fill.
  void MakeWindowAndScene(int height = kHeight, int width = kWidth) {
    window_ = std::make_unique<RMWindow>(hwnd_, width, height, kRMWindow3D, 2, 0);
    ASSERT_TRUE(window_->isValid()) << win32::DebugOutputText();
    scene_.reset(static_cast<RMScene*>(CreateScene()));
    ASSERT_NE(scene_, nullptr);
    SceneInfo info{};
    scene_->I_GetSceneInfo(info);
    root_ = info.root;  // adopted: the scene does not release it
    ASSERT_NE(root_, nullptr);
    ASSERT_EQ(window_->I_AttachScene(scene_.get()), 0);
    root_->SetSceneBackground(kBackground);
  }

  void DeleteWindowAndScene() {
    window_.reset();
    scene_.reset();
    if (root_ != nullptr) root_->Release();
    root_ = nullptr;
  }

  // A frame under the root at `position` showing `visual` (the root holds it).
  IDirect3DRMFrame3* Place(IUnknown* visual, D3DVECTOR position, IDirect3DRMFrame3* parent = nullptr) {
    IDirect3DRMFrame3* frame = nullptr;
    EXPECT_EQ(GetD3DRM3()->CreateFrame(parent != nullptr ? parent : root_, &frame), D3DRM_OK);
    frame->SetPosition(nullptr, position.x, position.y, position.z);
    if (visual != nullptr) frame->AddVisual(visual);
    frame->Release();
    return frame;
  }

  // A square from (-s, -s) to (s, s) in its frame's z = 0 plane, facing the
  // camera, in one colour.
  static IDirect3DRMMeshBuilder3* NewSquare(float s, D3DCOLOR color) {
    D3DVECTOR corners[4] = {{-s, -s, 0}, {-s, s, 0}, {s, s, 0}, {s, -s, 0}};
    DWORD faces[] = {4, 0, 1, 2, 3, 0};
    IDirect3DRMMeshBuilder3* square = nullptr;
    EXPECT_EQ(GetD3DRM3()->CreateMeshBuilder(&square), D3DRM_OK);
    EXPECT_EQ(square->AddFaces(4, corners, 0, nullptr, faces, nullptr), D3DRM_OK);
    square->SetColor(color);
    return square;
  }

  // An unlit view of the scene: full ambient light, so colours show as set.
  void LightFully() {
    IDirect3DRMLight* ambient = nullptr;
    ASSERT_EQ(GetD3DRM3()->CreateLightRGB(D3DRMLIGHT_AMBIENT, 1, 1, 1, &ambient), D3DRM_OK);
    root_->AddLight(ambient);
    ambient->Release();
  }

  // 0x00RRGGBB of the render surface.
  std::uint32_t PixelAt(int x, int y) const { return PixelOf(window_->GetRender(), x, y); }

  static std::uint32_t PixelOf(IDirectDrawSurface4* surface, int x, int y) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    EXPECT_EQ(surface->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    std::uint32_t value = 0;
    std::memcpy(&value, static_cast<const BYTE*>(d.lpSurface) + y * d.lPitch + x * 4, 4);
    surface->Unlock(nullptr);
    return value & 0xFFFFFF;
  }

  // Every pixel of one row.
  std::vector<std::uint32_t> Row(int y) const {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    EXPECT_EQ(window_->GetRender()->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    std::vector<std::uint32_t> row(d.dwWidth);
    std::memcpy(row.data(), static_cast<const BYTE*>(d.lpSurface) + y * d.lPitch, row.size() * 4);
    window_->GetRender()->Unlock(nullptr);
    for (std::uint32_t& pixel : row) pixel &= 0xFFFFFF;
    return row;
  }

  static int Brightness(std::uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); }

  static constexpr D3DCOLOR kBackground = 0xFF102030;
  static constexpr std::uint32_t kBackgroundPixel = 0x102030;

  HWND hwnd_ = nullptr;
  std::unique_ptr<RMWindow> window_;
  std::unique_ptr<RMScene> scene_;
  IDirect3DRMFrame3* root_ = nullptr;
};

}  // namespace scene_test
