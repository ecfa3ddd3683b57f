// The enabled control's 3D scene: its default content, the picture it puts
// on the screen, a new device window for the same scene, a rebuilt scene,
// the property setters, the 2D handler, captions and picking.
#include "control_fixture.h"

#include "scratch_dir.h"

#include <device/rm_window.h>
#include <objects/d3_camera.h>
#include <objects/d3_light.h>
#include <objects/d3_panorama.h>
#include <objects/d3_xmodel.h>
#include <properties/d3_camera_prop.h>
#include <properties/d3_common_light.h>
#include <properties/d3_fog.h>
#include <scene/rm_scene.h>
#include <support/d3drm_bringup.h>

#include <d3drm/d3drm.h>
#include <ddraw/ddraw.h>

#include <cmath>
#include <fstream>

namespace control_test {
namespace {

// A TColor keeps red in its low byte, while the screen values from SeenAt are 0xRRGGBB. So kRed,
// 0x0000FF, is seen as 0xFF0000, and kYellow, 0x00FFFF, as 0xFFFF00.
constexpr TColor kRed = 0x000000FF;
constexpr TColor kYellow = 0x0000FFFF;

int Red(std::uint32_t c) { return c >> 16 & 0xFF; }
int Green(std::uint32_t c) { return c >> 8 & 0xFF; }
int Blue(std::uint32_t c) { return c & 0xFF; }

// A 4 x 4 square in the z = 0 plane facing -z, around the origin.
constexpr char kSquare[] =
    "xof 0302txt 0032\n"
    "Mesh Square {\n"
    " 4;\n"
    " -2.0;-2.0;0.0;, -2.0;2.0;0.0;, 2.0;2.0;0.0;, 2.0;-2.0;0.0;;\n"
    " 1;\n"
    " 4;0,1,2,3;;\n"
    "}\n";

// The references `object` holds, counted by taking and giving back one.
ULONG References(IUnknown* object) {
  // Release returns the count left once the reference just taken is given back, which is the
  // number held before the call.
  object->AddRef();
  return object->Release();
}

// Base of the tests below: a test builds a control with EnabledControl, adds squares with
// ShowSquare, draws with Render and reads the screen back. model_ joins the Models of the control
// passed to the first ShowSquare call, so a test should show squares in one control only.
class SceneControl : public ControlTest {
 protected:
  // A control loaded at run time and synchronised again with its engine
  // enabled, as a host does to get the 3D scene.
  std::unique_ptr<TStereoControl> EnabledControl() {
    auto control = LoadedControl();
    // The engine has to be enabled before the sync: with the engine off, Sync_2D_3D leaves Scene
    // null.
    control->D3()->SetEnabled(true);
    control->Sync_2D_3D();
    return control;
  }

  // The square shown at `position` in `colour`, named `name`.
  TD3Visual* ShowSquare(TStereoControl& control, D3DVECTOR position, TColor colour, const char* name = "Square") {
    if (model_ == nullptr) {
      const auto file = duopanel::test::ScratchDir() / "square.x";
      // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
      // file before TD3XModel reads it.
      std::ofstream(file) << kSquare;
      model_ = new TD3XModel(file.string(), D3DRMLOAD_FIRST, nullptr, nullptr);
      control.Models.Add(model_);
    }
    // Each call makes its own visual on the shared model, so squares can differ in place, colour
    // and name. The order of the calls is the slot order the picking tests rely on.
    auto* visual = new TD3Visual(model_);
    visual->SetPosition(position);
    visual->SetColor(colour);
    visual->SetName(name);
    control.Visuals.Add(visual);
    return visual;
  }

  // Renders the control's scene onto the screen.
  static void Render(TStereoControl& control) {
    control.D3()->SetActive(true);
    control.Repaint();
  }

  // Pixels of the screen inside the control's rectangle (client
  // coordinates) that `wanted` accepts.
  template <class Wanted>
  static int CountSeen(RECT area, Wanted wanted) {
    int count = 0;
    // The right and bottom edges are excluded, so {0, 0, kWidth, 8} covers exactly kWidth * 8
    // pixels.
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) count += wanted(SeenAt(x, y));
    return count;
  }

  TD3XModel* model_ = nullptr;  // the control's
};

// ---- The default scene ----------------------------------------------------

TEST_F(SceneControl, AnEnabledSyncBuildsTheDefaultSceneAndAttachesIt) {
  auto control = EnabledControl();
  ASSERT_NE(control->Scene, nullptr);
  SceneInfo info{};
  control->Scene->I_GetSceneInfo(info);
  ASSERT_NE(control->RootVisual, nullptr);
  EXPECT_EQ(control->RootVisual->FFrame, info.root);
  EXPECT_EQ(control->RootVisual->FName, "Panel3D Main Scene");
  EXPECT_EQ(TD3Visual::FDefOwner, control->RootVisual);
  EXPECT_EQ(control->D3Window->GetRMScene(), control->Scene) << "attached on the first run";
  EXPECT_NE(control->Graph.D3DRMViewport, nullptr);

  ASSERT_NE(control->D3Camera, nullptr);
  // GetCamera hands out a counted reference, so the test releases it after comparing the pointers.
  IDirect3DRMFrame3* camera = nullptr;
  control->Graph.D3DRMViewport->GetCamera(&camera);
  EXPECT_EQ(camera, control->D3Camera->FFrame) << "the viewport looks through the control's camera";
  if (camera != nullptr) camera->Release();
  const D3DVECTOR at = control->D3Camera->GetPosition();
  EXPECT_EQ(at.z, -10) << "where the camera property says";

  ASSERT_NE(control->AmbientLight, nullptr);
  ASSERT_NE(control->DirectionalLight, nullptr);
  EXPECT_EQ(control->AmbientLight->FName, "Common Ambient Light");
  EXPECT_EQ(control->DirectionalLight->FName, "Common Directional Light");
  EXPECT_NE(control->Light(), nullptr);
  EXPECT_NE(control->Fog(), nullptr);
  EXPECT_NE(control->Camera(), nullptr);

  // Both panoramas exist with their domes built but start hidden; SetShowSky and SetShowGround
  // bring them into view.
  ASSERT_NE(control->Sky, nullptr);
  ASSERT_NE(control->Ground, nullptr);
  EXPECT_EQ(control->Sky->FName, "Sky");
  EXPECT_EQ(control->Ground->FName, "Ground");
  EXPECT_FALSE(control->Sky->FVisible);
  EXPECT_FALSE(control->Ground->FVisible);
  EXPECT_NE(control->Sky->Dome(), nullptr);
  EXPECT_NE(control->Ground->Dome(), nullptr);
  // Made at height 0.02, both domes are carried by the camera once the
  // camera is applied to the attached scene.
  EXPECT_EQ(control->Ground->FUp.y, -1) << "upside down";
  EXPECT_EQ(control->Ground->GetPosition().z, -10);
  EXPECT_EQ(control->Sky->GetPosition().z, -10);
  EXPECT_EQ(control->Visuals.FPanel, control.get());
  EXPECT_EQ(control->Visuals.FModels, &control->Models);
}

TEST_F(SceneControl, ADisabledEngineBuildsNoScene) {
  auto control = LoadedControl();
  control->Sync_2D_3D();
  EXPECT_EQ(control->Scene, nullptr);
  EXPECT_EQ(control->RootVisual, nullptr);
  EXPECT_EQ(control->D3Camera, nullptr);
  EXPECT_EQ(control->Fog(), nullptr);
  EXPECT_EQ(control->Sky, nullptr);
}

TEST_F(SceneControl, AModelShowsInTheControlWithSkyAboveAndGroundBelow) {
  auto control = EnabledControl();
  ShowSquare(*control, {0, 0, 0}, kRed);
  control->Camera()->SetShowSky(true);
  control->Camera()->SetShowGround(true);
  Render(*control);
  // The square spans -2 to 2 and the camera stands 10 in front of it on the same axis, so the
  // centre pixel lies on the square. Red only has to pass 150, not reach 255, which leaves room
  // for the shading by the lights.
  const std::uint32_t centre = SeenAt(kWidth / 2, kHeight / 2);
  EXPECT_GT(Red(centre), 150) << std::hex << centre;
  EXPECT_LT(Green(centre), 40);
  EXPECT_LT(Blue(centre), 40);
  auto isSky = [](std::uint32_t c) { return Blue(c) > Red(c) && c != 0; };
  auto isGround = [](std::uint32_t c) { return Green(c) > Blue(c); };
  EXPECT_EQ(CountSeen({0, 0, kWidth, 8}, isSky), kWidth * 8) << "sky across the top";
  EXPECT_EQ(CountSeen({0, kHeight - 8, kWidth, kHeight}, isGround), kWidth * 8) << "ground across the bottom";
}

TEST_F(SceneControl, WithoutPanoramasTheSceneShowsItsBackground) {
  auto control = EnabledControl();
  ShowSquare(*control, {0, 0, 0}, kRed);
  control->SetColor(kYellow);
  Render(*control);
  EXPECT_EQ(SeenAt(2, 2), 0xFFFF00u);
  EXPECT_GT(Red(SeenAt(kWidth / 2, kHeight / 2)), 150);
  // The yellow background has full red as well, so only the low green tells the square from it.
  EXPECT_LT(Green(SeenAt(kWidth / 2, kHeight / 2)), 40);
}

// ---- A new device window, a rebuilt scene, destruction ------------------

TEST_F(SceneControl, ADriverChangeKeepsTheSceneAndAppliesFogAndCameraAgain) {
  auto control = EnabledControl();
  ShowSquare(*control, {0, 0, 0}, kRed);
  control->Fog()->SetEnabled(true);
  control->Fog()->SetFront(10);
  control->Camera()->SetLens(30);
  control->Camera()->SetBack(400);
  RMScene* scene = control->Scene;
  IDirect3DRMFrame3* root = control->RootVisual->FFrame;
  const ULONG rootReferences = References(root);
  // Undone behind the control's back: only a new application restores them.
  root->SetSceneFogEnable(FALSE);
  root->SetSceneFogParams(1, 2, 0.5f);

  control->D3()->SetDriver(drSoft);
  ASSERT_NE(control->D3Window, nullptr);
  EXPECT_EQ(control->Scene, scene);
  EXPECT_EQ(control->D3Window->GetRMScene(), scene);
  EXPECT_EQ(control->RootVisual->FFrame, root);
  EXPECT_EQ(References(root), rootReferences) << "the root frame is neither released nor taken again";
  EXPECT_TRUE(root->GetSceneFogEnable());
  D3DVALUE start = 0, end = 0, density = 0;
  root->GetSceneFogParams(&start, &end, &density);
  // 10 is the front set above; the end of 100 and the density of 1 are what the property holds
  // without being set here. None equals the 1, 2 and 0.5 written to the frame, so leftover values
  // would fail.
  EXPECT_EQ(start, 10);
  EXPECT_EQ(end, 100);
  EXPECT_EQ(density, 1.0f);

  IDirect3DRMViewport2* viewport = control->Graph.D3DRMViewport;
  ASSERT_NE(viewport, nullptr);
  EXPECT_EQ(viewport, control->D3Window->GetD3DRMViewport());
  EXPECT_FLOAT_EQ(viewport->GetBack(), 400);
  // The field is measured at the front plane, so the lens factor is multiplied by the front
  // distance. For a lens of 30 the factor is atan(0.2618), about 0.256.
  EXPECT_NEAR(viewport->GetField(), std::atan(30 * 0.0087272219507) * viewport->GetFront(), 1e-6);
  IDirect3DRMFrame3* camera = nullptr;
  viewport->GetCamera(&camera);
  EXPECT_EQ(camera, control->D3Camera->FFrame);
  if (camera != nullptr) camera->Release();

  // Fog would mix its own colour into the picture; without it the centre can be judged by its red.
  control->Fog()->SetEnabled(false);
  Render(*control);
  EXPECT_GT(Red(SeenAt(kWidth / 2, kHeight / 2)), 150) << "the same scene draws on the new device";
}

TEST_F(SceneControl, ASecondEnabledSyncBuildsANewSceneAndKeepsTheHostsVisuals) {
  auto control = EnabledControl();
  TD3Visual* square = ShowSquare(*control, {0, 0, 0}, kRed);
  RMScene* firstScene = control->Scene;
  TD3Visual* firstRoot = control->RootVisual;
  // This sync replaces the scene and the root while the host's square is still in Visuals. The
  // square has to be hung under the new root, or it would not be part of the scene that is drawn.
  control->Sync_2D_3D();
  ASSERT_NE(control->Scene, nullptr);
  ASSERT_NE(control->RootVisual, nullptr);
  EXPECT_EQ(control->D3Window->GetRMScene(), control->Scene);
  EXPECT_EQ(TD3Visual::FDefOwner, control->RootVisual);
  EXPECT_EQ(square->FOwner, control->RootVisual);
  IDirect3DRMFrame3* parent = nullptr;
  ASSERT_EQ(square->FFrame->GetParent(&parent), D3DRM_OK);
  EXPECT_EQ(parent, control->RootVisual->FFrame) << "the square moved into the new scene";
  if (parent != nullptr) parent->Release();
  (void)firstScene;
  (void)firstRoot;  // freed: compared with nothing

  EXPECT_EQ(control->RootVisual->FOwner, nullptr) << "made after the old root stopped being the default owner";

  Render(*control);
  EXPECT_GT(Red(SeenAt(kWidth / 2, kHeight / 2)), 150);
  auto* later = new TD3Visual(nullptr);
  control->Visuals.Add(later);
  EXPECT_EQ(later->FOwner, control->RootVisual);
}

// Two controls in one process: the second one's root does not go under the
// first one's, which was the default owner when it was made.
TEST_F(SceneControl, EachControlsRootStandsAlone) {
  auto first = EnabledControl();
  auto second = EnabledControl();
  EXPECT_EQ(second->RootVisual->FOwner, nullptr);
  IDirect3DRMFrame3* parent = nullptr;
  // A frame without a parent still gives D3DRM_OK, with a null pointer, so both the result and the
  // pointer are checked.
  ASSERT_EQ(second->RootVisual->FFrame->GetParent(&parent), D3DRM_OK);
  EXPECT_EQ(parent, nullptr);
  if (parent != nullptr) parent->Release();
  EXPECT_EQ(TD3Visual::FDefOwner, second->RootVisual);
  second.reset();
  // FDefOwner is one static shared by both controls. Destroying the second control clears it
  // rather than handing it back to the first, so the square added next has no owner, although the
  // first control still has its root.
  EXPECT_EQ(TD3Visual::FDefOwner, nullptr) << "cleared as the default owner went";
  ShowSquare(*first, {0, 0, 0}, kRed);  // never under the freed root
  EXPECT_EQ(first->Visuals[0]->FOwner, nullptr);
}

TEST_F(SceneControl, TheDestroyedControlHoldsNoReferenceAndNoDefaultOwner) {
  auto control = EnabledControl();
  ShowSquare(*control, {0, 0, 0}, kRed);
  IDirect3DRMFrame3* root = control->RootVisual->FFrame;
  IDirect3DRMFrame3* camera = control->D3Camera->FFrame;
  // The extra references keep both frames alive past the control. After the reset they must be the
  // last ones, so each Release gives 0; a reference still held elsewhere would leave a higher
  // count.
  root->AddRef();
  camera->AddRef();
  control.reset();
  EXPECT_EQ(TD3Visual::FDefOwner, nullptr);
  EXPECT_EQ(camera->Release(), 0u);
  EXPECT_EQ(root->Release(), 0u);
}

// ---- The property setters on the built scene --------------------------------

TEST_F(SceneControl, TheSettersReachTheScene) {
  auto control = EnabledControl();
  TD3CommonLight light(nullptr);
  light.SetAmbient(kRed);
  light.SetDirectional(kYellow);
  control->SetLight(&light);
  // The top byte of GetColor is alpha, so the mask keeps the three colour channels: the TColor
  // 0x0000FF has become 0xFF0000.
  EXPECT_EQ(control->AmbientLight->FLight->GetColor() & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(control->DirectionalLight->FLight->GetColor() & 0xFFFFFF, 0xFFFF00u);

  TD3Fog fog(nullptr);
  fog.SetEnabled(true);
  fog.SetFront(10);
  control->SetFog(&fog);
  IDirect3DRMFrame3* root = control->RootVisual->FFrame;
  EXPECT_TRUE(root->GetSceneFogEnable());
  D3DVALUE start = 0, end = 0, density = 0;
  root->GetSceneFogParams(&start, &end, &density);
  EXPECT_EQ(start, 10);
  EXPECT_EQ(end, 100);
  EXPECT_EQ(density, 1.0f);

  TD3CameraProp camera(nullptr);
  camera.SetLens(40);
  camera.SetBack(300);
  // This differs from the default position, so a copy would show: after SetCamera the camera must
  // still be at x 0 and z -10.
  camera.Position()->SetVector({5, 5, 5});
  control->SetCamera(&camera);
  IDirect3DRMViewport2* viewport = control->Graph.D3DRMViewport;
  EXPECT_FLOAT_EQ(viewport->GetBack(), 300);
  EXPECT_NEAR(viewport->GetField(), std::atan(40 * 0.0087272219507) * viewport->GetFront(), 1e-6);
  const D3DVECTOR at = control->D3Camera->GetPosition();
  EXPECT_EQ(at.x, 0);
  EXPECT_EQ(at.z, -10) << "the position is not copied";

  control->Camera()->Position()->SetX(2);
  const D3DVECTOR moved = control->D3Camera->GetPosition();
  EXPECT_EQ(moved.x, 2);
  EXPECT_EQ(moved.y, 0);
  EXPECT_EQ(moved.z, -10);
}

// ---- The 2D handler and captions --------------------------------------------

class Handler : public SceneControl {
 protected:
  // Null rectangles fill the whole surface, and DDBLT_WAIT retries while it is busy instead of
  // failing. The ASSERT leaves only this function: a failed fill marks the test as failed, but its
  // body goes on.
  static void Fill(IDirectDrawSurface4* surface, std::uint32_t colour) {
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = colour;
    ASSERT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  }
};

TEST_F(Handler, OnlyTheEndOfAFrameCopiesTheRenderedPicture) {
  auto control = EnabledControl();
  const GraphInfo graph = control->Graph;
  Fill(graph.Render, 0x0000FF);
  EXPECT_TRUE(control->DefaultCommon2DHandler(graph, {}, 4));
  EXPECT_EQ(SeenAt(kWidth / 2, kHeight / 2), 0x0000FFu);
  // The render surface is now green while the screen still shows blue, so a phase that copies
  // gives itself away. Phases 4 and 5 copy; the seven in the loop return true and leave the screen
  // alone.
  Fill(graph.Render, 0x00FF00);
  for (int phase : {1, 2, 3, 6, 7, 8, 9}) {
    EXPECT_TRUE(control->DefaultCommon2DHandler(graph, {}, phase)) << phase;
    EXPECT_EQ(SeenAt(kWidth / 2, kHeight / 2), 0x0000FFu) << "phase " << phase;
  }
  EXPECT_TRUE(control->DefaultCommon2DHandler(graph, {}, 5));
  EXPECT_EQ(SeenAt(kWidth / 2, kHeight / 2), 0x00FF00u);

  // Without a source or a target surface there is nothing to copy, and the handler answers false
  // even in a phase that copies.
  GraphInfo noRender = graph;
  noRender.Render = nullptr;
  EXPECT_FALSE(control->DefaultCommon2DHandler(noRender, {}, 4));
  GraphInfo noPrimary = graph;
  noPrimary.Primary = nullptr;
  EXPECT_FALSE(control->DefaultCommon2DHandler(noPrimary, {}, 4));
}

TEST_F(Handler, ThePictureGoesInsideTheFrameInset) {
  auto control = EnabledControl();
  const GraphInfo graph = control->Graph;
  // The first pass has no inset and turns the whole area blue, so the part that the smaller green
  // picture leaves uncovered can be recognised.
  Fill(graph.Render, 0x0000FF);
  EXPECT_TRUE(control->DefaultCommon2DHandler(graph, {}, 4));
  control->SetBevelWidth(3);
  control->SetBorderWidth(2);
  Fill(graph.Render, 0x00FF00);
  EXPECT_TRUE(control->DefaultCommon2DHandler(graph, {}, 4));
  // Left and top move in by 5, right and bottom by 10.
  EXPECT_EQ(SeenAt(4, 4), 0x0000FFu);
  EXPECT_EQ(SeenAt(5, 5), 0x00FF00u);
  // With 10 taken off an exclusive right edge, kWidth - 11 is the last green column and kWidth -
  // 10 the first that stays blue.
  EXPECT_EQ(SeenAt(kWidth - 11, kHeight - 11), 0x00FF00u);
  EXPECT_EQ(SeenAt(kWidth - 10, kHeight / 2), 0x0000FFu);
  EXPECT_EQ(SeenAt(kWidth / 2, kHeight - 10), 0x0000FFu);
}

class Captions : public SceneControl {
 protected:
  // Yellow needs strong red and green together, so the red squares, whose green is low, are not
  // counted.
  static bool IsCaption(std::uint32_t c) { return Red(c) > 200 && Green(c) > 200 && Blue(c) < 60; }
  // Yellow pixels where a caption of the centre object goes.
  static int CaptionPixels() { return CountSeen({kWidth / 2 - 40, kHeight / 2, kWidth / 2 + 40, kHeight / 2 + 24}, IsCaption); }
  // CaptionPixels searches a box 80 wide and 24 high whose top is the centre row, and this one the
  // whole control. Equal counts therefore mean no yellow outside the box.
  static int YellowAnywhere() { return CountSeen({0, 0, kWidth, kHeight}, IsCaption); }

  std::unique_ptr<TStereoControl> ControlWithYellowText() {
    auto control = EnabledControl();
    control->Canvas()->Font()->SetColor(kYellow);
    return control;
  }
};

TEST_F(Captions, AreDrawnAtTheObjectOnlyWithTheSwitchOn) {
  auto control = ControlWithYellowText();
  TD3Visual* square = ShowSquare(*control, {0, 0, 0}, kRed, "Box");
  Render(*control);
  EXPECT_EQ(YellowAnywhere(), 0) << "the switch is off";
  square->FShowCaption = true;
  Render(*control);
  EXPECT_GT(CaptionPixels(), 5);
  EXPECT_EQ(YellowAnywhere(), CaptionPixels()) << "below the object's centre, nowhere else";
  // FShowCaption stays true, so only the hidden state can remove the caption here.
  square->SetVisible(false);
  Render(*control);
  EXPECT_EQ(YellowAnywhere(), 0) << "a hidden object has no caption";
}

TEST_F(Captions, AnObjectAtOrBehindTheCameraHasNone) {
  auto control = ControlWithYellowText();
  // The camera stands at z -10 and looks towards +z. This square is 10 behind it; the next one is
  // at depth 0, where a perspective division has no result.
  TD3Visual* behind = ShowSquare(*control, {0, 0, -20}, kRed, "Behind");
  behind->FShowCaption = true;
  TD3Visual* atCamera = ShowSquare(*control, {0, 0, -10}, kRed, "AtCamera");
  atCamera->FShowCaption = true;
  Render(*control);
  EXPECT_EQ(YellowAnywhere(), 0);
}

// ---- Picking ------------------------------------------------------------------

using Picking = SceneControl;

TEST_F(Picking, GivesTheNearerOfTwoOverlappingObjects) {
  auto control = EnabledControl();
  // Seen from z -10 this square is 13 away and the other one 7. The far one is added first, so a
  // lookup that just took the first slot would fail.
  TD3Visual* far = ShowSquare(*control, {0, 0, 3}, kRed, "Far");
  TD3Visual* near = ShowSquare(*control, {0, 0, -3}, kRed, "Near");
  EXPECT_EQ(control->GetObjectA(kWidth / 2, kHeight / 2), near);
  near->SetVisible(false);
  EXPECT_EQ(control->GetObjectA(kWidth / 2, kHeight / 2), far);
}

TEST_F(Picking, TheBackgroundAndTheRootGiveNull) {
  auto control = EnabledControl();
  ShowSquare(*control, {0, 0, 0}, kRed);
  EXPECT_EQ(control->GetObjectA(2, 2), nullptr);

  // A mesh of the root frame itself.
  IDirect3DRMMeshBuilder3* mesh = nullptr;
  ASSERT_EQ(GetD3DRM3()->CreateMeshBuilder(&mesh), D3DRM_OK);
  const auto file = duopanel::test::ScratchDir() / "root.x";
  std::ofstream(file) << kSquare;
  // Load takes a non-const pointer, so the path needs a writable string that lives through the
  // call.
  std::string name = file.string();
  ASSERT_EQ(mesh->Load(name.data(), nullptr, D3DRMLOAD_FROMFILE, nullptr, nullptr), D3DRM_OK);
  // The square goes first, or it could be hit in place of the mesh. The mesh then hangs directly
  // on the root frame, so the hit belongs to the root, for which the pick must give null.
  control->Visuals.Delete(0);
  control->RootVisual->FFrame->AddVisual(mesh);
  EXPECT_EQ(control->GetObjectA(kWidth / 2, kHeight / 2), nullptr);
  // AddVisual made the frame hold the mesh too, so both holds are given up: the frame's here, the
  // test's own with Release.
  control->RootVisual->FFrame->DeleteVisual(mesh);
  mesh->Release();
}

TEST_F(Picking, TwoObjectsOfOneNameGiveTheEarlierSlot) {
  auto control = EnabledControl();
  TD3Visual* first = ShowSquare(*control, {0, 0, 3}, kRed, "Twin");
  TD3Visual* second = ShowSquare(*control, {0, 0, -3}, kRed, "Twin");
  IDirect3DRMFrame3* picked = nullptr;
  // The raw pick returns the nearer frame, that of the second square, yet GetObjectA gives the
  // first: the name leads back to the object, and the earlier slot wins. A host that must tell its
  // objects apart has to give them different names.
  control->D3Window->I_Pick(kWidth / 2, kHeight / 2, &picked);
  ASSERT_EQ(picked, second->FFrame) << "the nearer one is under the point";
  picked->Release();
  EXPECT_EQ(control->GetObjectA(kWidth / 2, kHeight / 2), first);
}

TEST_F(Picking, ReleasesThePickedFrame) {
  auto control = EnabledControl();
  TD3Visual* square = ShowSquare(*control, {0, 0, 0}, kRed);
  // Three picks make a leak plain: one reference kept per pick would leave the count 3 higher.
  const ULONG before = References(square->FFrame);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(control->GetObjectA(kWidth / 2, kHeight / 2), square);
  EXPECT_EQ(References(square->FFrame), before);
}

TEST_F(Picking, ThePointMovesByTheFrameInset) {
  auto control = EnabledControl();
  TD3Visual* square = ShowSquare(*control, {0, 0, 0}, kRed);
  control->SetBevelWidth(40);
  control->SetBorderWidth(20);
  // The inset of 40 + 20 = 60 is taken off both coordinates: the centre, (100, 75), becomes (40,
  // 15), beside the square. The next point, (160, 135), becomes (100, 75) and hits it.
  EXPECT_EQ(control->GetObjectA(kWidth / 2, kHeight / 2), nullptr) << "(40, 15) is background";
  EXPECT_EQ(control->GetObjectA(kWidth / 2 + 60, kHeight / 2 + 60), square);
}

TEST_F(Picking, WithoutADeviceWindowGivesNull) {
  // NewControl is used as it comes, without loading or a sync, so the pick has to answer null with
  // no device window to ask.
  auto control = NewControl();
  EXPECT_EQ(control->GetObjectA(10, 10), nullptr);
}

}  // namespace
}  // namespace control_test
