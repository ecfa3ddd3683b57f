// Scene objects in rendered pictures: a model where its visual is placed,
// moved, turned and scaled, and gone when the visual is; levels of detail
// switching as the camera moves; progressive meshes at two details; the sky
// and ground domes around the camera; lights.
#include "objects_fixture.h"

#include <objects/d3_light.h>
#include <objects/d3_panorama.h>
#include <objects/d3_xmodel.h>

#include <cmath>
#include <set>

namespace {

using objects_test::SceneTest;

class RenderTest : public SceneTest {
 protected:
  // A 2 x 2 square of `cells` x `cells` squares facing the camera.
  TD3XModel* Grid(int cells) {
    const auto file = scratch_ / ("grid" + std::to_string(cells) + ".x");
    objects_test::WriteGrid(file, cells);
    auto* model = new TD3XModel(file.string(), D3DRMLOAD_FIRST, nullptr, nullptr);
    // The model goes into the control's list, which outlives the visuals: TearDown deletes those
    // first.
    panel_->Models.Add(model);
    return model;
  }
  // The visual is drawn without a call to SetVisible, so tests that want it hidden have to say so.
  // Its slot in the list follows the order of the calls, which matters for later deletes by
  // number.
  TD3Visual* Show(TD3Model* model, D3DVECTOR position = {0, 0, 0}) {
    auto* visual = new TD3Visual(model);
    visual->SetPosition(position);
    panel_->Visuals.Add(visual);
    return visual;
  }
  // An ambient light of `color` in the scene.
  void Ambient(TColor color) { panel_->Visuals.Add(new TD3Light(ltAmbient, color, nullptr)); }
  // Sum of the three channels, from 0 for black to 765 for white.
  static int Brightness(std::uint32_t c) { return (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF); }
};

TEST_F(RenderTest, AModelIsDrawnWhereItsVisualIsPlacedMovedTurnedAndScaled) {
  Ambient(clWhite);
  TD3Visual* visual = Show(Grid(1));
  visual->SetColor(0x00FF00);
  RenderFrame();
  // The size and centre of the untouched square are the measure for every later step.
  const int square = CountDrawn();
  const auto [x0, y0] = CentreOfDrawn();
  EXPECT_GT(square, 100);
  EXPECT_NEAR(x0, 31.5, 1);
  EXPECT_NEAR(y0, 31.5, 1);
  EXPECT_EQ(PixelAt(32, 32), 0x00FF00u);

  visual->SetPosition({2, 0, 0});
  RenderFrame();
  const auto [x1, y1] = CentreOfDrawn();
  // The half angle of view is 50 x 0.00872722, about 0.436 radians, whose cotangent is about
  // 2.144. Two units at a distance of 10 on a half width of 32 pixels give 2 x 2.144 x 32 / 10,
  // about 13.7 pixels.
  EXPECT_NEAR(x1 - x0, 2 / std::tan(std::atan(50 * 0.0087272219507)) * 32 / 10, 1.5) << "two units right at 10";
  EXPECT_NEAR(y1, y0, 0.5);
  EXPECT_NEAR(CountDrawn(), square, square * 0.1) << "pixel edges round either way";

  visual->SetPosition({0, 0, 0});
  visual->SetScale({2, 2, 2});
  RenderFrame();
  // Twice the width and twice the height make four times the area.
  EXPECT_NEAR(CountDrawn(), 4 * square, square * 0.4);

  visual->SetScale({1, 1, 1});
  visual->SetRotation({0, 1.2f, 0});  // one tick of the scene turns it 1.2 radians
  RenderFrame();
  // The rotation is a speed that would go on turning the square with each frame, so it is stopped
  // after the one tick. Seen at 1.2 radians the square keeps cos 1.2, about 0.36, of its width.
  visual->SetRotation({0, 0, 0});
  EXPECT_NEAR(CountDrawn(), square * std::cos(1.2), square * 0.15);
  DumpPicture("turned");

  panel_->Visuals.Delete(1);  // slot 0 is the light
  RenderFrame();
  EXPECT_EQ(CountDrawn(), 0);
}

TEST_F(RenderTest, DetailLevelsSwitchAsTheCameraPassesTheThresholds) {
  Ambient(clWhite);
  auto* model = new TD3XModel("", D3DRMLOAD_FIRST, nullptr, nullptr);
  panel_->Models.Add(model);
  for (int cells : {1, 2, 4}) {
    const auto file = scratch_ / ("level" + std::to_string(cells) + ".x");
    objects_test::WriteGrid(file, cells);
    model->AddDetailLevel(file.string(), D3DRMLOAD_FIRST, nullptr, nullptr);
  }
  // Each entry pairs a distance with the detail used up to it. The model stands at the origin, so
  // the distance is the size of the camera's z: 20 is past 10 but within 30, which gives 0.5, the
  // middle level and 4 squares or 8 triangles.
  camera_->FLODs->Add(10, 1);
  camera_->FLODs->Add(30, 0.5f);
  camera_->FLODs->Add(60, 0.2f);
  camera_->FDetailEnabled = true;
  Show(model);
  struct Case {
    float z;          // the camera's
    DWORD triangles;  // two per square of the level shown
  };
  // At 80, beyond the last entry, the coarsest level stays. The final step back to 8 shows that
  // the detail also rises again.
  for (const Case c : {Case{-5, 32}, Case{-20, 8}, Case{-50, 2}, Case{-80, 2}, Case{-8, 32}}) {
    camera_->SetPosition({0, 0, c.z});
    EXPECT_EQ(TrianglesOfOneFrame(), c.triangles) << "camera at z " << c.z;
    EXPECT_GT(CountDrawn(), 0);
  }
}

TEST_F(RenderTest, AProgressiveMeshShownTwiceDrawsEachAtItsOwnDetail) {
  Ambient(clWhite);
  auto* model = new TD3PMModel(objects_test::Fixture("cube_pm.x").string());
  panel_->Models.Add(model);
  // The cube is some 60 units across: look at it from further away.
  camera_->SetPosition({0, 0, -400});
  // The far plane has to lie behind the cubes, which are now 400 units away.
  camera_->SetBack(1000);
  TD3Visual* fine = Show(model, {-40, 0, 0});
  TD3Visual* coarse = Show(model, {40, 0, 0});
  // The detail is set before the visual is hidden and must survive that, although showing it again
  // makes a new duplicate.
  coarse->SetDetail(0.4f);
  coarse->SetVisible(false);
  // Each visual is counted alone while the other is hidden. Shown together they must give exactly
  // the sum, so neither takes over the other's detail.
  const DWORD fineTriangles = TrianglesOfOneFrame();
  coarse->SetVisible(true);
  fine->SetVisible(false);
  const DWORD coarseTriangles = TrianglesOfOneFrame();
  EXPECT_GT(fineTriangles, 0u);
  EXPECT_LT(coarseTriangles, fineTriangles);
  fine->SetVisible(true);
  EXPECT_EQ(TrianglesOfOneFrame(), fineTriangles + coarseTriangles);
}

TEST_F(RenderTest, SkyAndGroundSurroundTheCameraWithTheirPicturesWhereverItGoes) {
  // As the control makes them.
  panel_->Sky = new TD3Panorama;
  panel_->Sky->SetName("Sky");
  panel_->Sky->SetTexture("SKY_BMP", 16, 1, nullptr);
  panel_->Ground = new TD3Panorama;
  panel_->Ground->SetName("Ground");
  panel_->Ground->SetTexture("GROUND_BMP", 16, 1, nullptr);
  panel_->Ground->SetPosition({0, 0.02f, 0});
  // The ground is the same half sphere turned upside down. The small lift above puts its rim
  // slightly over the sky's, so the two overlap at the horizon.
  panel_->Ground->SetUp({0, -1, 0});
  camera_->SetBack(100);
  panel_->Sky->SetVisible(true);
  panel_->Ground->SetVisible(true);
  camera_->SetPosition({0, 0, -10});
  RenderFrame();
  DumpPicture("sky_and_ground");
  EXPECT_EQ(CountDrawn(), kSize * kSize) << "no background shows through";
  std::set<std::uint32_t> skyColours, groundColours;
  for (int x = 0; x < kSize; ++x) {
    // Only the top 20 and the bottom 20 rows are looked at, which keeps the horizon in the middle
    // out of the colour checks.
    for (int y = 0; y < 20; ++y) {
      const std::uint32_t c = PixelAt(x, y);
      skyColours.insert(c);
      EXPECT_GT(c & 0xFF, c >> 16 & 0xFF) << "sky is blue at " << x << "," << y;
    }
    for (int y = 44; y < kSize; ++y) {
      const std::uint32_t c = PixelAt(x, y);
      groundColours.insert(c);
      EXPECT_GT(c >> 8 & 0xFF, c & 0xFF) << "ground is green or brown at " << x << "," << y;
    }
  }
  EXPECT_GT(skyColours.size(), 8u) << "the sky shows its picture, not one colour";
  EXPECT_GT(groundColours.size(), 8u) << "the ground shows its picture";

  // The picture is kept from before the camera moves. It does not turn, so domes that travel with
  // it must look nearly the same afterwards; 5 percent of the pixels may differ.
  std::vector<std::uint32_t> before;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) before.push_back(PixelAt(x, y));
  camera_->SetPosition({40, 3, 25});
  RenderFrame();
  EXPECT_THAT(panel_->Sky->GetPosition(), NearVector(D3DVECTOR{40, 3, 25}, 1e-5f));
  int same = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) same += PixelAt(x, y) == before[static_cast<std::size_t>(y * kSize + x)];
  EXPECT_GT(same, kSize * kSize * 95 / 100) << "the domes moved with the camera";
}

TEST_F(RenderTest, LightsFollowTheirTableOnALitMesh) {
  TD3Visual* square = Show(Grid(4));
  // There is no ambient light in this test, so the mesh is lit by the one light in slot 1 alone,
  // and each light is deleted before the next is made.
  auto* light = new TD3Light(ltDirectional, clWhite, nullptr);
  panel_->Visuals.Add(light);
  light->SetPosition({0, 0, -10});
  light->SetDirection({0, 0, 1});
  RenderFrame();
  const int full = Brightness(PixelAt(32, 32));
  EXPECT_GT(full, 600);
  // The calls multiply, 0.5 x 0.5 = 0.25. SetColor further down replaces the dimmed colour and so
  // brings back exactly the first brightness.
  light->SetBrightness(0.5f);
  light->SetBrightness(0.5f);
  RenderFrame();
  EXPECT_NEAR(Brightness(PixelAt(32, 32)), full / 4.0, 12) << "two halvings leave a quarter";
  light->SetColor(clWhite);
  RenderFrame();
  EXPECT_EQ(Brightness(PixelAt(32, 32)), full);
  panel_->Visuals.Delete(1);

  // A spot light lights a small disc; wider cones light more of the mesh.
  auto* spot = new TD3Light(ltSpot, clWhite, nullptr);
  panel_->Visuals.Add(spot);
  spot->SetPosition({0, 0, -5});
  spot->SetDirection({0, 0, 1});
  RenderFrame();
  // Unlit parts of the mesh come out black like the background, so the count measures the lit area
  // and not the mesh.
  const int narrow = CountDrawn();
  // The outer cone is widened first, so the inner one does not exceed it between the two calls.
  spot->SetPenumnbra(1.0f);
  spot->SetUmbra(0.8f);
  RenderFrame();
  const int wide = CountDrawn();
  EXPECT_LT(narrow, wide / 4);
  DumpPicture("spot");
  panel_->Visuals.Delete(1);

  // A point light has no cones: the angles change nothing in the picture.
  auto* point = new TD3Light(ltPoint, clWhite, nullptr);
  panel_->Visuals.Add(point);
  point->SetPosition({0, 0, -3});
  RenderFrame();
  const int pointLit = CountDrawn();
  const int centre = Brightness(PixelAt(32, 32));
  // The angles are far from zero effect on a spot light, so an unchanged area and centre show that
  // a point light ignores them.
  point->SetUmbra(0.01f);
  point->SetPenumnbra(0.02f);
  RenderFrame();
  EXPECT_EQ(CountDrawn(), pointLit);
  EXPECT_EQ(Brightness(PixelAt(32, 32)), centre);
  (void)square;
}

}  // namespace
