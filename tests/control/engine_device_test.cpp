// The engine object's device-bound settings on a real device: an enabled
// engine gives the control's window its 3D part, and fill, dither and
// texture filtering reach the retained-mode device in the control's Graph.
#include "control_fixture.h"

#include <d3d/offered_formats.h>
#include <device/rm_window.h>

#include <d3drm/d3drm.h>

namespace control_test {
namespace {

using EngineDevice = ControlTest;

TEST_F(EngineDevice, ADisabledEngineHasTheWindowsTwoDimensionalInterfacesOnly) {
  auto control = LoadedControl();
  EXPECT_NE(control->Graph.DD2, nullptr);
  EXPECT_NE(control->Graph.Primary, nullptr);
  EXPECT_EQ(control->Graph.D3DRMDevice, nullptr);
  control->D3()->SetDither(true);
  EXPECT_FALSE(control->D3()->GetDither());
}

TEST_F(EngineDevice, AnEnabledWindowHasItsDeviceAndItsImmediateModeInterfaces) {
  auto control = LoadedControl();
  control->D3()->SetEnabled(true);
  control->D3()->SetDriver(drSoft);
  ASSERT_NE(control->D3Window, nullptr);
  const GraphInfo& graph = control->Graph;
  EXPECT_NE(graph.D3DRMDevice, nullptr);
  EXPECT_NE(graph.D3DRMViewport, nullptr);
  EXPECT_NE(graph.Render, nullptr);
  // Triangle arrays and surfaces draw through these.
  EXPECT_NE(graph.D3D, nullptr);
  EXPECT_NE(graph.D3DDevice, nullptr);
  EXPECT_NE(graph.Viewport, nullptr);
}

struct FillQuality {
  int fill;
  D3DRMRENDERQUALITY quality;
};

TEST_F(EngineDevice, FillGivesTheDeviceItsRenderQuality) {
  auto control = LoadedControl();
  control->D3()->SetEnabled(true);
  control->D3()->SetDriver(drSoft);
  IDirect3DRMDevice3* device = control->Graph.D3DRMDevice;
  ASSERT_NE(device, nullptr);
  for (const FillQuality& c : {FillQuality{flPoint, 0x00}, FillQuality{flWireFrame, 0x40},
                               FillQuality{flFlat, 0x88}, FillQuality{flShaded, 0x89}, FillQuality{7, 0x89}}) {
    control->D3()->SetFill(static_cast<FILL>(c.fill));
    EXPECT_EQ(device->GetQuality(), c.quality) << "fill " << c.fill;
  }
}

TEST_F(EngineDevice, DitherAndTextureFilteringAreTheDevicesAndReadBack) {
  auto control = LoadedControl();
  TD3Engine& engine = *control->D3();
  engine.SetEnabled(true);
  engine.SetDriver(drSoft);
  IDirect3DRMDevice3* device = control->Graph.D3DRMDevice;
  ASSERT_NE(device, nullptr);
  engine.SetDither(true);
  EXPECT_TRUE(device->GetDither());
  EXPECT_TRUE(engine.GetDither());
  device->SetDither(FALSE);  // the device is what counts
  EXPECT_FALSE(engine.GetDither());

  engine.SetTextureFiltering(D3DRMTEXTURE_LINEARMIPLINEAR);
  EXPECT_EQ(device->GetTextureQuality(), D3DRMTEXTURE_LINEARMIPLINEAR);
  device->SetTextureQuality(D3DRMTEXTURE_LINEAR);
  EXPECT_EQ(engine.GetTextureFiltering(), D3DRMTEXTURE_LINEAR);
}

// A driver change makes a new device; the fill reaches it when the host
// refreshes the engine, and a copy of the engine's settings carries the
// device's dither and filtering over.
TEST_F(EngineDevice, ANewDeviceGetsTheFillOnRefresh) {
  auto control = LoadedControl();
  TD3Engine& engine = *control->D3();
  engine.SetEnabled(true);
  engine.SetDriver(drSoft);
  engine.SetFill(flWireFrame);
  engine.SetDriver(drHard);
  IDirect3DRMDevice3* device = control->Graph.D3DRMDevice;
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(engine.Fill(), flWireFrame);
  engine.Refresh();
  EXPECT_EQ(control->Graph.D3DRMDevice->GetQuality(), 0x40u);
}

TEST_F(EngineDevice, SetD3CopiesAnotherEnginesDeviceSettings) {
  auto control = LoadedControl();
  TD3Engine& engine = *control->D3();
  engine.SetEnabled(true);
  engine.SetDriver(drSoft);
  auto other = LoadedControl();
  other->D3()->SetEnabled(true);
  other->D3()->SetDriver(drSoft);
  other->D3()->SetFill(flFlat);
  other->D3()->SetDither(true);
  other->D3()->SetTextureFiltering(D3DRMTEXTURE_MIPNEAREST);
  control->SetD3(other->D3());
  IDirect3DRMDevice3* device = control->Graph.D3DRMDevice;
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->GetQuality(), 0x88u);
  EXPECT_TRUE(device->GetDither());
  EXPECT_EQ(device->GetTextureQuality(), D3DRMTEXTURE_MIPNEAREST);
}

// A window that cannot be made (no z-buffer on offer) leaves Graph empty,
// not pointing into the window that went.
TEST_F(EngineDevice, GraphIsEmptiedWhenNoWindowCanBeMade) {
  auto control = LoadedControl();
  control->D3()->SetEnabled(true);
  control->D3()->SetDriver(drSoft);
  ASSERT_NE(control->Graph.D3DRMDevice, nullptr);
  d3d::OfferedFormats noZBuffers = d3d::DefaultOfferedFormats();
  noZBuffers.hal.zBuffers.clear();
  noZBuffers.rgb.zBuffers.clear();
  d3d::OverrideOfferedFormats(noZBuffers);
  control->D3()->SetDriver(drHard);
  d3d::UseOfferedFormatsFromSettings();
  ASSERT_EQ(control->D3Window, nullptr);
  EXPECT_EQ(control->Graph.D3DRMDevice, nullptr);
  EXPECT_EQ(control->Graph.Primary, nullptr);
  control->D3()->SetFill(flShaded);  // no device: recorded only
  EXPECT_EQ(control->D3()->Fill(), flShaded);
  control->D3()->SetDither(true);
  EXPECT_FALSE(control->D3()->GetDither());
}

}  // namespace
}  // namespace control_test
