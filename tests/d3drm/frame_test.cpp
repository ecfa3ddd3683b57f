// Frames: the hierarchy, positions and orientations relative to reference
// frames, motion over Move ticks, visuals and lights, names and scene fog.
#include "rm_fixture.h"

#include <cmath>
#include <numbers>

namespace {

using d3drm_test::Held;
using ::testing::FloatNear;

// Positions and directions come out of chained matrix products in single precision, so they are
// compared within this margin. Values that are only stored and read back are compared exactly.
constexpr float kTolerance = 1e-4f;

class FrameTest : public d3drm_test::RetainedModeTest {
 protected:
  // A null reference means the frame's parent. The check is an EXPECT because an ASSERT can't be
  // used in a function that returns a value. If the call fails, the test is marked failed but goes
  // on with a zero vector.
  D3DVECTOR PositionOf(IDirect3DRMFrame3* frame, IDirect3DRMFrame3* reference = nullptr) {
    D3DVECTOR p{};
    EXPECT_EQ(frame->GetPosition(reference, &p), D3DRM_OK);
    return p;
  }
  // GetOrientation fills in both vectors, so an up vector is passed as well and then dropped. Null
  // means the parent here too.
  D3DVECTOR DirectionOf(IDirect3DRMFrame3* frame, IDirect3DRMFrame3* reference = nullptr) {
    D3DVECTOR direction{}, up{};
    EXPECT_EQ(frame->GetOrientation(reference, &direction, &up), D3DRM_OK);
    return direction;
  }
};

// ---- Hierarchy ------------------------------------------------------------------

TEST_F(FrameTest, ARootFrameHasNoParentAndIsItsOwnScene) {
  Held<IDirect3DRMFrame3> root(NewFrame());
  Held<IDirect3DRMFrame3> parent, scene;
  // Having no parent is not an error: the call succeeds and hands back null. Code that walks up
  // the tree has to test the pointer, not the result code.
  EXPECT_EQ(root->GetParent(&parent), D3DRM_OK);
  EXPECT_EQ(parent.p, nullptr);
  ASSERT_EQ(root->GetScene(&scene), D3DRM_OK);
  EXPECT_EQ(scene.p, root.p);
}

TEST_F(FrameTest, AChildKnowsItsParentAndTheSceneRoot) {
  Held<IDirect3DRMFrame3> root(NewFrame());
  Held<IDirect3DRMFrame3> child(NewFrame(root));
  Held<IDirect3DRMFrame3> grandchild(NewFrame(child));
  Held<IDirect3DRMFrame3> parent, scene;
  ASSERT_EQ(grandchild->GetParent(&parent), D3DRM_OK);
  EXPECT_EQ(parent.p, child.p);
  ASSERT_EQ(grandchild->GetScene(&scene), D3DRM_OK);
  EXPECT_EQ(scene.p, root.p);
  Held<IDirect3DRMFrameArray> children;
  // Only direct children are listed. The grandchild hangs below the child, so the root counts one
  // frame and not two.
  ASSERT_EQ(root->GetChildren(&children), D3DRM_OK);
  EXPECT_EQ(children->GetSize(), 1u);
}

TEST_F(FrameTest, AddChildMovesAFrameFromItsOldParent) {
  Held<IDirect3DRMFrame3> first(NewFrame()), second(NewFrame());
  Held<IDirect3DRMFrame3> child(NewFrame(first));
  // The child is still in the first frame's list here. AddChild alone has to take it out of there,
  // since a frame has one parent at a time; otherwise both lists would hold it.
  ASSERT_EQ(second->AddChild(child), D3DRM_OK);
  Held<IDirect3DRMFrameArray> fromFirst, fromSecond;
  ASSERT_EQ(first->GetChildren(&fromFirst), D3DRM_OK);
  ASSERT_EQ(second->GetChildren(&fromSecond), D3DRM_OK);
  EXPECT_EQ(fromFirst->GetSize(), 0u);
  ASSERT_EQ(fromSecond->GetSize(), 1u);
  Held<IDirect3DRMFrame3> element;
  ASSERT_EQ(fromSecond->GetElement(0, &element), D3DRM_OK);
  EXPECT_EQ(element.p, child.p);
}

TEST_F(FrameTest, AFrameCannotBecomeItsOwnDescendant) {
  Held<IDirect3DRMFrame3> root(NewFrame());
  Held<IDirect3DRMFrame3> child(NewFrame(root));
  // The root is already above the child, so this would close a loop and a walk up to the scene
  // root would never end. Adding a frame to itself is the shortest such loop and gets the same
  // answer.
  EXPECT_EQ(child->AddChild(root), D3DRMERR_BADVALUE);
  EXPECT_EQ(root->AddChild(root), D3DRMERR_BADVALUE);
}

TEST_F(FrameTest, AChildOutlivesItsParentAsARootFrame) {
  // A raw pointer, because the test gives this reference up halfway through. A Held would release
  // it a second time at the end of the scope.
  IDirect3DRMFrame3* root = NewFrame();
  Held<IDirect3DRMFrame3> child(NewFrame(root));
  // This drops the root's last reference, as a child does not keep its parent alive. The child
  // survives on the test's own reference, and its link to the parent must be cleared, or GetParent
  // would hand out a dead frame.
  root->Release();
  Held<IDirect3DRMFrame3> parent;
  EXPECT_EQ(child->GetParent(&parent), D3DRM_OK);
  EXPECT_EQ(parent.p, nullptr);
}

TEST_F(FrameTest, TheParentHoldsTheOnlyReferenceAChildNeeds) {
  Held<IDirect3DRMFrame3> root(NewFrame());
  IDirect3DRMFrame3* child = NewFrame(root);
  // Release returns the count that is left. NewFrame's reference goes and one remains, so the raw
  // pointer must not be released again; the child now lives as long as the root keeps it.
  EXPECT_EQ(child->Release(), 1u);  // the parent's
  Held<IDirect3DRMFrameArray> children;
  ASSERT_EQ(root->GetChildren(&children), D3DRM_OK);
  EXPECT_EQ(children->GetSize(), 1u);
}

// ---- Positions, orientations, references ------------------------------------

TEST_F(FrameTest, PositionsAreRelativeToTheParentUnlessAReferenceIsNamed) {
  Held<IDirect3DRMFrame3> root(NewFrame());
  Held<IDirect3DRMFrame3> parent(NewFrame(root));
  Held<IDirect3DRMFrame3> child(NewFrame(parent));
  ASSERT_EQ(parent->SetPosition(nullptr, 10, 0, 0), D3DRM_OK);
  ASSERT_EQ(child->SetPosition(nullptr, 0, 2, 0), D3DRM_OK);
  EXPECT_THAT(PositionOf(child), NearVector(D3DVECTOR{0, 2, 0}, kTolerance));
  // The offsets add up along the chain: (0, 2, 0) in the parent plus the parent's (10, 0, 0) in
  // the root.
  EXPECT_THAT(PositionOf(child, root), NearVector(D3DVECTOR{10, 2, 0}, kTolerance));
  // Placed relative to the root, the child ends up 5 left of its parent.
  ASSERT_EQ(child->SetPosition(root, 5, 0, 0), D3DRM_OK);
  EXPECT_THAT(PositionOf(child), NearVector(D3DVECTOR{-5, 0, 0}, kTolerance));
  // And the parent seen from the child.
  EXPECT_THAT(PositionOf(parent, child), NearVector(D3DVECTOR{5, 0, 0}, kTolerance));
}

TEST_F(FrameTest, PositionsReferToATurnedParentsAxes) {
  Held<IDirect3DRMFrame3> root(NewFrame());
  Held<IDirect3DRMFrame3> parent(NewFrame(root));
  Held<IDirect3DRMFrame3> child(NewFrame(parent));
  // The parent looks along +x: its own z axis is the world's x axis.
  ASSERT_EQ(parent->SetOrientation(nullptr, 1, 0, 0, 0, 1, 0), D3DRM_OK);
  // Three units along the parent's z axis, which is turned onto the world's x axis, so the root
  // sees the child at x = 3 and not at z = 3.
  ASSERT_EQ(child->SetPosition(nullptr, 0, 0, 3), D3DRM_OK);
  EXPECT_THAT(PositionOf(child, root), NearVector(D3DVECTOR{3, 0, 0}, kTolerance));
  // Transform takes a point from the frame's own space to the world, so the child's origin lands
  // on the child's world position. InverseTransform has to bring that same point back to the
  // origin.
  D3DVECTOR world{}, origin{0, 0, 0};
  ASSERT_EQ(child->Transform(&world, &origin), D3DRM_OK);
  EXPECT_THAT(world, NearVector(D3DVECTOR{3, 0, 0}, kTolerance));
  D3DVECTOR back{};
  ASSERT_EQ(child->InverseTransform(&back, &world), D3DRM_OK);
  EXPECT_THAT(back, NearVector(origin, kTolerance));
}

TEST_F(FrameTest, OrientationMakesUpPerpendicularAndRefusesParallelVectors) {
  Held<IDirect3DRMFrame3> frame(NewFrame());
  // Neither vector is of unit length and they are not at right angles. The direction (0, 0, 2) is
  // normalised to (0, 0, 1). The up vector (0, 1, 1) then loses its part along the direction,
  // which leaves (0, 1, 0).
  ASSERT_EQ(frame->SetOrientation(nullptr, 0, 0, 2, 0, 1, 1), D3DRM_OK);
  D3DVECTOR direction{}, up{};
  ASSERT_EQ(frame->GetOrientation(nullptr, &direction, &up), D3DRM_OK);
  EXPECT_THAT(direction, NearVector(D3DVECTOR{0, 0, 1}, kTolerance));
  EXPECT_THAT(up, NearVector(D3DVECTOR{0, 1, 0}, kTolerance));
  // An up vector along the direction has nothing left once that part is removed, and a zero
  // direction can't be normalised. Neither pair defines a rotation, so both are refused.
  EXPECT_EQ(frame->SetOrientation(nullptr, 0, 0, 1, 0, 0, 3), D3DRMERR_BADVALUE);
  EXPECT_EQ(frame->SetOrientation(nullptr, 0, 0, 0, 0, 1, 0), D3DRMERR_BADVALUE);
}

TEST_F(FrameTest, OrientationRelativeToAnotherFrame) {
  Held<IDirect3DRMFrame3> root(NewFrame());
  Held<IDirect3DRMFrame3> camera(NewFrame(root));
  // Camera and object are siblings, so an orientation given in the camera's terms has to be
  // converted through the root before it is stored relative to the object's own parent.
  Held<IDirect3DRMFrame3> object(NewFrame(root));
  ASSERT_EQ(camera->SetOrientation(nullptr, 1, 0, 0, 0, 1, 0), D3DRM_OK);
  // Forward in the camera's terms is the world's +x.
  ASSERT_EQ(object->SetOrientation(camera, 0, 0, 1, 0, 1, 0), D3DRM_OK);
  EXPECT_THAT(DirectionOf(object), NearVector(D3DVECTOR{1, 0, 0}, kTolerance));
  // Reading back against the same reference undoes the conversion and gives the forward vector
  // that was set.
  EXPECT_THAT(DirectionOf(object, camera), NearVector(D3DVECTOR{0, 0, 1}, kTolerance));
}

TEST_F(FrameTest, ScaleAddedBeforeCombinesAndOrientationKeepsIt) {
  Held<IDirect3DRMFrame3> root(NewFrame());
  Held<IDirect3DRMFrame3> frame(NewFrame(root));
  ASSERT_EQ(frame->SetPosition(nullptr, 1, 0, 0), D3DRM_OK);
  ASSERT_EQ(frame->AddScale(D3DRMCOMBINE_BEFORE, 2, 2, 2), D3DRM_OK);
  ASSERT_EQ(frame->AddScale(D3DRMCOMBINE_BEFORE, 1.5f, 1.5f, 1.5f), D3DRM_OK);
  // The new orientation replaces the turn but must carry the scale over. If the scale were lost,
  // the point below would end at x = 2 instead of 4.
  ASSERT_EQ(frame->SetOrientation(nullptr, 1, 0, 0, 0, 1, 0), D3DRM_OK);
  D3DVECTOR local{0, 0, 1}, world{};
  ASSERT_EQ(frame->Transform(&world, &local), D3DRM_OK);
  // Scaled by 3, turned to +x, moved by the position the scale left alone.
  EXPECT_THAT(world, NearVector(D3DVECTOR{4, 0, 0}, kTolerance));
}

// ---- Motion -----------------------------------------------------------------------

TEST_F(FrameTest, VelocityMovesTheFrameEachTick) {
  Held<IDirect3DRMFrame3> root(NewFrame());
  Held<IDirect3DRMFrame3> frame(NewFrame(root));
  // The velocity is a distance per tick. Move is called on the root alone and reaches the frames
  // below it.
  ASSERT_EQ(frame->SetVelocity(nullptr, 0.5f, 0, -1, FALSE), D3DRM_OK);
  for (int tick = 0; tick < 4; ++tick) ASSERT_EQ(root->Move(1), D3DRM_OK);
  // A tick may be fractional. The total is 4.5 ticks, so x = 0.5 * 4.5 = 2.25 and z = -1 * 4.5 =
  // -4.5.
  ASSERT_EQ(root->Move(0.5f), D3DRM_OK);
  EXPECT_THAT(PositionOf(frame), NearVector(D3DVECTOR{2.25f, 0, -4.5f}, kTolerance));
}

TEST_F(FrameTest, AChildFollowsItsParentsMotion) {
  Held<IDirect3DRMFrame3> root(NewFrame());
  Held<IDirect3DRMFrame3> parent(NewFrame(root));
  Held<IDirect3DRMFrame3> child(NewFrame(parent));
  ASSERT_EQ(child->SetPosition(nullptr, 0, 0, 2), D3DRM_OK);
  ASSERT_EQ(parent->SetVelocity(nullptr, 1, 0, 0, FALSE), D3DRM_OK);
  // The angle is in radians per tick. A positive turn about y takes +z towards +x.
  ASSERT_EQ(parent->SetRotation(nullptr, 0, 1, 0, std::numbers::pi_v<float> / 2), D3DRM_OK);
  ASSERT_EQ(root->Move(1), D3DRM_OK);
  // The parent moved to x = 1 and turned a quarter about y, swinging the
  // child from its +z side to its +x side.
  EXPECT_THAT(PositionOf(child), NearVector(D3DVECTOR{0, 0, 2}, kTolerance));
  EXPECT_THAT(PositionOf(child, root), NearVector(D3DVECTOR{3, 0, 0}, kTolerance));
  ASSERT_EQ(root->Move(1), D3DRM_OK);
  // After the second tick the parent is at x = 2 and has made a half turn, so the child's offset
  // of 2 points along -z. The parent keeps moving along the world's x axis although it turns,
  // because its velocity was set with FALSE.
  EXPECT_THAT(PositionOf(child, root), NearVector(D3DVECTOR{2, 0, -2}, kTolerance));
}

// The angle theta is applied once per tick, so the direction belongs to a total turn of theta *
// ticks.
struct SpinCase {
  D3DVECTOR axis;
  float theta;
  int ticks;
  D3DVECTOR direction;  // where +z points afterwards
};

class SpinningFrame : public FrameTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(SpinningFrame, FacesWhereNTicksOfItsRotationTurnIt) {
  const SpinCase& c = GetParam();
  Held<IDirect3DRMFrame3> root(NewFrame());
  Held<IDirect3DRMFrame3> frame(NewFrame(root));
  ASSERT_EQ(frame->SetRotation(nullptr, c.axis.x, c.axis.y, c.axis.z, c.theta), D3DRM_OK);
  for (int tick = 0; tick < c.ticks; ++tick) ASSERT_EQ(root->Move(1), D3DRM_OK);
  // Rounding builds up over as many as ten ticks, hence a wider margin than kTolerance.
  EXPECT_THAT(DirectionOf(frame), NearVector(c.direction, 1e-3f));
  D3DVECTOR axis{};
  float theta = 0;
  // The angle read back is the one per tick and not the turn made so far: 0.1 in the first case,
  // though the frame has turned by 0.5.
  ASSERT_EQ(frame->GetRotation(nullptr, &axis, &theta), D3DRM_OK);
  EXPECT_FLOAT_EQ(theta, c.theta);
}

// The first case turns 5 * 0.1 = 0.5 radians about y, which puts +z at (sin 0.5, 0, cos 0.5). In
// the second the axis has length 2, yet the total stays 8 * 0.25 = 2.0, so the length doesn't
// change the speed. About x, +z tips towards -y. About z, +z is the axis itself and stays put.
INSTANTIATE_TEST_SUITE_P(Rotations, SpinningFrame,
                         ::testing::Values(SpinCase{{0, 1, 0}, 0.1f, 5, {std::sin(0.5f), 0, std::cos(0.5f)}},
                                           SpinCase{{0, 2, 0}, 0.25f, 8, {std::sin(2.0f), 0, std::cos(2.0f)}},
                                           SpinCase{{1, 0, 0}, 0.3f, 3, {0, -std::sin(0.9f), std::cos(0.9f)}},
                                           SpinCase{{0, 0, 1}, 1.0f, 10, {0, 0, 1}}));

TEST_F(FrameTest, AZeroAxisStopsTheSpin) {
  Held<IDirect3DRMFrame3> root(NewFrame());
  Held<IDirect3DRMFrame3> frame(NewFrame(root));
  ASSERT_EQ(frame->SetRotation(nullptr, 0, 1, 0, 0.5f), D3DRM_OK);
  // The angle is still 0.5, so it is the zero axis alone that ends the rotation. Nothing has moved
  // before this call, so the frame must still face its initial +z after the tick.
  ASSERT_EQ(frame->SetRotation(nullptr, 0, 0, 0, 0.5f), D3DRM_OK);
  ASSERT_EQ(root->Move(1), D3DRM_OK);
  EXPECT_THAT(DirectionOf(frame), NearVector(D3DVECTOR{0, 0, 1}, kTolerance));
}

TEST_F(FrameTest, AVelocityThatTurnsWithTheFrameCurves) {
  Held<IDirect3DRMFrame3> root(NewFrame());
  Held<IDirect3DRMFrame3> frame(NewFrame(root));
  ASSERT_EQ(frame->SetRotation(nullptr, 0, 1, 0, std::numbers::pi_v<float> / 2), D3DRM_OK);
  // TRUE makes the velocity turn with the frame. With the rotation applied first, the step goes
  // along +x; a step taken before the turn would end at (0, 0, 1).
  ASSERT_EQ(frame->SetVelocity(nullptr, 0, 0, 1, TRUE), D3DRM_OK);
  ASSERT_EQ(root->Move(1), D3DRM_OK);  // turned to +x first, then one step along it
  EXPECT_THAT(PositionOf(frame), NearVector(D3DVECTOR{1, 0, 0}, kTolerance));
}

// ---- Visuals, lights, names, scene properties ------------------------------------

TEST_F(FrameTest, VisualsAreHeldOnceAndDeletedByIdentity) {
  Held<IDirect3DRMFrame3> frame(NewFrame());
  Held<IDirect3DRMMeshBuilder3> builder(NewBuilder());
  ASSERT_EQ(frame->AddVisual(builder), D3DRM_OK);
  // Adding the same visual again succeeds without a second entry, so one DeleteVisual is enough to
  // remove it.
  ASSERT_EQ(frame->AddVisual(builder), D3DRM_OK);
  DWORD count = 0;
  // With a null array the call only reports how many visuals there are.
  ASSERT_EQ(frame->GetVisuals(&count, nullptr), D3DRM_OK);
  EXPECT_EQ(count, 1u);
  // The older interface of the same builder names the same visual.
  Held<IDirect3DRMMeshBuilder> older;
  ASSERT_EQ(builder->QueryInterface(IID_IDirect3DRMMeshBuilder, reinterpret_cast<void**>(&older)), S_OK);
  EXPECT_EQ(frame->DeleteVisual(older), D3DRM_OK);
  // The delete through the older interface has already removed the builder. Visuals are matched by
  // the object behind the pointer and not by the pointer's value.
  EXPECT_EQ(frame->DeleteVisual(builder), D3DRMERR_NOTFOUND);
}

TEST_F(FrameTest, LightsAreAddedAndDeleted) {
  Held<IDirect3DRMFrame3> frame(NewFrame());
  Held<IDirect3DRMLight> light;
  ASSERT_EQ(rm3_->CreateLight(D3DRMLIGHT_POINT, 0xFFFFFFFF, &light), D3DRM_OK);
  EXPECT_EQ(frame->AddLight(light), D3DRM_OK);
  EXPECT_EQ(frame->DeleteLight(light), D3DRM_OK);
  // The first delete removed the only entry, so a repeat is reported and not silently accepted.
  EXPECT_EQ(frame->DeleteLight(light), D3DRMERR_NOTFOUND);
}

TEST_F(FrameTest, NamesGoThroughTheObjectInterface) {
  Held<IDirect3DRMFrame3> frame(NewFrame());
  Held<IDirect3DRMObject> object;
  // The name is set through the base interface and read through the frame's own, so both must
  // reach the same stored string.
  ASSERT_EQ(frame->QueryInterface(IID_IDirect3DRMObject, reinterpret_cast<void**>(&object)), S_OK);
  ASSERT_EQ(object->SetName("Panel3D Main Scene"), D3DRM_OK);
  DWORD size = 0;
  // A null buffer asks for the size needed, terminator included: 18 characters and the zero make
  // 19. That value stays in size and serves as the capacity for the next call.
  ASSERT_EQ(frame->GetName(&size, nullptr), D3DRM_OK);
  EXPECT_EQ(size, 19u);
  char name[19];
  ASSERT_EQ(frame->GetName(&size, name), D3DRM_OK);
  EXPECT_STREQ(name, "Panel3D Main Scene");
  // A buffer that is too small gets an error and not a shortened name.
  DWORD small = 4;
  EXPECT_EQ(frame->GetName(&small, name), D3DRMERR_BADVALUE);
  char className[16];
  DWORD classSize = sizeof className;
  ASSERT_EQ(frame->GetClassName(&classSize, className), D3DRM_OK);
  EXPECT_STREQ(className, "Frame");
}

// The callback reaches the test's counter through the untyped argument, so the counter has to
// outlive the frame it is registered on.
void CountDestruction(IDirect3DRMObject*, void* counter) { ++*static_cast<int*>(counter); }

TEST_F(FrameTest, DestroyCallbacksRunAtTheLastRelease) {
  IDirect3DRMFrame3* frame = NewFrame();
  int destroyed = 0;
  ASSERT_EQ(frame->AddDestroyCallback(&CountDestruction, &destroyed), D3DRM_OK);
  // The count goes from 1 to 2 and back to 1. A Release that is not the last must leave the
  // callback alone.
  frame->AddRef();
  frame->Release();
  EXPECT_EQ(destroyed, 0);
  // The last reference goes here, so the frame must not be touched afterwards. The raw pointer
  // lets the test choose this moment.
  frame->Release();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(FrameTest, SceneFogAndBackgroundAreKept) {
  Held<IDirect3DRMFrame3> root(NewFrame());
  EXPECT_FALSE(root->GetSceneFogEnable());
  ASSERT_EQ(root->SetSceneFogEnable(TRUE), D3DRM_OK);
  ASSERT_EQ(root->SetSceneFogMode(D3DRMFOG_LINEAR), D3DRM_OK);
  ASSERT_EQ(root->SetSceneFogColor(0xFF808080), D3DRM_OK);
  ASSERT_EQ(root->SetSceneFogParams(10, 100, 1), D3DRM_OK);
  // The components run from 0 to 1 and are packed with full alpha, so (0, 0, 1) reads back as
  // 0xFF0000FF.
  ASSERT_EQ(root->SetSceneBackgroundRGB(0, 0, 1), D3DRM_OK);
  D3DVALUE start = 0, end = 0, density = 0;
  ASSERT_EQ(root->GetSceneFogParams(&start, &end, &density), D3DRM_OK);
  EXPECT_TRUE(root->GetSceneFogEnable());
  EXPECT_EQ(root->GetSceneFogColor(), 0xFF808080u);
  EXPECT_EQ(start, 10);
  EXPECT_EQ(end, 100);
  EXPECT_EQ(root->GetSceneBackground(), 0xFF0000FFu);
  // The cast makes a value that is none of the fog modes; it has to be refused, not stored.
  EXPECT_EQ(root->SetSceneFogMode(static_cast<D3DRMFOGMODE>(7)), D3DRMERR_BADVALUE);
}

TEST_F(FrameTest, MaterialModeAndColour) {
  Held<IDirect3DRMFrame3> frame(NewFrame());
  // A new frame takes its material from its parent until told otherwise. Setting a colour is a
  // separate step from choosing the frame as the source.
  EXPECT_EQ(frame->GetMaterialMode(), D3DRMMATERIAL_FROMPARENT);
  ASSERT_EQ(frame->SetMaterialMode(D3DRMMATERIAL_FROMFRAME), D3DRM_OK);
  ASSERT_EQ(frame->SetColor(0xFFFF0000), D3DRM_OK);
  EXPECT_EQ(frame->GetMaterialMode(), D3DRMMATERIAL_FROMFRAME);
  EXPECT_EQ(frame->GetColor(), 0xFFFF0000u);
}

}  // namespace
