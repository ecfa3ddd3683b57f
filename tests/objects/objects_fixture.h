// Scene objects on the process's retained-mode object, with a control whose
// graphics interfaces are filled by hand from a 64 x 64 render surface, a
// device and a viewport (the device window fills them the same way).
//
// Each case runs in a process of its own (ctest), and the process gets its
// own run directory (where the converter's private folder lives) and a PATH
// that holds only the system's folders and the tools' folder, so that
// "conv3ds" is the project's converter.
#pragma once

#include "vector_matchers.h"

#include <control/stereo_control.h>
#include <device/rm_window.h>
#include <scene/rm_scene.h>
#include <objects/d3_camera.h>
#include <objects/d3_visual.h>

#include <d3drm/d3drm.h>
#include <ddraw/ddraw.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace objects_test {

inline const std::filesystem::path kAssimpModels = "/usr/share/assimp/models";
inline bool HaveAssimpModels() { return std::filesystem::is_directory(kAssimpModels); }

// The fixtures folder of this program.
std::filesystem::path Fixture(const std::string& name);

// Writes a text .x file holding one mesh: an n x n grid of squares from
// (-1, -1) to (1, 1) in the z = 0 plane, facing -z, named `meshName`.
void WriteGrid(const std::filesystem::path& file, int cells, const std::string& meshName = "Grid");

// A plain root visual whose frame is a scene root, the default owner of the
// visuals made while it lives.
class ObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  IDirect3DRM3* rm3_ = nullptr;  // the process's, not held
  TD3Visual* root_ = nullptr;
  std::filesystem::path scratch_;
};

// The same with a control's device window (a 64 x 64 render surface) and a
// scene attached to it: the root visual adopts the scene's root frame as the
// control's does, the control's Graph is the window's, its camera stands at
// (0, 0, -10) looking along +z, and its visual list is linked to its model
// list. Frames are rendered by the window (I_Draw: a tick of motion, clear,
// render, update).
class SceneTest : public ObjectsTest {
 protected:
  static constexpr int kSize = 64;

  void SetUp() override;
  void TearDown() override;

  // Moves the scene one tick, clears and renders it.
  void RenderFrame();
  // Triangles the device drew in one RenderFrame.
  DWORD TrianglesOfOneFrame();
  // 0x00RRGGBB.
  std::uint32_t PixelAt(int x, int y);
  int CountDrawn(std::uint32_t background = 0);
  // The mean position of the drawn pixels, (-1, -1) when none.
  std::pair<double, double> CentreOfDrawn(std::uint32_t background = 0);
  void DumpPicture(const std::string& name);

  HWND hwnd_ = nullptr;
  std::unique_ptr<RMWindow> window_;
  std::unique_ptr<RMScene> scene_;
  IDirectDrawSurface4* target_ = nullptr;        // the window's, not held
  IDirect3DRMDevice3* device_ = nullptr;         // the window's, not held
  IDirect3DRMViewport2* viewport_ = nullptr;     // the window's, not held
  std::unique_ptr<TStereoControl> panel_;
  TD3Camera* camera_ = nullptr;  // the panel's
};

}  // namespace objects_test
