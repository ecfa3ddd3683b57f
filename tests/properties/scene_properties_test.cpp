// The fog, common-light and camera property objects: what they record, and
// what they apply to the scene a control has. Fog goes to a real root
// frame; the lights, camera and panoramas are stand-ins that record what
// they are given (tests of the control's own default scene use the real
// ones).
#include "scene_fakes.h"

#include <com_ref.h>
#include <control/stereo_control.h>
#include <properties/d3_camera_prop.h>
#include <properties/d3_common_light.h>
#include <properties/d3_fog.h>
#include <properties/d3_vector.h>

#include <d3drm/d3drm.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using duopanel::test::Ref;
using properties_test::FakeCamera;
using properties_test::FakeVisual;
using properties_test::Vec;

// ---- TD3Vector --------------------------------------------------------------

struct Report {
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
  EXPECT_EQ((Vec{v.x(), v.y(), v.z()}), (Vec{4, 5, 6}));
  v.SetVector(D3DVECTOR{7, 8, 9});
  EXPECT_EQ(properties_test::Of(v.Vector()), (Vec{7, 8, 9}));
  EXPECT_EQ(reports, (std::vector<Report>{{&v, cvX}, {&v, cvY}, {&v, cvZ}, {&v, cvAll}}));
  EXPECT_EQ(cvX, 1);
  EXPECT_EQ(cvAll, 4);
}

TEST(D3Vector, WithoutAListenerItOnlyStores) {
  TD3Vector v(0, 0, 0);
  v.SetY(-2.5f);
  EXPECT_EQ(v.y(), -2.5f);
}

// ---- A control with a scene of stand-ins ------------------------------------

class SceneProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Direct3DRMCreate(rm_.out()), S_OK);
    ASSERT_EQ(rm_->QueryInterface(IID_IDirect3DRM3, rm3_.outVoid()), S_OK);
    ASSERT_EQ(rm3_->CreateFrame(nullptr, root_.out()), S_OK);
    control_.SceneTargets = TD3SceneTargets{root_.get(), &camera_, &ambient_, &directional_, &sky_, &ground_};
  }
  void TearDown() override { control_.SceneTargets = {}; }

  Ref<IDirect3DRM> rm_;
  Ref<IDirect3DRM3> rm3_;
  Ref<IDirect3DRMFrame3> root_;
  FakeCamera camera_;
  FakeVisual ambient_, directional_, sky_, ground_;
  TStereoControl control_{nullptr};
};

// ---- TD3Fog ---------------------------------------------------------------------

struct FogParams {
  float start, end, density;
  bool operator==(const FogParams&) const = default;
};

FogParams ParamsOf(IDirect3DRMFrame3* frame) {
  FogParams p{};
  frame->GetSceneFogParams(&p.start, &p.end, &p.density);
  return p;
}

TEST_F(SceneProperties, FogFrontKeepsTheBackDistance) {
  TD3Fog fog(&control_);
  fog.SetFront(10);
  EXPECT_EQ(ParamsOf(root_.get()), (FogParams{10, 100, 1.0f}));
  fog.SetBack(50);
  EXPECT_EQ(ParamsOf(root_.get()), (FogParams{10, 50, 1.0f}));
}

TEST_F(SceneProperties, FogSwitchAndColourReachTheRootFrame) {
  TD3Fog fog(&control_);
  root_->SetSceneFogMode(D3DRMFOG_EXPONENTIAL);
  fog.SetEnabled(true);
  EXPECT_TRUE(root_->GetSceneFogEnable());
  EXPECT_EQ(root_->GetSceneFogMode(), D3DRMFOG_LINEAR);
  fog.SetColor(0x0000FF);  // red, as TColor holds it
  EXPECT_EQ(root_->GetSceneFogColor(), 0xFFFF0000u);
  fog.SetEnabled(false);
  EXPECT_FALSE(root_->GetSceneFogEnable());
}

TEST_F(SceneProperties, FogRefreshAppliesEveryRecordedValueToANewFrame) {
  TD3Fog fog(&control_);
  fog.SetEnabled(true);
  fog.SetColor(0x00FF00);
  fog.SetBack(30);
  fog.SetFront(3);
  Ref<IDirect3DRMFrame3> fresh;
  ASSERT_EQ(rm3_->CreateFrame(nullptr, fresh.out()), S_OK);
  control_.SceneTargets.RootFrame = fresh.get();
  fog.Refresh();
  EXPECT_TRUE(fresh->GetSceneFogEnable());
  EXPECT_EQ(fresh->GetSceneFogColor(), 0xFF00FF00u);
  EXPECT_EQ(ParamsOf(fresh.get()), (FogParams{3, 30, 1.0f}));
}

// A host's own object, and a control without a scene: values are recorded
// and nothing is reached.
TEST(D3Fog, WithoutARootFrameItOnlyRecords) {
  TStereoControl control(nullptr);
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
  TD3CommonLight light(&control_);
  EXPECT_EQ(ambient_.color, 0x808080u);
  EXPECT_EQ(directional_.color, 0xC0C0C0u);
  EXPECT_EQ(directional_.directions, (std::vector<Vec>{{-1, -1, 1}}));
  EXPECT_TRUE(ambient_.directions.empty());
}

TEST_F(SceneProperties, CommonLightDirectionReachesTheLightOnlyThroughItsWriter) {
  TD3CommonLight light(&control_);
  light.Direction()->SetX(5);  // not connected
  EXPECT_EQ(directional_.directions.size(), 1u);
  TD3Vector down(0, -1, 0);
  light.SetDirection(&down);
  EXPECT_EQ(properties_test::Of(light.Direction()->Vector()), (Vec{0, -1, 0}));
  EXPECT_EQ(directional_.directions.back(), (Vec{0, -1, 0}));
  light.SetDirection(nullptr);
  EXPECT_EQ(directional_.directions.size(), 2u);
  light.SetAmbient(0x101010);
  light.SetDirectional(0x202020);
  EXPECT_EQ(ambient_.color, 0x101010u);
  EXPECT_EQ(directional_.color, 0x202020u);
}

TEST_F(SceneProperties, AssigningAHostsLightAppliesItAndAControlWithoutOneIgnoresIt) {
  // The control's own objects are made with its scene; a host's objects
  // carry settings only.
  auto* own = new TD3CommonLight(&control_);
  TD3CommonLight hostLight(nullptr);
  hostLight.SetAmbient(0x111111);
  hostLight.SetDirectional(0x222222);
  TD3Vector along(1, 0, 0);
  hostLight.SetDirection(&along);
  TD3Fog hostFog(nullptr);
  hostFog.SetEnabled(true);
  hostFog.SetFront(2);
  hostFog.SetBack(20);

  TStereoControl bare(nullptr);
  bare.SetLight(&hostLight);  // no object of its own: nothing to copy into
  bare.SetFog(&hostFog);
  EXPECT_EQ(bare.Light(), nullptr);

  own->Assign(&hostLight);
  EXPECT_EQ(own->Ambient(), 0x111111u);
  EXPECT_EQ(directional_.color, 0x222222u);
  EXPECT_EQ(directional_.directions.back(), (Vec{1, 0, 0}));
  delete own;
}

// ---- TD3CameraProp ----------------------------------------------------------

TEST(D3CameraProp, Defaults) {
  TD3CameraProp camera(nullptr);
  EXPECT_EQ(properties_test::Of(camera.Position()->Vector()), (Vec{0, 0, -10}));
  EXPECT_EQ(properties_test::Of(camera.Direction()->Vector()), (Vec{0, 0, 1}));
  EXPECT_EQ(properties_test::Of(camera.Up()->Vector()), (Vec{0, 1, 0}));
  EXPECT_EQ(properties_test::Of(camera.Rotation()->Vector()), (Vec{0, 0, 0}));
  EXPECT_EQ(properties_test::Of(camera.Velocity()->Vector()), (Vec{0, 0, 0}));
  EXPECT_EQ(camera.Lens(), 0);
  EXPECT_EQ(camera.Front(), 0);
  EXPECT_EQ(camera.Back(), 0);
  EXPECT_FALSE(camera.GetShowSky());
  EXPECT_FALSE(camera.GetShowGround());
  EXPECT_FALSE(camera.GetDetailEnabled());
  EXPECT_EQ(camera.GetDetailLevels(), nullptr);
}

TEST_F(SceneProperties, OneComponentMovesTheCameraByTheWholeVector) {
  TD3CameraProp camera(&control_);
  EXPECT_TRUE(camera_.positions.empty());  // making the object applies nothing
  camera.Position()->SetX(2);
  EXPECT_EQ(camera_.positions, (std::vector<Vec>{{2, 0, -10}}));
  camera.Up()->SetZ(1);
  EXPECT_EQ(camera_.ups, (std::vector<Vec>{{0, 1, 1}}));
  camera.Rotation()->SetY(0.5f);
  camera.Velocity()->SetX(3);
  camera.Direction()->SetY(2);
  EXPECT_EQ(camera_.rotations, (std::vector<Vec>{{0, 0.5f, 0}}));
  EXPECT_EQ(camera_.velocities, (std::vector<Vec>{{3, 0, 0}}));
  EXPECT_EQ(camera_.directions, (std::vector<Vec>{{0, 2, 1}}));
}

TEST_F(SceneProperties, AVectorWriterReachesTheCameraTwiceWithOneValue) {
  TD3CameraProp camera(&control_);
  TD3Vector there(1, 2, 3);
  camera.SetPosition(&there);
  EXPECT_EQ(camera_.positions, (std::vector<Vec>{{1, 2, 3}, {1, 2, 3}}));
  camera.SetPosition(camera.Position());  // its own vector
  EXPECT_EQ(camera_.positions.size(), 4u);
  EXPECT_EQ(camera_.positions.back(), (Vec{1, 2, 3}));
  camera.SetVelocity(nullptr);
  EXPECT_TRUE(camera_.velocities.empty());
}

TEST_F(SceneProperties, CameraLensPlanesPanoramasAndRefresh) {
  TD3CameraProp camera(&control_);
  camera.SetLens(60);
  camera.SetFront(0.5f);
  camera.SetBack(200);
  EXPECT_EQ(camera_.lens, 60);
  EXPECT_EQ(camera_.front, 0.5f);
  EXPECT_EQ(camera_.back, 200);
  EXPECT_EQ(camera.Back(), 200);
  camera.SetShowSky(true);
  camera.SetShowGround(false);
  EXPECT_EQ(sky_.visible, true);
  EXPECT_EQ(ground_.visible, false);
  EXPECT_TRUE(camera.GetShowSky());
  camera.Refresh();
  EXPECT_EQ(camera_.refreshes, 1);
}

TEST_F(SceneProperties, DetailSwitchAndTableAreTheCamerasOwn) {
  TD3CameraProp camera(&control_);
  camera.SetDetailEnabled(true);
  EXPECT_TRUE(camera_.detail);
  camera_.detail = false;  // the camera switched it off itself
  EXPECT_FALSE(camera.GetDetailEnabled());
  auto* table = reinterpret_cast<TD3LODs*>(&camera_);  // any address stands for the table
  camera_.levels = table;
  EXPECT_EQ(camera.GetDetailLevels(), table);

  control_.SceneTargets.Camera = nullptr;
  camera.SetDetailEnabled(true);
  EXPECT_FALSE(camera.GetDetailEnabled());
  EXPECT_EQ(camera.GetDetailLevels(), nullptr);
}

TEST_F(SceneProperties, WithoutSceneObjectsTheCameraPropertyOnlyRecords) {
  control_.SceneTargets = {};
  TD3CameraProp camera(&control_);
  camera.Position()->SetX(2);
  camera.SetLens(40);
  camera.SetShowSky(true);
  camera.Refresh();
  EXPECT_EQ(camera.Position()->x(), 2);
  EXPECT_EQ(camera.Lens(), 40);
  EXPECT_TRUE(camera.GetShowSky());
  EXPECT_TRUE(camera_.positions.empty());
  EXPECT_FALSE(sky_.visible.has_value());
}

}  // namespace
