// The fog, common-light and camera property objects: what they record, and
// what they apply to the scene objects of a control.
#include "scene_fixture.h"

#include <control/stereo_control.h>
#include <properties/d3_camera_prop.h>
#include <properties/d3_common_light.h>
#include <properties/d3_fog.h>
#include <properties/d3_vector.h>
#include <support/d3drm_bringup.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using properties_test::SceneProperties;

// Vectors built here are compared by the fixture header's operator==, which is exact; results that
// involve rounding need EXPECT_NEAR per component instead.
D3DVECTOR V(float x, float y, float z) { return D3DVECTOR{x, y, z}; }

// ---- TD3Vector --------------------------------------------------------------

struct Report {
  // Compared by address, so a matching report proves that the changed vector passed itself and not
  // a copy.
  TD3Vector* sender;
  CHANGEVECTOR what;
  bool operator==(const Report&) const = default;
};

TEST(D3Vector, EachWriterReportsThePartItChanged) {
  TD3Vector v(1, 2, 3);
  std::vector<Report> reports;
  v.OnChange = [&](TD3Vector* sender, CHANGEVECTOR what) { reports.push_back({sender, what}); };
  v.SetX(4);
  v.SetY(5);
  v.SetZ(6);
  EXPECT_EQ(V(v.x(), v.y(), v.z()), V(4, 5, 6));
  // Writing the whole vector gives one cvAll report, not one for each component, so the list ends
  // up with four entries for the four writes.
  v.SetVector(D3DVECTOR{7, 8, 9});
  EXPECT_EQ(v.Vector(), V(7, 8, 9));
  EXPECT_EQ(reports, (std::vector<Report>{{&v, cvX}, {&v, cvY}, {&v, cvZ}, {&v, cvAll}}));
  EXPECT_EQ(cvX, 1);
  EXPECT_EQ(cvAll, 4);
}

TEST(D3Vector, WithoutAListenerItOnlyStores) {
  TD3Vector v(0, 0, 0);
  v.SetY(-2.5f);
  EXPECT_EQ(v.y(), -2.5f);
}

// ---- TD3Fog ---------------------------------------------------------------------

struct FogParams {
  float start, end, density;
  bool operator==(const FogParams&) const = default;
};

// Reads the three fog values in one call. A failed read leaves them at zero, which matches none of
// the expectations below because those have a density of 1.
FogParams ParamsOf(IDirect3DRMFrame3* frame) {
  FogParams p{};
  frame->GetSceneFogParams(&p.start, &p.end, &p.density);
  return p;
}

TEST_F(SceneProperties, FogFrontKeepsTheBackDistance) {
  TD3Fog fog(control_.get());
  // The frame holds start, end and density together, so writing one distance has to pass on the
  // recorded other one. Here the end is 100, the default back distance, though nobody set it; the
  // later SetBack(50) must likewise keep the start at 10.
  fog.SetFront(10);
  EXPECT_EQ(ParamsOf(RootFrame()), (FogParams{10, 100, 1.0f}));
  fog.SetBack(50);
  EXPECT_EQ(ParamsOf(RootFrame()), (FogParams{10, 50, 1.0f}));
}

TEST_F(SceneProperties, FogSwitchAndColourReachTheRootFrame) {
  TD3Fog fog(control_.get());
  // Starts from another fog mode, so the linear mode found below can only have come from switching
  // the fog on.
  RootFrame()->SetSceneFogMode(D3DRMFOG_EXPONENTIAL);
  fog.SetEnabled(true);
  EXPECT_TRUE(RootFrame()->GetSceneFogEnable());
  EXPECT_EQ(RootFrame()->GetSceneFogMode(), D3DRMFOG_LINEAR);
  fog.SetColor(0x0000FF);  // red, as TColor holds it
  // TColor has red in its low byte, the frame's colour has it above green and blue: 0x0000FF
  // becomes 0xFF0000, with a full alpha byte on top.
  EXPECT_EQ(RootFrame()->GetSceneFogColor(), 0xFFFF0000u);
  fog.SetEnabled(false);
  EXPECT_FALSE(RootFrame()->GetSceneFogEnable());
}

// After the device was rebuilt the root may be another frame: Refresh gives
// it every recorded value.
TEST_F(SceneProperties, FogRefreshAppliesEveryRecordedValueToANewRoot) {
  TD3Fog fog(control_.get());
  fog.SetEnabled(true);
  fog.SetColor(0x00FF00);
  fog.SetBack(30);
  fog.SetFront(3);
  IDirect3DRMFrame3* fresh = nullptr;
  ASSERT_EQ(GetD3DRM3()->CreateFrame(nullptr, &fresh), S_OK);
  // The visual's reference to the old frame is given up before the pointer is replaced. The new
  // frame's only reference passes to the visual, so the test must not release it itself.
  control_->RootVisual->FFrame->Release();
  control_->RootVisual->FFrame = fresh;  // the visual adopts the reference
  fog.Refresh();
  EXPECT_TRUE(fresh->GetSceneFogEnable());
  EXPECT_EQ(fresh->GetSceneFogColor(), 0xFF00FF00u);
  EXPECT_EQ(ParamsOf(fresh), (FogParams{3, 30, 1.0f}));
}

// A host's own object, and a control without a scene: values are recorded
// and nothing is reached.
TEST(D3Fog, WithoutARootVisualItOnlyRecords) {
  TStereoControl control(nullptr);
  // Covers both ways of having no root: no control at all, and a control whose scene was never
  // made. The control is declared before the loop so that it outlives the fog object pointing to
  // it.
  for (TD3Fog* fog : {new TD3Fog(nullptr), new TD3Fog(&control)}) {
    EXPECT_FALSE(fog->Enabled());
    EXPECT_EQ(fog->Color(), 0x808080u);
    EXPECT_EQ(fog->Front(), 0);
    EXPECT_EQ(fog->Back(), 100);
    fog->SetEnabled(true);
    fog->SetFront(5);
    fog->Refresh();
    EXPECT_TRUE(fog->Enabled());
    EXPECT_EQ(fog->Front(), 5);
    delete fog;
  }
}

// ---- TD3CommonLight ---------------------------------------------------------

TEST_F(SceneProperties, ANewCommonLightSetsBothLights) {
  // Read before the common light is made, because its constructor already writes to the scene's
  // lights.
  const D3DVECTOR ambientDirection = control_->AmbientLight->FDirection;
  TD3CommonLight light(control_.get());
  EXPECT_EQ(control_->AmbientLight->FBaseColor, 0x808080u);
  EXPECT_EQ(control_->AmbientLight->FLight->GetColor(), 0xFF808080u);
  EXPECT_EQ(control_->DirectionalLight->FBaseColor, 0xC0C0C0u);
  EXPECT_EQ(control_->DirectionalLight->FLight->GetColor(), 0xFFC0C0C0u);
  // FDirection keeps the vector as it was given, while GetDirection reads it back at unit length:
  // (-1, -1, 1) has length sqrt(3), so each component comes back as about 0.577 in size.
  EXPECT_EQ(control_->DirectionalLight->FDirection, V(-1, -1, 1));
  const D3DVECTOR along = control_->DirectionalLight->GetDirection();  // the frame's, made unit length
  const float third = 1 / std::sqrt(3.0f);
  EXPECT_NEAR(along.x, -third, 1e-5);
  EXPECT_NEAR(along.y, -third, 1e-5);
  EXPECT_NEAR(along.z, third, 1e-5);
  EXPECT_EQ(control_->AmbientLight->FDirection, ambientDirection);  // the ambient light has no direction to set
}

TEST_F(SceneProperties, CommonLightDirectionReachesTheLightOnlyThroughItsWriter) {
  TD3CommonLight light(control_.get());
  // Unlike the camera's vectors, this one does not pass on a component write: the light object's
  // own vector changes, but the scene light keeps (-1, -1, 1) until SetDirection is called.
  light.Direction()->SetX(5);  // not connected
  EXPECT_EQ(control_->DirectionalLight->FDirection, V(-1, -1, 1));
  TD3Vector down(0, -1, 0.5f);
  light.SetDirection(&down);
  EXPECT_EQ(light.Direction()->Vector(), V(0, -1, 0.5f));
  EXPECT_EQ(control_->DirectionalLight->FDirection, V(0, -1, 0.5f));
  // A null vector is ignored and the last direction stays.
  light.SetDirection(nullptr);
  EXPECT_EQ(control_->DirectionalLight->FDirection, V(0, -1, 0.5f));
  light.SetAmbient(0x101010);
  light.SetDirectional(0x202020);
  EXPECT_EQ(control_->AmbientLight->FBaseColor, 0x101010u);
  EXPECT_EQ(control_->DirectionalLight->FBaseColor, 0x202020u);
}

TEST_F(SceneProperties, AssigningAHostsLightAppliesIt) {
  TD3CommonLight own(control_.get());
  TD3CommonLight hostLight(nullptr);  // settings only
  hostLight.SetAmbient(0x111111);
  hostLight.SetDirectional(0x222222);
  TD3Vector along(1, 0, 0);
  hostLight.SetDirection(&along);
  // The host's object has no control, so its setters reached no light. Assign copies its values
  // into the control's own object, which then applies them to both scene lights.
  own.Assign(&hostLight);
  EXPECT_EQ(own.Ambient(), 0x111111u);
  EXPECT_EQ(control_->AmbientLight->FBaseColor, 0x111111u);
  EXPECT_EQ(control_->DirectionalLight->FBaseColor, 0x222222u);
  EXPECT_EQ(control_->DirectionalLight->FDirection, V(1, 0, 0));

  TStereoControl bare(nullptr);  // no light object of its own: nothing to copy into
  // The host's object is not adopted in place of the missing one, so Light() stays null.
  bare.SetLight(&hostLight);
  EXPECT_EQ(bare.Light(), nullptr);
}

// ---- TD3CameraProp ----------------------------------------------------------

TEST(D3CameraProp, Defaults) {
  TD3CameraProp camera(nullptr);
  EXPECT_EQ(camera.Position()->Vector(), V(0, 0, -10));
  EXPECT_EQ(camera.Direction()->Vector(), V(0, 0, 1));
  EXPECT_EQ(camera.Up()->Vector(), V(0, 1, 0));
  EXPECT_EQ(camera.Rotation()->Vector(), V(0, 0, 0));
  EXPECT_EQ(camera.Velocity()->Vector(), V(0, 0, 0));
  EXPECT_EQ(camera.Lens(), 0);
  EXPECT_EQ(camera.Front(), 0);
  EXPECT_EQ(camera.Back(), 0);
  EXPECT_FALSE(camera.GetShowSky());
  EXPECT_FALSE(camera.GetShowGround());
  EXPECT_FALSE(camera.GetDetailEnabled());
  EXPECT_EQ(camera.GetDetailLevels(), nullptr);
}

TEST_F(SceneProperties, OneComponentMovesTheCameraByTheWholeVector) {
  TD3CameraProp camera(control_.get());
  TD3Camera& scene = *control_->D3Camera;
  EXPECT_EQ(scene.GetPosition(), V(0, 0, 0));  // making the object applies nothing
  camera.Position()->SetX(2);
  // The scene camera stood at the origin, yet z becomes -10: a write to one component sends the
  // whole recorded vector, including defaults that had not been applied before.
  EXPECT_EQ(scene.GetPosition(), V(2, 0, -10));
  camera.Up()->SetZ(1);
  // The up vector is stored as written, neither scaled to unit length nor turned to stand square
  // to the direction.
  EXPECT_EQ(scene.FUp, V(0, 1, 1));
  camera.Rotation()->SetY(0.5f);
  camera.Velocity()->SetX(3);
  camera.Direction()->SetY(2);
  EXPECT_EQ(scene.FRotation, V(0, 0.5f, 0));
  EXPECT_EQ(scene.FVelocity, V(3, 0, 0));
  EXPECT_EQ(scene.FDirection, V(0, 2, 1));
}

TEST_F(SceneProperties, VectorWritersCopyAndMoveTheCamera) {
  TD3CameraProp camera(control_.get());
  TD3Vector there(1, 2, 3);
  camera.SetPosition(&there);
  EXPECT_EQ(camera.Position()->Vector(), V(1, 2, 3));
  EXPECT_EQ(control_->D3Camera->GetPosition(), V(1, 2, 3));
  there.SetX(9);  // a copy was taken
  EXPECT_EQ(camera.Position()->x(), 1);
  // Source and destination are the same object here, so the copy must not disturb the values
  // before reading them.
  camera.SetPosition(camera.Position());  // its own vector
  EXPECT_EQ(control_->D3Camera->GetPosition(), V(1, 2, 3));
  // Null is accepted and leaves the velocity at its default of zero.
  camera.SetVelocity(nullptr);
  EXPECT_EQ(control_->D3Camera->FVelocity, V(0, 0, 0));
}

TEST_F(SceneProperties, LensAndPlanesReachTheViewport) {
  TD3CameraProp camera(control_.get());
  camera.SetLens(60);
  camera.SetFront(0.5f);
  camera.SetBack(200);
  EXPECT_EQ(camera.Back(), 200);
  EXPECT_EQ(control_->D3Camera->FLens, 60);
  EXPECT_EQ(Viewport()->GetFront(), 0.5f);
  EXPECT_EQ(Viewport()->GetBack(), 200);
  // The lens is scaled, its arc tangent taken and the result halved: 60 gives about 0.5236, then
  // 0.4824, and a field of about 0.2412.
  EXPECT_NEAR(Viewport()->GetField(), std::atan(60 * 0.0087272219507) * 0.5, 1e-6);

  Viewport()->SetBack(5);  // as a rebuilt device would start
  // Refresh writes from the recorded settings and does not read the viewport, so 200 replaces the
  // 5 put there directly.
  camera.Refresh();
  EXPECT_EQ(Viewport()->GetBack(), 200);
}

TEST_F(SceneProperties, SkyAndGroundSwitchesShowAndHideThePanoramas) {
  TD3CameraProp camera(control_.get());
  camera.SetShowSky(true);
  EXPECT_TRUE(control_->Sky->FVisible);
  // Each switch acts on its own panorama, so showing the sky must leave the ground hidden, and
  // hiding the sky later must leave the ground showing.
  EXPECT_FALSE(control_->Ground->FVisible);
  camera.SetShowGround(true);
  camera.SetShowSky(false);
  EXPECT_FALSE(control_->Sky->FVisible);
  EXPECT_TRUE(control_->Ground->FVisible);
  EXPECT_TRUE(camera.GetShowGround());
}

TEST_F(SceneProperties, DetailSwitchAndTableAreTheCamerasOwn) {
  TD3CameraProp camera(control_.get());
  camera.SetDetailEnabled(true);
  EXPECT_TRUE(control_->D3Camera->FDetailEnabled);
  control_->D3Camera->FDetailEnabled = false;  // switched off at the camera itself
  // The switch is read from the scene camera at each call. A copy kept in the property object
  // would still say true here.
  EXPECT_FALSE(camera.GetDetailEnabled());
  ASSERT_NE(control_->D3Camera->FLODs, nullptr);
  EXPECT_EQ(camera.GetDetailLevels(), control_->D3Camera->FLODs);
}

TEST(D3CameraProp, WithoutASceneCameraItOnlyRecords) {
  TStereoControl control(nullptr);
  TD3CameraProp camera(&control);
  camera.Position()->SetX(2);
  camera.SetLens(40);
  // The sky switch is recorded even though there is no panorama to show, so it reads back as true.
  camera.SetShowSky(true);
  camera.Refresh();
  EXPECT_EQ(camera.Position()->x(), 2);
  EXPECT_EQ(camera.Lens(), 40);
  EXPECT_TRUE(camera.GetShowSky());
  camera.SetDetailEnabled(true);
  // Detail differs from the settings above: it lives in the scene camera alone, so without one the
  // write is dropped and the switch reads as off.
  EXPECT_FALSE(camera.GetDetailEnabled());
  EXPECT_EQ(camera.GetDetailLevels(), nullptr);
}

}  // namespace
