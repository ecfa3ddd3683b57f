// Mesh models: levels of detail sorted by face count, the level a detail
// shows, progressive meshes with a duplicate per visual, load failures, and
// the model list.
#include "objects_fixture.h"

#include <objects/d3_model.h>
#include <objects/d3_xmodel.h>
#include <vcl/exceptions.h>
#include <win32/debug.h>

#include <fstream>

namespace {

using objects_test::ObjectsTest;

class ModelTest : public ObjectsTest {
 protected:
  // The cell count is part of the file name, so grids of different sizes live side by side in the
  // scratch folder, and it fixes the face count at cells squared. The same name and size writes
  // the same file again.
  std::string Grid(int cells, const std::string& name = "Grid") {
    const auto file = scratch_ / (name + std::to_string(cells) + ".x");
    objects_test::WriteGrid(file, cells, name);
    return file.string();
  }
  // A model of three levels: 16, 4 and 1 squares, added finest first.
  std::unique_ptr<TD3XModel> ThreeLevels() {
    // An empty file name makes a model without levels, so all three come from AddDetailLevel.
    auto model = std::make_unique<TD3XModel>("", D3DRMLOAD_FIRST, nullptr, nullptr);
    for (int cells : {4, 2, 1}) model->AddDetailLevel(Grid(cells), D3DRMLOAD_FIRST, nullptr, nullptr);
    return model;
  }
  // Returns the message of an EExternalException, or "(none)" when nothing was thrown. Exceptions
  // of other types pass through and fail the test.
  static std::string ExceptionText(const std::function<void()>& f) {
    try {
      f();
    } catch (const EExternalException& e) {
      return e.Message();
    }
    return "(none)";
  }
};

TEST_F(ModelTest, LevelsAreSortedByFaceCountAndNamedAfterTheirFiles) {
  auto model = ThreeLevels();
  ASSERT_EQ(model->FLevels->Count(), 3);
  // The levels went in with 16, 4 and 1 faces and must come out ascending, so index 0 is the
  // coarsest.
  EXPECT_EQ(model->Level(0)->GetFaceCount(), 1);
  EXPECT_EQ(model->Level(1)->GetFaceCount(), 4);
  EXPECT_EQ(model->Level(2)->GetFaceCount(), 16);
  EXPECT_TRUE(model->FDetailEnabled);
  char name[32];
  // The size goes in as the capacity of the buffer, so it has to be set before the call.
  DWORD size = sizeof name;
  ASSERT_EQ(model->Level(0)->GetName(&size, name), D3DRM_OK);
  EXPECT_STREQ(name, "Grid1.x");
  EXPECT_EQ(model->Level(0)->GetQuality(), D3DRMRENDER_GOURAUD);
}

TEST_F(ModelTest, ACoarserSecondLevelMovesToTheFront) {
  TD3XModel model(Grid(3), D3DRMLOAD_FIRST, nullptr, nullptr);
  EXPECT_FALSE(model.FDetailEnabled);
  // The model takes its name from the mesh inside the file, "Grid", whereas a level is named after
  // the file itself, as in "Grid1.x" above.
  EXPECT_EQ(model.FName, "Grid");
  model.AddDetailLevel(Grid(1), D3DRMLOAD_FIRST, nullptr, nullptr);
  EXPECT_TRUE(model.FDetailEnabled);
  EXPECT_EQ(model.Level(0)->GetFaceCount(), 1);
  EXPECT_EQ(model.Level(1)->GetFaceCount(), 9);
}

TEST_F(ModelTest, TheDetailPicksTheLevelByTheRoundingRule) {
  auto model = ThreeLevels();
  struct Case {
    float detail;
    int level;
  };
  // The expected levels are detail times 2, the highest index, rounded with halves going up and
  // then limited to 0 to 2. So 0.2 gives 0.4 and level 0, 0.25 gives 0.5 and level 1, and 0.75
  // gives 1.5 and level 2. A detail that is not a number falls to level 0.
  for (const Case c : {Case{0, 0}, Case{0.2f, 0}, Case{0.25f, 1}, Case{0.5f, 1}, Case{0.75f, 2}, Case{1, 2},
                       Case{1.5f, 2}, Case{-1, 0}, Case{NAN, 0}}) {
    EXPECT_EQ(model->LevelFor(c.detail), c.level) << "detail " << c.detail;
  }
}

TEST_F(ModelTest, AVisualShowsTheLevelOfItsDetailAndKeepsItsFirstSphere) {
  auto model = ThreeLevels();
  TD3Visual visual(model.get());
  visual.SetVisible(true);
  EXPECT_EQ(visual.FMeshVisual, model->Level(2));
  // The radius is taken while the finest level is shown; later switches must leave it alone, so
  // the sphere does not change with the detail.
  const float radius = visual.FRadius;
  visual.SetDetail(0.25f);
  EXPECT_EQ(visual.FMeshVisual, model->Level(1));
  visual.SetDetail(0);
  EXPECT_EQ(visual.FMeshVisual, model->Level(0));
  EXPECT_EQ(visual.FRadius, radius);
  DWORD count = 0;
  // With a null array GetVisuals only reports how many there are.
  ASSERT_EQ(visual.FFrame->GetVisuals(&count, nullptr), D3DRM_OK);
  EXPECT_EQ(count, 1u) << "the old level left the frame";
}

TEST_F(ModelTest, AnEmptyModelAttachesNothingAndRaisesNothing) {
  TD3XModel model("", D3DRMLOAD_FIRST, nullptr, nullptr);
  TD3Visual visual(&model);
  visual.SetVisible(true);
  EXPECT_TRUE(visual.FVisible);
  EXPECT_EQ(visual.FMeshVisual, nullptr);
}

TEST_F(ModelTest, LoadFailuresGiveTheirMessages) {
  const std::string missing = (scratch_ / "missing.x").string();
  EXPECT_EQ(ExceptionText([&] { TD3XModel m(missing, D3DRMLOAD_FIRST, nullptr, nullptr); }),
            missing + " : Error loading mesh!");
  // The two model classes do not read each other's files: a progressive mesh fails as a plain
  // model, and a plain grid fails as a progressive one, both with the message of a missing file.
  const std::string pm = objects_test::Fixture("cube_pm.x").string();
  EXPECT_EQ(ExceptionText([&] { TD3XModel m(pm, D3DRMLOAD_FIRST, nullptr, nullptr); }), pm + " : Error loading mesh!");
  EXPECT_EQ(ExceptionText([&] { TD3PMModel m(missing); }), missing + " : Error loading mesh!");
  const std::string plain = Grid(1);
  EXPECT_EQ(ExceptionText([&] { TD3PMModel m(plain); }), plain + " : Error loading mesh!");
}

TEST_F(ModelTest, AFileTheLoaderRefusesGivesAModelWithoutLevels) {
  const auto broken = scratch_ / "broken.x";
  // The mesh announces three vertices and breaks off inside the second. Unlike a missing file this
  // raises nothing: the error goes to the debug output and the model stays without levels, both in
  // the constructor and in AddDetailLevel.
  std::ofstream(broken) << "xof 0302txt 0032\nMesh { 3; 0;0;0;, 1;0;";
  // Clearing first makes sure that the text found below comes from this load.
  win32::ClearDebugOutput();
  TD3XModel model(broken.string(), D3DRMLOAD_FIRST, nullptr, nullptr);
  EXPECT_EQ(model.FLevels->Count(), 0);
  EXPECT_THAT(win32::DebugOutputText(), ::testing::HasSubstr("DD/D3D Error = D3DRMERR_BADFILE"));
  model.AddDetailLevel(broken.string(), D3DRMLOAD_FIRST, nullptr, nullptr);
  EXPECT_EQ(model.FLevels->Count(), 0);
}

TEST_F(ModelTest, AProgressiveMeshGivesEachVisualItsOwnDuplicate) {
  TD3PMModel model(objects_test::Fixture("cube_pm.x").string());
  EXPECT_TRUE(model.FDetailEnabled);
  EXPECT_EQ(model.FName, "RotatingCube_PM");
  TD3Visual fine(&model), coarse(&model);
  fine.SetVisible(true);
  coarse.SetVisible(true);
  ASSERT_NE(fine.FMeshVisual, nullptr);
  ASSERT_NE(coarse.FMeshVisual, nullptr);
  EXPECT_NE(fine.FMeshVisual, coarse.FMeshVisual);
  EXPECT_NE(fine.FMeshVisual, static_cast<IUnknown*>(model.FMesh));
  EXPECT_GT(fine.FRadius, 0);
  coarse.SetDetail(0.5f);
  DWORD fineFaces = 0, coarseFaces = 0;
  // FMeshVisual is a general interface pointer, and the cast is unchecked. It holds here because
  // both visuals show a TD3PMModel, whose duplicates are progressive meshes.
  static_cast<IDirect3DRMProgressiveMesh*>(fine.FMeshVisual)->GetFaceDetail(&fineFaces);
  static_cast<IDirect3DRMProgressiveMesh*>(coarse.FMeshVisual)->GetFaceDetail(&coarseFaces);
  // Twelve faces are the whole cube, two triangles for each of six sides; a detail of 0.5 may
  // leave at most half of them. The fine visual keeps all twelve although both share one model.
  EXPECT_EQ(fineFaces, 12u);
  EXPECT_LE(coarseFaces, 6u);
}

TEST_F(ModelTest, HidingReleasesTheDuplicateAndShowingMakesANewOne) {
  TD3PMModel model(objects_test::Fixture("cube_pm.x").string());
  TD3Visual visual(&model);
  visual.SetVisible(true);
  IUnknown* first = visual.FMeshVisual;
  // Without this reference the duplicate could be destroyed by the hiding, and the Release below
  // would touch a dead object.
  first->AddRef();
  visual.SetVisible(false);
  EXPECT_EQ(visual.FMeshVisual, nullptr);
  EXPECT_EQ(first->Release(), 0u) << "the visual's duplicate is gone";
  // The radius is wiped by hand, so a positive value after showing can only come from a new
  // computation.
  visual.FRadius = 0;
  visual.SetVisible(true);
  EXPECT_NE(visual.FMeshVisual, nullptr);
  EXPECT_GT(visual.FRadius, 0) << "the sphere is computed again";
}

TEST_F(ModelTest, ADestroyedVisualGivesBackItsDuplicate) {
  TD3PMModel model(objects_test::Fixture("cube_pm.x").string());
  auto visual = std::make_unique<TD3Visual>(&model);
  visual->SetVisible(true);
  IUnknown* duplicate = visual->FMeshVisual;
  duplicate->AddRef();
  visual.reset();
  EXPECT_EQ(duplicate->Release(), 0u);
}

TEST_F(ModelTest, TheListReusesSlotsAndIgnoresIndicesOutOfRange) {
  TD3Models models;
  EXPECT_EQ(models.Add(Grid(1)), 0);
  EXPECT_EQ(models.Add(Grid(2)), 1);
  // Deleting empties slot 0 without moving slot 1, so indices already handed out stay valid. The
  // next Add fills the gap and returns 0, and the size stays 2.
  models.Delete(0);
  EXPECT_EQ(models[0], nullptr);
  EXPECT_EQ(models.Add(Grid(3)), 0);
  models.Delete(-1);
  models.Delete(7);
  EXPECT_EQ(models.size(), 2u);
  EXPECT_EQ(static_cast<TD3XModel*>(models[0])->Level(0)->GetFaceCount(), 9);
}

TEST_F(ModelTest, AListFileAddsEachLineAndAFailingLineKeepsTheOnesBefore) {
  const auto list = scratch_ / "models.txt";
  // The third line names a file that does not exist. Loading stops there, so the two grids before
  // it stay in the list and the fourth line is not reached.
  std::ofstream(list) << Grid(1) << "\n" << Grid(2) << "\n" << (scratch_ / "missing.x").string() << "\n" << Grid(3) << "\n";
  TD3Models models;
  EXPECT_THROW(models.LoadFromFile(list.string()), EExternalException);
  EXPECT_EQ(models.size(), 2u);
  // A list file that cannot be opened raises a different exception, EFOpenError, and leaves the
  // models already loaded in place.
  EXPECT_THROW(models.LoadFromFile((scratch_ / "no-list.txt").string()), EFOpenError);
  EXPECT_EQ(models.size(), 2u);
}

}  // namespace
