// RMScene through a real device window: a lit mesh in the render surface,
// the exact calls of a normal and of an interlaced frame, the 2D phases,
// and how the scene meets a missing window.
#include "recording_window.h"
#include "scene_window_fixture.h"

#include <com_ref.h>

#include <win32/gdi_draw.h>
#include <win32/gdi_objects.h>

#include <gmock/gmock.h>

namespace scene_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class RMSceneFrames : public SceneWindowTest {};

// Gives the scene its real window back before the recording one goes.
struct GivenBack {
  RMScene* scene;
  RMWindow* window;
  // Locals are destroyed in reverse order, so a GivenBack declared after the RecordingWindow runs
  // first, while the recording window still exists. It also runs when a later ASSERT leaves the
  // test early, so the fixture's scene does not go into TearDown pointing at a dead local.
  ~GivenBack() { scene->I_Init(window); }
};

// A roof of two faces meeting at x = 0: the left one turned towards the
// light, the right one away from it.
IDirect3DRMMeshBuilder3* NewRoof() {
  // The ridge points are listed twice, as corners 2 and 3 for the left face and 4 and 5 for the
  // right one, so the faces share no corner index. The ridge has the smaller z and is therefore
  // the part nearest to the camera.
  D3DVECTOR corners[8] = {{-2, -1, 1}, {-2, 1, 1}, {0, 1, 0}, {0, -1, 0},
                          {0, -1, 0},  {0, 1, 0},  {2, 1, 1}, {2, -1, 1}};
  // Each face is a corner count followed by that many indices, and a count of 0 ends the list: 4
  // corners 0-3, 4 corners 4-7, end.
  DWORD faces[] = {4, 0, 1, 2, 3, 4, 4, 5, 6, 7, 0};
  IDirect3DRMMeshBuilder3* roof = nullptr;
  EXPECT_EQ(GetD3DRM3()->CreateMeshBuilder(&roof), D3DRM_OK);
  EXPECT_EQ(roof->AddFaces(8, corners, 0, nullptr, faces, nullptr), D3DRM_OK);
  // AddFaces got no normals, so they have to be made here before the directional light can shade
  // the two faces differently.
  EXPECT_EQ(roof->GenerateNormals(0, 0), D3DRM_OK);
  roof->SetColor(0xFFFFFFFF);
  // The caller owns the returned reference and releases it once a frame shows the mesh.
  return roof;
}

TEST_F(RMSceneFrames, ALitMeshShowsInTheRenderSurfaceLitOnTheLightsSide) {
  MakeWindowAndScene();
  IDirect3DRMMeshBuilder3* roof = NewRoof();
  Place(roof, {0, 0, 0});
  roof->Release();
  IDirect3DRMLight* ambient = nullptr;
  ASSERT_EQ(GetD3DRM3()->CreateLightRGB(D3DRMLIGHT_AMBIENT, 0.1f, 0.1f, 0.1f, &ambient), D3DRM_OK);
  root_->AddLight(ambient);
  ambient->Release();
  // The light travels along (1, 0, 1): it comes from the front left.
  IDirect3DRMLight* sun = nullptr;
  ASSERT_EQ(GetD3DRM3()->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 1, 1, 1, &sun), D3DRM_OK);
  IDirect3DRMFrame3* sunFrame = Place(nullptr, {0, 0, 0});
  sunFrame->SetOrientation(root_, 1, 0, 1, 0, 1, 0);
  sunFrame->AddLight(sun);
  sun->Release();

  EXPECT_EQ(window_->I_Draw(), 1);
  // I_Draw returns 1 for a failing frame too, as AFailingFrameShowsTheViewerMessageOnEveryDraw
  // shows, so the absence of a message box is what tells that this frame was rendered.
  EXPECT_TRUE(win32::RecordedMessageBoxes().empty());
  // 20 pixels a unit at the roof's distance, centred on (100, 75).
  const std::uint32_t lit = PixelAt(75, 75);
  // 25 pixels right of the centre is about 1.25 units, well inside the face that runs from x = 0
  // to x = 2; (75, 75) is the mirrored point on the other face.
  const std::uint32_t shaded = PixelAt(125, 75);
  EXPECT_NE(lit, kBackgroundPixel);
  EXPECT_NE(shaded, kBackgroundPixel);
  // The left face's normal is (-1, 0, -2) / sqrt(5) and the right one's (1, 0, -2) / sqrt(5).
  // Against the direction to the light, (-1, 0, -1) / sqrt(2), that gives about 0.95 and 0.32.
  // With the 0.1 ambient, diffuse light alone makes about 765 against 320 of the 765 possible, so
  // a gap of 300 leaves room for rounding.
  EXPECT_GT(Brightness(lit), Brightness(shaded) + 300) << std::hex << lit << " " << shaded;
  EXPECT_EQ(PixelAt(5, 5), kBackgroundPixel);
  // 65 pixels below the centre is more than 3 units down, while the roof ends 1 unit down.
  EXPECT_EQ(PixelAt(100, 140), kBackgroundPixel);
}

// What the 2D callbacks saw, for the test that installs them.
struct PhaseCall {
  int phase;
  // True in the pass that got a device context, false in the pass that got the locked surface.
  bool gdi;
  D3DRECT rect;
  std::uint32_t centre;  // the pixel at the rectangle's centre, in the lock pass
};
// RecordDraw2d is a plain function without a context argument, so its results go into a global,
// which a test has to clear before its frame.
std::vector<PhaseCall> draw2dCalls;
std::vector<int> commonCalls;

int RecordDraw2d(HDC dc, D3DRECT rect, DDSURFACEDESC2* locked, int phase) {
  std::uint32_t centre = 0;
  if (locked != nullptr) {
    const int x = (rect.x1 + rect.x2) / 2, y = (rect.y1 + rect.y2) / 2;
    // The locked memory is valid only during the callback, so the pixel is copied out now. Rows
    // are lPitch bytes apart, which need not be width * 4; for the rectangle (0, 0, 200, 150) this
    // reads pixel (100, 75). In the GDI pass there is no such memory and the centre stays 0.
    std::memcpy(&centre, static_cast<const BYTE*>(locked->lpSurface) + y * locked->lPitch + x * 4, 4);
  }
  draw2dCalls.push_back({phase, dc != nullptr, rect, centre & 0xFFFFFF});
  return 0;
}

struct CommonHandler {
  bool OnPhase(GraphInfo info, D3DRECT, int phase) {
    EXPECT_NE(info.Render, nullptr);
    commonCalls.push_back(phase);
    return true;
  }
};

std::vector<int> PhasesOf(const std::vector<PhaseCall>& calls) {
  std::vector<int> phases;
  for (const PhaseCall& call : calls) phases.push_back(call.phase);
  return phases;
}

TEST_F(RMSceneFrames, ANormalFrameTicksOnceClearsRendersAndUpdatesInThatOrder) {
  MakeWindowAndScene();
  LightFully();
  IDirect3DRMMeshBuilder3* square = NewSquare(1, 0xFFFF0000);
  IDirect3DRMFrame3* moving = Place(square, {0, 0, 0});
  square->Release();
  // Half a unit per tick along x: the position after the frame then tells how many ticks it made,
  // since two would give 1.0.
  moving->SetVelocity(root_, 0.5f, 0, 0, FALSE);

  CallLog log;
  RecordingWindow recording(window_.get(), &log);
  ASSERT_EQ(scene_->I_Init(&recording), 0);
  GivenBack givenBack{scene_.get(), window_.get()};
  draw2dCalls.clear();
  commonCalls.clear();
  // The callback is bound to this object's address, so the handler has to be alive while the frame
  // is rendered.
  CommonHandler handler;
  scene_->I_SceneSetDraw2dCallback(RecordDraw2d);
  scene_->I_SceneSetCommon2dCallback(BindCommon2d<CommonHandler, &CommonHandler::OnPhase>(&handler));

  ASSERT_EQ(scene_->I_Render(), 0);
  // ElementsAre compares the whole log, so an extra, missing or reordered window call fails as
  // well as a wrong rectangle.
  EXPECT_THAT(log, ElementsAre("Clear(7)", "Render", "ForceUpdate(0,0,200,150)", "Update"));
  D3DVECTOR position{};
  moving->GetPosition(root_, &position);
  EXPECT_FLOAT_EQ(position.x, 0.5f);  // one tick of the motion

  // Each phase twice (GDI, then the lock) over the whole surface, then the
  // common callback; the mesh is there from phase 4 on.
  EXPECT_THAT(PhasesOf(draw2dCalls), ElementsAre(1, 1, 4, 4, 8, 8));
  EXPECT_THAT(commonCalls, ElementsAre(1, 4, 8));
  for (std::size_t i = 0; i < draw2dCalls.size(); ++i) {
    EXPECT_EQ(draw2dCalls[i].gdi, i % 2 == 0);
    EXPECT_EQ(draw2dCalls[i].rect.x2, kWidth);
    EXPECT_EQ(draw2dCalls[i].rect.y2, kHeight);
  }
  // Odd entries come from the lock pass: entry 1 belongs to phase 1, before the mesh is drawn, and
  // entry 3 to phase 4, after it.
  EXPECT_EQ(draw2dCalls[1].centre, kBackgroundPixel);
  // The tick has moved the square to x = -0.5 .. 1.5, about pixels 90 to 130, so it still covers
  // the centre at 100. Under full ambient light its red comes out unchanged.
  EXPECT_EQ(draw2dCalls[3].centre, 0xFF0000u);
}

TEST_F(RMSceneFrames, AnInterlacedFrameRendersEachEyeIntoItsHalfAndCallsDraw2dTwelveTimes) {
  MakeWindowAndScene();
  // The interlaced mode is switched on at the real window before the log exists, so the expected
  // list holds only the calls of the frame itself.
  ASSERT_EQ(window_->I_StartSI(), 0);
  CallLog log;
  RecordingWindow recording(window_.get(), &log);
  ASSERT_EQ(scene_->I_Init(&recording), 0);
  GivenBack givenBack{scene_.get(), window_.get()};
  draw2dCalls.clear();
  scene_->I_SceneSetDraw2dCallback(RecordDraw2d);

  ASSERT_EQ(scene_->I_RenderSI(), 0);
  // Configure is logged as origin and size, ForceUpdate as two corners: the lower half is
  // (0,75,200,75) in the one and (0,75,200,150) in the other. Each eye gets its own update, and
  // the halves are combined once, after both.
  EXPECT_THAT(log, ElementsAre("Configure(0,0,200,75)", "SetCamera(left)", "Clear(7)", "Render",
                               "ForceUpdate(0,0,200,75)", "Update", "Configure(0,75,200,75)", "SetCamera(right)",
                               "Clear(7)", "Render", "ForceUpdate(0,75,200,150)", "Update", "Combine"));
  // Six phases with two passes each make the twelve calls: 2 and 6 for the upper half, 3 and 7 for
  // the lower, 5 and 9 for the whole surface.
  EXPECT_THAT(PhasesOf(draw2dCalls), ElementsAre(2, 2, 6, 6, 3, 3, 7, 7, 5, 5, 9, 9));
  for (const PhaseCall& call : draw2dCalls) {
    const bool top = call.phase == 2 || call.phase == 6;
    const bool bottom = call.phase == 3 || call.phase == 7;
    EXPECT_EQ(call.rect.y1, bottom ? 75 : 0) << call.phase;
    EXPECT_EQ(call.rect.y2, top ? 75 : 150) << call.phase;
  }
  ASSERT_EQ(window_->I_StopSI(), 0);
}

// The GDI pass draws through a context clipped to the phase's rectangle.
int FillWholeContext(HDC dc, D3DRECT, DDSURFACEDESC2*, int) {
  // The lock pass brings no context, so there is nothing for GDI to fill.
  if (dc == nullptr) return 0;
  // Far larger than the 200 x 150 surface, so only the clipping of the context can limit the fill.
  RECT everything{0, 0, 1000, 1000};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &everything, red);
  DeleteObject(red);
  return 0;
}

TEST_F(RMSceneFrames, TheGdiPassIsClippedToThePhasesRectangle) {
  MakeWindowAndScene();
  scene_->I_SceneSetDraw2dCallback(FillWholeContext);
  GraphInfo info;
  window_->I_GetGraphInfo(info);
  // Draw2d is called directly, without a frame around it, so red can come only from the callback.
  scene_->Draw2d(info, D3DRECT{0, 0, 100, 75}, 2);
  EXPECT_EQ(PixelAt(50, 40), 0xFF0000u);
  // One probe lies right of the rectangle and one below it. The test renders no frame that would
  // clear them, so they are only required not to be red.
  EXPECT_NE(PixelAt(150, 40), 0xFF0000u);
  EXPECT_NE(PixelAt(50, 100), 0xFF0000u);
}

TEST_F(RMSceneFrames, WithoutCallbacksAFrameStillRendersAndReportsNothing) {
  MakeWindowAndScene();
  EXPECT_EQ(scene_->I_Render(), 0);
  EXPECT_EQ(win32::DebugOutputText(), "");
  EXPECT_EQ(PixelAt(100, 75), kBackgroundPixel);
}

// A fault raised while the scene renders is caught, reported, and the frame
// goes on to its update.
int ThrowingVisual(IDirect3DRMUserVisual*, void*, D3DRMUSERVISUALREASON reason, IDirect3DRMDevice3*,
                   IDirect3DRMViewport2*) {
  // Only the render call throws. Other reasons get TRUE, which also answers the question whether
  // the visual can be seen, so the renderer goes on to draw it.
  if (reason == D3DRMUSERVISUAL_RENDER) throw std::runtime_error("fault");
  return TRUE;
}

TEST_F(RMSceneFrames, AFaultInsideRenderIsReportedAndTheFrameGoesOn) {
  MakeWindowAndScene();
  IDirect3DRMUserVisual* visual = nullptr;
  ASSERT_EQ(GetD3DRM3()->CreateUserVisual(ThrowingVisual, nullptr, &visual), D3DRM_OK);
  Place(visual, {0, 0, 0});
  visual->Release();
  CallLog log;
  RecordingWindow recording(window_.get(), &log);
  ASSERT_EQ(scene_->I_Init(&recording), 0);
  GivenBack givenBack{scene_.get(), window_.get()};
  // The fault does not show in the result: it is 0, as for a good frame, and only the debug output
  // tells of it.
  EXPECT_EQ(scene_->I_Render(), 0);
  EXPECT_THAT(win32::DebugOutputText(), HasSubstr("DD/D3D Error = DDERR_EXCEPTION\r\nRender Scene"));
  EXPECT_THAT(log, ElementsAre("Clear(7)", "Render", "ForceUpdate(0,0,200,150)", "Update"));
}

using RMSceneLife = SceneWindowTest;

TEST_F(RMSceneLife, BeforeAWindowAFrameIsNotInitialized) {
  RMScene scene(nullptr);
  EXPECT_EQ(scene.I_Render(), APPERR_NOT_INITIALIZED);
  EXPECT_EQ(scene.I_RenderSI(), APPERR_NOT_INITIALIZED);
  EXPECT_THAT(win32::DebugOutputText(), HasSubstr("APPERR_NOT_INITIALIZED\r\nFile = SC_Rmscene, Line = #"));
  SceneInfo info{};
  scene.I_GetSceneInfo(info);
  ASSERT_NE(info.root, nullptr);
  EXPECT_EQ(info.reserved, nullptr);
  // The root handed out by I_GetSceneInfo belongs to the caller, as the scene does not release it;
  // a test that makes its own scene has to do so.
  info.root->Release();
}

TEST_F(RMSceneLife, ANullWindowIsRefusedAndNotKept) {
  RMScene scene(nullptr);
  EXPECT_EQ(scene.I_Init(nullptr), APPERR_INVALIDPARAMS);
  EXPECT_THAT(win32::DebugOutputText(), HasSubstr("APPERR_INVALIDPARAMS\r\nFile = SC_Rmscene"));
  // Still not initialized, so the refused pointer has not put the scene into a state in which it
  // would render.
  EXPECT_EQ(scene.I_Render(), APPERR_NOT_INITIALIZED);
  SceneInfo info{};
  scene.I_GetSceneInfo(info);
  info.root->Release();
}

TEST_F(RMSceneLife, AWindowWithoutItsDevicePartIsStoredButFails) {
  // The fourth argument is 0 where the fixture passes kRMWindow3D. The window is declared before
  // the scene, so it outlives the scene that was given it.
  RMWindow flat(hwnd_, 0, 0, 0, 2, 0);
  RMScene scene(nullptr);
  EXPECT_EQ(scene.I_Init(&flat), E_FAIL);
  EXPECT_EQ(scene.I_Render(), APPERR_NOT_INITIALIZED);
  SceneInfo info{};
  scene.I_GetSceneInfo(info);
  info.root->Release();
}

int calledWithRoot = 0;
IDirect3DRMFrame3* rootSeen = nullptr;
int OnSceneCreated(IDirect3DRM3* d3drm, IDirect3DRMFrame3* root) {
  EXPECT_EQ(d3drm, GetD3DRM3());
  ++calledWithRoot;
  rootSeen = root;
  return 0;
}

TEST_F(RMSceneLife, EachConstructionSetsTheSharedCreateSceneCallback) {
  calledWithRoot = 0;
  EXPECT_EQ(SceneSetCreateSceneCallback(OnSceneCreated), 1);
  {
    RMScene cleared(nullptr);  // a null callback clears the shared one
    SceneInfo info{};
    cleared.I_GetSceneInfo(info);
    info.root->Release();
  }
  // Had the null constructor argument left the callback set above in place, OnSceneCreated would
  // have been counted here.
  EXPECT_EQ(calledWithRoot, 0);
  RMScene given(OnSceneCreated);
  SceneInfo info{};
  given.I_GetSceneInfo(info);
  EXPECT_EQ(calledWithRoot, 1);
  EXPECT_EQ(rootSeen, info.root);
  info.root->Release();
  // Besides checking the null case again, this leaves the shared callback cleared for whatever
  // runs next.
  RMScene cleared(nullptr);
  SceneInfo other{};
  cleared.I_GetSceneInfo(other);
  other.root->Release();
}

TEST_F(RMSceneLife, TheWindowRefusesANullSceneAndDrawsNothingWithoutOne) {
  MakeWindowAndScene();
  RMWindow window(hwnd_, 0, 0, kRMWindow3D, 2, 0);
  EXPECT_EQ(window.I_AttachScene(nullptr), E_INVALIDARG);
  // With a scene attached I_Draw returns 1, so 0 tells that there was nothing to draw.
  EXPECT_EQ(window.I_Draw(), 0);
  EXPECT_EQ(window.GetRMScene(), nullptr);
}

TEST_F(RMSceneLife, AttachingPutsTheCameraIntoTheSceneTenUnitsBack) {
  MakeWindowAndScene();
  IDirect3DRMFrame3* camera = window_->GetCamera();
  IDirect3DRMFrame3* parent = nullptr;
  ASSERT_EQ(camera->GetParent(&parent), D3DRM_OK);
  EXPECT_EQ(parent, root_);
  parent->Release();
  D3DVECTOR position{};
  camera->GetPosition(root_, &position);
  // The pixel positions used in the frame tests rest on this distance: it is what makes a unit at
  // z = 0 about 20 pixels wide.
  EXPECT_FLOAT_EQ(position.z, -10.0f);
  EXPECT_EQ(window_->GetD3DRM3Device()->GetBufferCount(), 2u);
  EXPECT_FLOAT_EQ(window_->GetD3DRMViewport()->GetBack(), 5000.0f);
}

// After frames of both kinds, the window, the scene and its root leave no
// object behind.
TEST_F(RMSceneLife, OnceTheWindowSceneAndRootAreGoneNothingIsHeld) {
  const ULONG d3drmReferences = duopanel::test::RefCount(GetD3DRM3());
  MakeWindowAndScene();
  LightFully();
  IDirect3DRMMeshBuilder3* square = NewSquare(1, 0xFFFF0000);
  Place(square, {0, 0, 0});
  // Counted after Place, so it includes both the test's own reference and that of the frame
  // showing the square.
  const ULONG squareReferences = duopanel::test::RefCount(square);
  ASSERT_EQ(window_->I_Draw(), 1);
  window_->I_StartSI();
  ASSERT_EQ(window_->I_Draw(), 1);
  window_->I_StopSI();
  // The second normal frame covers the way back from interlaced mode, so both changes of mode are
  // behind the counts below.
  ASSERT_EQ(window_->I_Draw(), 1);
  EXPECT_EQ(duopanel::test::RefCount(square), squareReferences);
  // TearDown calls this again, which is harmless because the pointers are null by then.
  DeleteWindowAndScene();
  EXPECT_EQ(square->Release(), 0u);  // the frames that showed it are gone
  EXPECT_EQ(ddraw::VideoMemoryInUse(), 0u);
  EXPECT_EQ(duopanel::test::RefCount(GetD3DRM3()), d3drmReferences);
}

TEST_F(RMSceneLife, AFailingFrameShowsTheViewerMessageOnEveryDraw) {
  MakeWindowAndScene();
  ddraw::LoseAllSurfaces();
  EXPECT_EQ(window_->I_Draw(), 1);
  // Nothing restores the surfaces between the two draws, so the second fails like the first and
  // must bring a message box of its own.
  EXPECT_EQ(window_->I_Draw(), 1);
  const auto boxes = win32::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Viewer Message");
  EXPECT_EQ(boxes[0].text, "OffScreenDevice Rendering failed.\n\r\n");
}

}  // namespace
}  // namespace scene_test
