// A control with the default scene objects the property objects act on:
// a device window's 3D part (its Graph filled from a 64 x 64 render surface,
// device and viewport), a root visual with a frame of its own, the camera,
// the ambient and directional lights and the sky and ground panoramas, each
// made as the control's scene makes them. The control owns them and frees
// them with itself.
//
// Each case runs in a process of its own (ctest), with its own run
// directory and registry.
#pragma once

#include "vector_matchers.h"

#include <control/stereo_control.h>
#include <device/rm_window.h>
#include <objects/d3_camera.h>
#include <objects/d3_light.h>
#include <objects/d3_panorama.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline bool operator==(const D3DVECTOR& a, const D3DVECTOR& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
namespace properties_test {

class SceneProperties : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;

  void SetUp() override;
  void TearDown() override;

  IDirect3DRMFrame3* RootFrame() const { return control_->RootVisual->FFrame; }
  IDirect3DRMViewport2* Viewport() const { return control_->Graph.D3DRMViewport; }

  HWND hwnd_ = nullptr;
  std::unique_ptr<RMWindow> window_;
  std::unique_ptr<TStereoControl> control_;
};

}  // namespace properties_test
