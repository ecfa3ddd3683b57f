// TD3Visual: defaults, identifiers, the setters' frame rules, Refresh, the
// default owner and what a destroyed visual leaves behind.
#include "objects_fixture.h"

#include <objects/d3_xmodel.h>
#include <vcl/colors.h>

#include <cmath>

namespace {

using objects_test::ObjectsTest;

// Each test makes its visuals on the stack or in a unique_ptr and checks two things: the fields
// the visual records, and what its retained-mode frame reports. The two can differ on purpose, as
// with a rotation too small to spin. New visuals hang under root_, the default owner, unless a
// test changes that.
class VisualTest : public ObjectsTest {
 protected:
  // A model of one 2 x 2 grid square.
  std::unique_ptr<TD3XModel> GridModel(int cells = 1) {
    // The cell count is part of the file name, so grids of different sizes made in one test don't
    // overwrite each other.
    const auto file = scratch_ / ("grid" + std::to_string(cells) + ".x");
    objects_test::WriteGrid(file, cells);
    return std::make_unique<TD3XModel>(file.string(), D3DRMLOAD_FIRST, nullptr, nullptr);
  }
  // With a null array GetVisuals only reports how many visuals the frame holds, so there are no
  // references to release.
  static int VisualCount(IDirect3DRMFrame3* frame) {
    DWORD count = 0;
    EXPECT_EQ(frame->GetVisuals(&count, nullptr), D3DRM_OK);
    return static_cast<int>(count);
  }
  // A frame without a parent gives D3DRM_OK and null, which is how the tests below recognise a
  // root or a detached frame.
  static IDirect3DRMFrame3* ParentOf(IDirect3DRMFrame3* frame) {
    IDirect3DRMFrame3* parent = nullptr;
    EXPECT_EQ(frame->GetParent(&parent), D3DRM_OK);
    if (parent != nullptr) parent->Release();  // compared only
    return parent;
  }
};

TEST_F(VisualTest, StartsWithTheDocumentedStateUnderTheDefaultOwner) {
  TD3Visual visual(nullptr);
  EXPECT_EQ(visual.FName, "Unknown Visual Object");
  EXPECT_EQ(visual.FOwner, root_);
  EXPECT_EQ(ParentOf(visual.FFrame), root_->FFrame);
  EXPECT_EQ(visual.FColor, clDefault);
  EXPECT_EQ(visual.FFrame->GetMaterialMode(), D3DRMMATERIAL_FROMMESH);
  EXPECT_FALSE(visual.FVisible);
  EXPECT_FALSE(visual.FShowCaption);
  EXPECT_EQ(visual.FDetail, 1.0f);
  EXPECT_THAT(visual.FScale, NearVector(D3DVECTOR{1, 1, 1}, 0));
  EXPECT_THAT(visual.GetDirection(), NearVector(D3DVECTOR{0, 0, 1}, 1e-6f));
  EXPECT_THAT(visual.GetUp(), NearVector(D3DVECTOR{0, 1, 0}, 1e-6f));
  EXPECT_EQ(visual.FMeshVisual, nullptr);
  EXPECT_EQ(visual.FReference, nullptr);
  EXPECT_EQ(visual.FPanel, nullptr);
  char name[64];
  // In: the room in the buffer. The name takes 21 characters and a terminator, so 64 is enough.
  DWORD size = sizeof name;
  ASSERT_EQ(visual.FFrame->GetName(&size, name), D3DRM_OK);
  EXPECT_STREQ(name, "Unknown Visual Object");
}

TEST_F(VisualTest, TakesItsModelsNameAndConsecutiveIdentifiers) {
  auto model = GridModel();
  ASSERT_EQ(model->FName, "Grid");
  // Declared after the model, so both visuals are destroyed before it. The identifiers are
  // compared with each other, not with fixed numbers, because the counter is static and other
  // visuals may have used it.
  TD3Visual first(model.get()), second(nullptr);
  EXPECT_EQ(first.FName, "Grid");
  EXPECT_EQ(second.FID, first.FID + 1);
  EXPECT_EQ(TD3Visual::IDCount, second.FID + 1);
}

TEST_F(VisualTest, WithoutAModelItCannotBeShown) {
  TD3Visual visual(nullptr);
  visual.SetVisible(true);
  EXPECT_FALSE(visual.FVisible);
  EXPECT_EQ(VisualCount(visual.FFrame), 0);
}

TEST_F(VisualTest, ShowingAndHidingPutsTheMeshIntoTheFrameAndTakesItOut) {
  auto model = GridModel();
  TD3Visual visual(model.get());
  visual.SetVisible(true);
  EXPECT_EQ(VisualCount(visual.FFrame), 1);
  EXPECT_EQ(visual.FMeshVisual, model->Level(0));
  EXPECT_THAT(visual.FCenter, NearVector(D3DVECTOR{0, 0, 0}, 1e-6f));
  // The square's corners lie 1 from the centre along two axes, so the radius is sqrt(1 + 1), about
  // 1.414.
  EXPECT_NEAR(visual.FRadius, std::sqrt(2.0f), 1e-5f);
  visual.SetVisible(false);
  EXPECT_EQ(VisualCount(visual.FFrame), 0);
  EXPECT_EQ(visual.FMeshVisual, nullptr);
}

TEST_F(VisualTest, ScaleIsTheTotalAndTinyFactorsAreRefused) {
  TD3Visual visual(nullptr);
  // Reads the scale as the length of each of the first three matrix rows, which a rotation would
  // not change. Lengths lose the sign, so a factor of -1 would read as 1 here; the check of FScale
  // catches that case.
  const auto scaleOfFrame = [&] {
    D3DRMMATRIX4D m;
    EXPECT_EQ(visual.FFrame->GetTransform(root_->FFrame, m), D3DRM_OK);
    return D3DVECTOR{std::hypot(m[0][0], m[0][1], m[0][2]), std::hypot(m[1][0], m[1][1], m[1][2]),
                     std::hypot(m[2][0], m[2][1], m[2][2])};
  };
  visual.SetScale({2, 2, 2});
  EXPECT_THAT(scaleOfFrame(), NearVector(D3DVECTOR{2, 2, 2}, 1e-5f));
  // Going from 2 to 1 must halve the frame. Were the factors simply multiplied in, it would stay
  // at 2.
  visual.SetScale({1, 1, 1});
  EXPECT_THAT(scaleOfFrame(), NearVector(D3DVECTOR{1, 1, 1}, 1e-5f));
  // One bad component, be it zero, negative or tiny, refuses the whole vector: both the record and
  // the frame keep 1, 1, 1.
  for (const D3DVECTOR refused : {D3DVECTOR{0, 1, 1}, D3DVECTOR{1, -1, 1}, D3DVECTOR{1, 1, 0.000001f}}) {
    visual.SetScale(refused);
    EXPECT_THAT(visual.FScale, NearVector(D3DVECTOR{1, 1, 1}, 0)) << refused;
    EXPECT_THAT(scaleOfFrame(), NearVector(D3DVECTOR{1, 1, 1}, 1e-5f)) << refused;
  }
  // Refresh re-applies the recorded scale as a ratio: nothing changes.
  visual.SetScale({3, 1, 0.5f});
  // The ratio is 3/3, 1/1 and 0.5/0.5, so 1 on each axis; applying the scale itself again would
  // give 9, 1, 0.25.
  visual.Refresh();
  EXPECT_THAT(scaleOfFrame(), NearVector(D3DVECTOR{3, 1, 0.5f}, 1e-5f));
}

TEST_F(VisualTest, RotationSpinsAboutItsDirectionByItsLengthAndZeroStops) {
  TD3Visual visual(nullptr);
  // The vector's length, 2, becomes the angle in radians per tick, and its direction the unit
  // axis.
  visual.SetRotation({0, 2, 0});
  D3DVECTOR axis{};
  D3DVALUE theta = 0;
  ASSERT_EQ(visual.FFrame->GetRotation(nullptr, &axis, &theta), D3DRM_OK);
  EXPECT_THAT(axis, NearVector(D3DVECTOR{0, 1, 0}, 1e-6f));
  EXPECT_FLOAT_EQ(theta, 2);
  visual.Refresh();
  EXPECT_THAT(visual.FRotation, NearVector(D3DVECTOR{0, 2, 0}, 0));
  ASSERT_EQ(visual.FFrame->GetRotation(nullptr, &axis, &theta), D3DRM_OK);
  EXPECT_FLOAT_EQ(theta, 2);
  // A turn of 1.5 radians (the frame moves a tick) is what GetDirection reads.
  visual.SetRotation({0, 1.5f, 0});
  // Moving the root moves its children too. One tick turns +z towards +x, to about (0.997, 0,
  // 0.071).
  ASSERT_EQ(root_->FFrame->Move(1), D3DRM_OK);
  EXPECT_THAT(visual.GetDirection(), NearVector(D3DVECTOR{std::sin(1.5f), 0, std::cos(1.5f)}, 1e-4f));
  // 0.0005 squared is 0.00000025. The frame stops turning, yet FRotation still records the vector
  // as given.
  visual.SetRotation({0, 0.0005f, 0});  // length squared below 0.000001
  ASSERT_EQ(visual.FFrame->GetRotation(nullptr, &axis, &theta), D3DRM_OK);
  EXPECT_FLOAT_EQ(theta, 0);
  EXPECT_THAT(visual.FRotation, NearVector(D3DVECTOR{0, 0.0005f, 0}, 0));
}

TEST_F(VisualTest, ColourOverridesTheMeshUnlessItIsTheDefault) {
  TD3Visual visual(nullptr);
  // The VCL colour has red in its low byte, while the frame's colour is ARGB, so 0x0000FF must
  // come back as opaque 0xFFFF0000.
  visual.SetColor(0x0000FF);  // red
  EXPECT_EQ(visual.FFrame->GetMaterialMode(), D3DRMMATERIAL_FROMFRAME);
  EXPECT_EQ(visual.FFrame->GetColor(), 0xFFFF0000u);
  visual.SetColor(clDefault);
  EXPECT_EQ(visual.FFrame->GetMaterialMode(), D3DRMMATERIAL_FROMMESH);
  EXPECT_EQ(visual.FColor, clDefault);
}

TEST_F(VisualTest, PositionVelocityAndOrientationReachTheFrame) {
  TD3Visual visual(nullptr);
  visual.SetPosition({1, 2, 3});
  visual.SetVelocity({0.5f, 0, 0});
  visual.SetDirection({1, 0, 0});
  // Two ticks at 0.5 a tick take x from 1 to 2.
  ASSERT_EQ(root_->FFrame->Move(2), D3DRM_OK);
  EXPECT_THAT(visual.GetPosition(), NearVector(D3DVECTOR{2, 2, 3}, 1e-5f));
  EXPECT_THAT(visual.GetDirection(), NearVector(D3DVECTOR{1, 0, 0}, 1e-5f));
  // At right angles to the direction just set, so the frame can take it exactly.
  visual.SetUp({0, 0, 1});
  EXPECT_THAT(visual.GetUp(), NearVector(D3DVECTOR{0, 0, 1}, 1e-5f));
}

TEST_F(VisualTest, SetOwnerReparentsAndANullOwnerLeavesTheFrameWhereItIs) {
  // The member is declared last and so destroyed first, while the group's frame it hangs under
  // still exists.
  TD3Visual group(nullptr), member(nullptr);
  member.SetOwner(&group);
  EXPECT_EQ(ParentOf(member.FFrame), group.FFrame);
  member.SetOwner(nullptr);
  EXPECT_EQ(member.FOwner, nullptr);
  EXPECT_EQ(ParentOf(member.FFrame), group.FFrame);
}

TEST_F(VisualTest, ALongNameIsKeptWhole) {
  TD3Visual visual(nullptr);
  const std::string name = "/very/long/folder/" + std::string(400, 'a') + "/model.x";
  visual.SetName(name);
  EXPECT_EQ(visual.FName, name);
  // The first call only asks for the size, which counts the terminator. The string read therefore
  // ends in an extra null, and the comparison goes through c_str().
  DWORD size = 0;
  ASSERT_EQ(visual.FFrame->GetName(&size, nullptr), D3DRM_OK);
  std::string read(size, '\0');
  ASSERT_EQ(visual.FFrame->GetName(&size, read.data()), D3DRM_OK);
  EXPECT_STREQ(read.c_str(), name.c_str());
}

TEST_F(VisualTest, ADestroyedVisualLeavesTheSceneWithItsMesh) {
  auto model = GridModel();
  auto visual = std::make_unique<TD3Visual>(model.get());
  visual->SetVisible(true);
  IDirect3DRMFrame3* frame = visual->FFrame;
  // This reference keeps the frame alive after its visual is gone, so that it can still be
  // examined.
  frame->AddRef();
  visual.reset();
  EXPECT_EQ(ParentOf(frame), nullptr);
  IDirect3DRMFrameArray* children = nullptr;
  ASSERT_EQ(root_->FFrame->GetChildren(&children), D3DRM_OK);
  EXPECT_EQ(children->GetSize(), 0u);
  children->Release();
  // Release returns the references left; a count above 0 would mean that the visual or the scene
  // had kept one.
  EXPECT_EQ(frame->Release(), 0u) << "nothing else keeps the frame";
}

TEST_F(VisualTest, TheDefaultOwnerIsForgottenWhenItGoes) {
  auto owner = std::make_unique<TD3Visual>(nullptr);
  TD3Visual::FDefOwner = owner.get();
  owner.reset();
  EXPECT_EQ(TD3Visual::FDefOwner, nullptr);
  // A visual made now is a root of its own, not a child of freed memory.
  TD3Visual later(nullptr);
  EXPECT_EQ(ParentOf(later.FFrame), nullptr);
  EXPECT_EQ(later.FOwner, nullptr);
  TD3Visual::FDefOwner = root_;
}

TEST_F(VisualTest, ForgetDefOwnerClearsOnlyItsOwnRoot) {
  TD3Visual other(nullptr);
  // A visual that is not the default owner leaves the static pointer alone; only a match clears
  // it.
  TD3Visual::ForgetDefOwner(&other);
  EXPECT_EQ(TD3Visual::FDefOwner, root_);
  TD3Visual::ForgetDefOwner(root_);
  EXPECT_EQ(TD3Visual::FDefOwner, nullptr);
}

}  // namespace
