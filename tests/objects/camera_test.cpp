// The camera: lens, clipping planes, the panoramas it carries; the detail
// table and the detail passes over the control's visuals.
#include "objects_fixture.h"

#include <objects/d3_panorama.h>
#include <objects/d3_xmodel.h>
#include <vcl/exceptions.h>

#include <cmath>

namespace {

using objects_test::ObjectsTest;
using objects_test::SceneTest;

// ---- The table -----------------------------------------------------------------

class LODsTest : public ::testing::Test {};

// Inserting keeps the table sorted by distance, so the result is the new entry's place and not the
// count. 10 goes in front of 30 and returns 0, 60 goes last and returns 2, and 30 has by then
// moved to index 1.
TEST_F(LODsTest, AddReturnsTheIndexAfterSorting) {
  TD3LODs lods;
  EXPECT_EQ(lods.Add(30, 0.5f), 0);
  EXPECT_EQ(lods.Add(10, 1), 0);
  // The struct lists detail before distance, the reverse of the two-argument Add, so this entry
  // means detail 0.2 at distance 60.
  EXPECT_EQ(lods.Add(DetailLevelParams{0.2f, 60}), 2);
  EXPECT_EQ(lods.Entry(1)->distance, 30);
}

// The details serve as tags that show where each entry went. Sorting gives 10, 10.001, 10.001,
// 10.004, hence the tags 0.4, 0.2, 0.3, 0.1; the two equal distances stay in the order they were
// added.
TEST_F(LODsTest, CloseAndEqualDistancesKeepAnExactStableOrder) {
  TD3LODs lods;
  // Closer than 0.01: the old comparison called these equal.
  lods.Add(10.004f, 0.1f);
  lods.Add(10.001f, 0.2f);
  lods.Add(10.001f, 0.3f);
  lods.Add(10, 0.4f);
  ASSERT_EQ(lods.Count(), 4);
  EXPECT_EQ(lods.Entry(0)->detail, 0.4f);
  EXPECT_EQ(lods.Entry(1)->detail, 0.2f);
  EXPECT_EQ(lods.Entry(2)->detail, 0.3f);
  EXPECT_EQ(lods.Entry(3)->detail, 0.1f);
}

TEST_F(LODsTest, DeleteFreesAnEntryAndChecksItsIndex) {
  TD3LODs lods;
  lods.Add(10, 1);
  lods.Add(20, 0.5f);
  // Removing index 0 moves the entry for 20 down to it. One entry is then left, so index 3 lies
  // past the end and must throw instead of being ignored.
  lods.Delete(0);
  EXPECT_EQ(lods.Entry(0)->distance, 20);
  EXPECT_THROW(lods.Delete(3), EListError);
  lods.Clear();
  EXPECT_EQ(lods.Count(), 0);
}

// ---- Lens and planes -------------------------------------------------------------

class CameraTest : public SceneTest {
 protected:
  // An object of a 1 x 1 grid (sphere radius sqrt 2 around its centre) at
  // `position`, shown through the control's list.
  TD3Visual* GridAt(D3DVECTOR position, TD3XModel* model) {
    auto* visual = new TD3Visual(model);
    visual->SetPosition(position);
    panel_->Visuals.Add(visual);
    return visual;
  }
  TD3XModel* TwoLevelModel() {
    auto* model = new TD3XModel("", D3DRMLOAD_FIRST, nullptr, nullptr);
    // The one-cell grid is written and added before the two-cell grid. The detail test below
    // relies on this order, expecting Level(1) at detail 1 and Level(0) at detail 0.
    for (int cells : {1, 2}) {
      const auto file = scratch_ / ("lod" + std::to_string(cells) + ".x");
      objects_test::WriteGrid(file, cells);
      model->AddDetailLevel(file.string(), D3DRMLOAD_FIRST, nullptr, nullptr);
    }
    panel_->Models.Add(model);
    return model;
  }
};

TEST_F(CameraTest, MakesItsFrameTheViewportsCameraWithTheDefaults) {
  IDirect3DRMFrame3* camera = nullptr;
  ASSERT_EQ(viewport_->GetCamera(&camera), D3DRM_OK);
  EXPECT_EQ(camera, camera_->FFrame);
  // GetCamera hands out a counted reference, as COM getters do, so the test must give it back.
  camera->Release();
  EXPECT_EQ(camera_->FName, "D3Panel Camera");
  EXPECT_EQ(camera_->FLens, 50);
  EXPECT_FLOAT_EQ(camera_->FFront, 0.1f);
  EXPECT_EQ(camera_->FBack, 100);
  EXPECT_FALSE(camera_->FDetailEnabled);
  EXPECT_EQ(camera_->FLODs->Count(), 0);
  // atan, as the lens always used: 0.041145 (a tangent would give 0.04364).
  EXPECT_NEAR(viewport_->GetField(), std::atan(50 * 0.0087272219507) * 0.1, 1e-7);
  // The same field as a plain number: 50 times 0.00872722 is 0.43636, its arctangent is 0.41145,
  // and the front distance 0.1 scales that to 0.041145.
  EXPECT_NEAR(viewport_->GetField(), 0.041145, 1e-6);
  EXPECT_FLOAT_EQ(viewport_->GetFront(), 0.1f);
  EXPECT_FLOAT_EQ(viewport_->GetBack(), 100);
}

TEST_F(CameraTest, LensAndFrontGiveTheFieldAndBadValuesChangeNothing) {
  // A lens of 0 and a negative front are ignored without an exception, and the earlier values stay
  // in force.
  camera_->SetLens(0);
  camera_->SetFront(-1);
  EXPECT_EQ(camera_->FLens, 50);
  EXPECT_FLOAT_EQ(camera_->FFront, 0.1f);
  camera_->SetLens(90);
  EXPECT_NEAR(viewport_->GetField(), std::atan(90 * 0.0087272219507) * 0.1, 1e-6);
  // The field is the arctangent of the scaled lens times the front distance, so moving the front
  // plane alone must set it again: with lens 90 it grows from about 0.0666 to about 1.33.
  camera_->SetFront(2);
  EXPECT_FLOAT_EQ(viewport_->GetFront(), 2);
  EXPECT_NEAR(viewport_->GetField(), std::atan(90 * 0.0087272219507) * 2, 1e-5);
}

TEST_F(CameraTest, WithoutAViewportOnlyTheLensIsRecorded) {
  TStereoControl bare(nullptr);
  // Declared after the control it points to, so it is destroyed before it.
  TD3Camera camera(&bare);
  camera.SetLens(30);
  camera.SetFront(5);
  camera.SetBack(500);
  EXPECT_EQ(camera.FLens, 30);
  EXPECT_FLOAT_EQ(camera.FFront, 0.1f);
  EXPECT_EQ(camera.FBack, 100);
}

TEST_F(CameraTest, TheBackPlaneScalesSkyAndGroundAndTheyFollowTheCamera) {
  panel_->Sky = new TD3Panorama;
  panel_->Ground = new TD3Panorama;
  camera_->SetBack(200);
  EXPECT_FLOAT_EQ(viewport_->GetBack(), 200);
  // At a back distance of 200 the expected scales are 0.95 of it sideways (190) and, in height,
  // 0.6 for the sky (120) and 0.3 for the ground (60).
  EXPECT_THAT(panel_->Sky->FScale, NearVector(D3DVECTOR{190, 120, 190}, 1e-3f));
  EXPECT_THAT(panel_->Ground->FScale, NearVector(D3DVECTOR{190, 60, 190}, 1e-3f));
  camera_->SetPosition({3, 4, 5});
  EXPECT_THAT(panel_->Sky->GetPosition(), NearVector(D3DVECTOR{3, 4, 5}, 1e-5f));
  EXPECT_THAT(panel_->Ground->GetPosition(), NearVector(D3DVECTOR{3, 4, 5}, 1e-5f));
  // Refresh must arrive at the same scale again, not multiply the one already set.
  camera_->Refresh();
  EXPECT_THAT(panel_->Sky->FScale, NearVector(D3DVECTOR{190, 120, 190}, 1e-3f));
}

// The table (10, 1), (30, 0.5), (60, 0.2): what an object gets at each
// distance from the camera to its sphere's surface.
TEST_F(CameraTest, ThePartsTableOfDistancesGivesEachObjectItsDetail) {
  // FDetailEnabled keeps its default of false here, so the details checked below come from moving
  // the object itself, not from a pass started by the camera.
  camera_->FLODs->Add(10, 1);
  camera_->FLODs->Add(30, 0.5f);
  camera_->FLODs->Add(60, 0.2f);
  TD3XModel* model = TwoLevelModel();
  const float radius = 2;  // a sphere all distances below hold exactly
  struct Case {
    float surface;  // the distance to the sphere's surface
    float detail;
  };
  // A threshold belongs to the next band: 29.9 still gets 0.5, while exactly 30 gets 0.2. From the
  // last distance, 60, onwards the detail is 0.
  for (const Case c : {Case{5, 1}, Case{29.9f, 0.5f}, Case{30, 0.2f}, Case{59, 0.2f}, Case{60, 0}, Case{80, 0}}) {
    TD3Visual* visual = GridAt({0, 0, 0}, model);
    // Set before the object moves, because SetPosition works out the detail from it. For surface 5
    // the centre goes to z = -3, which is 7 from the camera, and 7 less the radius 2 is 5.
    visual->FRadius = radius;
    // The camera stands still at (0, 0, -10); the object moves to the distance.
    visual->SetPosition({0, 0, -10 + c.surface + radius});
    EXPECT_NEAR(visual->FDetail, c.detail, 1e-6) << "surface " << c.surface;
  }
}

TEST_F(CameraTest, ObjectsAreEvaluatedAgainOnlyWhenTheCameraMovedFarEnough) {
  camera_->FLODs->Add(10, 1);
  camera_->FLODs->Add(30, 0);
  camera_->FDetailEnabled = true;
  TD3XModel* model = TwoLevelModel();
  TD3Visual* visual = GridAt({0, 0, 0}, model);
  camera_->SetPosition({0, 0, -10});
  EXPECT_EQ(visual->FDetail, 1);
  EXPECT_EQ(visual->FMeshVisual, model->Level(1));
  // 0.9 along every axis is less than 1 % of the back distance (100).
  camera_->SetPosition({0.9f, 0.9f, -10 - 0.9f});
  EXPECT_EQ(visual->FDetail, 1);
  // This step is far longer than 1, the 1 % limit, so the object is evaluated again. Its surface
  // is now about 38.6 away, beyond the last threshold of 30, and the detail drops to 0.
  camera_->SetPosition({0, 0, -40});
  EXPECT_EQ(visual->FDetail, 0);
  EXPECT_EQ(visual->FMeshVisual, model->Level(0));
  camera_->SetPosition({0, 0, -5});
  EXPECT_EQ(visual->FDetail, 1);
}

TEST_F(CameraTest, WithOneThresholdOrDetailOffMovingTheCameraChangesNothing) {
  camera_->FLODs->Add(10, 1);
  camera_->FDetailEnabled = true;
  TD3XModel* model = TwoLevelModel();
  TD3Visual* visual = GridAt({0, 0, 0}, model);
  // 0.5 is in neither table entry used here, so an evaluation by the camera would replace it and
  // show up.
  visual->SetDetail(0.5f);
  camera_->SetPosition({0, 0, -80});
  EXPECT_EQ(visual->FDetail, 0.5f);
  // With two thresholds the table would now count, which leaves the disabled switch as the reason
  // that the next move, 30 units long, changes nothing.
  camera_->FLODs->Add(20, 0);
  camera_->FDetailEnabled = false;
  camera_->SetPosition({0, 0, -50});
  EXPECT_EQ(visual->FDetail, 0.5f);
}

}  // namespace
