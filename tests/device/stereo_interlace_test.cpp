// The device window's stereo side: eye spacing, switching stereo interlace
// on and off with the sync device that is told about it, the stereo
// multimedia driver, and the window's life with an attached scene.
#include <device/rm_window.h>

#include "device_fixture.h"

#include <com_ref.h>
#include <scene/scene_interface.h>
#include <win32/devices.h>
#include <win32/error.h>
#include <win32/installable_driver.h>

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A device that notes what reaches it.
class RecordingDevice final : public win32::DeviceDriver {
 public:
  // Returning true accepts the open, so the window gets a handle and goes on to send its control
  // codes.
  bool Open() override {
    events.push_back("open");
    return true;
  }
  // Buffer sizes are noted only when one is not zero. A plain "13" in the expected events
  // therefore also proves that the code was sent with no data in or out.
  DWORD Control(DWORD code, const void*, DWORD inSize, void*, DWORD outSize, DWORD*) override {
    events.push_back(std::to_string(code) + (inSize || outSize ? " with buffers" : ""));
    return ERROR_SUCCESS;
  }
  void Close() override { events.push_back("close"); }
  std::vector<std::string> events;
};

// Stands in for the installed stereo driver and notes the open parameter too, so that the test can
// check its value.
class RecordingDriver final : public win32::InstallableDriver {
 public:
  bool Open(LPARAM param) override {
    events.push_back("open " + std::to_string(param));
    return true;
  }
  void Close() override { events.push_back("close"); }
  std::vector<std::string> events;
};

// Registers a recording device under the name the window opens, before any window exists. The
// tests then read the order of calls from `sync_->events`.
class StereoInterlace : public DeviceWindowTest {
 protected:
  void SetUp() override {
    DeviceWindowTest::SetUp();
    ASSERT_TRUE(win32::RegisterDevice("SXGATE", sync_));
  }
  // Takes the name away again so that the next test starts with a fresh device. One test has
  // already unregistered it by this point.
  void TearDown() override {
    win32::UnregisterDevice("SXGATE");
    DeviceWindowTest::TearDown();
  }
  static D3DVECTOR PositionOf(IDirect3DRMFrame3* frame, IDirect3DRMFrame3* reference) {
    D3DVECTOR position{};
    frame->GetPosition(reference, &position);
    return position;
  }
  // GetParent hands out a reference, which is given back at once. The result is borrowed from the
  // frame tree and serves here for comparing or for asking its own parent; it is null for a frame
  // without one.
  static IDirect3DRMFrame3* ParentOf(IDirect3DRMFrame3* frame) {
    IDirect3DRMFrame3* parent = nullptr;
    frame->GetParent(&parent);
    if (parent != nullptr) parent->Release();
    return parent;
  }

  // Shared with the device registry, so the recorded events can still be read after the device was
  // closed.
  std::shared_ptr<RecordingDevice> sync_ = std::make_shared<RecordingDevice>();
};

TEST_F(StereoInterlace, TheEyesSitHalfTheBaseLeftAndRightOfTheirCamera) {
  RMWindow window(hwnd_, 0, 0, kRMWindow3D, 2, 0);
  window.I_SetStereoBaseAndDistanse(6.5f, 500);
  // The first pass checks the call above, the second the repeated call at the end of the first. If
  // the offsets were added up, the left eye would then be at -6.5 instead of -3.25.
  for (int time = 0; time < 2; ++time) {  // positions are absolute, not added
    const D3DVECTOR left = PositionOf(window.GetCameraLeft(), window.GetCamera());
    const D3DVECTOR right = PositionOf(window.GetCameraRight(), window.GetCamera());
    EXPECT_FLOAT_EQ(left.x, -3.25f);
    EXPECT_FLOAT_EQ(right.x, 3.25f);
    EXPECT_FLOAT_EQ(left.y, 0);
    EXPECT_FLOAT_EQ(right.z, 0);
    window.I_SetStereoBaseAndDistanse(6.5f, 500);
  }
}

TEST_F(StereoInterlace, StartHalvesTheViewportDoublesThePlaneAndStartsTheSyncDevice) {
  RMWindow window(hwnd_, 0, 0, kRMWindow3D, 2, 0);
  IDirect3DRMViewport2* viewport = window.GetD3DRMViewport();
  IDirect3DRMFrame3* camera = window.GetCamera();
  float plane[4];
  // Taken before the mode starts, as the reference both for the doubled plane and for the restored
  // one.
  viewport->GetPlane(&plane[0], &plane[1], &plane[2], &plane[3]);

  ASSERT_EQ(window.I_StartSI(), 0);
  EXPECT_EQ(viewport->GetWidth(), 200u);
  EXPECT_EQ(viewport->GetHeight(), 75u);
  // While the mode is on, GetCamera gives the left eye instead of the camera the viewport had
  // before.
  EXPECT_EQ(window.GetCamera(), window.GetCameraLeft());
  float doubled[4];
  viewport->GetPlane(&doubled[0], &doubled[1], &doubled[2], &doubled[3]);
  // The order is left, right, bottom, top: the horizontal limits stay and the vertical ones
  // double, so a plane from -0.5 to 0.5 would become -1 to 1, while the viewport drops from 150 to
  // 75 rows.
  EXPECT_FLOAT_EQ(doubled[0], plane[0]);
  EXPECT_FLOAT_EQ(doubled[1], plane[1]);
  EXPECT_FLOAT_EQ(doubled[2], plane[2] * 2);
  EXPECT_FLOAT_EQ(doubled[3], plane[3] * 2);
  // The device is opened first and then sent code 13; stopping sends 14 before it closes the
  // handle.
  EXPECT_THAT(sync_->events, ElementsAre("open", "13"));

  // A second start changes nothing: the plane is not doubled again and the
  // device is not opened twice.
  ASSERT_EQ(window.I_StartSI(), 0);
  // A repeated doubling would give four times the original top here.
  viewport->GetPlane(&doubled[0], &doubled[1], &doubled[2], &doubled[3]);
  EXPECT_FLOAT_EQ(doubled[3], plane[3] * 2);
  EXPECT_THAT(sync_->events, ElementsAre("open", "13"));

  // Stopping undoes each change checked above: height, camera and plane return to their values
  // from before the start.
  ASSERT_EQ(window.I_StopSI(), 0);
  EXPECT_EQ(viewport->GetHeight(), 150u);
  EXPECT_EQ(window.GetCamera(), camera);
  float restored[4];
  viewport->GetPlane(&restored[0], &restored[1], &restored[2], &restored[3]);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(restored[i], plane[i]);
  EXPECT_THAT(sync_->events, ElementsAre("open", "13", "14", "close"));

  // Stopping again sends nothing.
  ASSERT_EQ(window.I_StopSI(), 0);
  EXPECT_THAT(sync_->events, ElementsAre("open", "13", "14", "close"));
  EXPECT_EQ(DebugOutput(), "");
}

TEST_F(StereoInterlace, WithoutTheSyncDeviceTheModeStillSwitches) {
  // Done before the window is made, so that starting the mode finds no device to open.
  win32::UnregisterDevice("SXGATE");
  RMWindow window(hwnd_, 0, 0, kRMWindow3D, 2, 0);
  ASSERT_EQ(window.I_StartSI(), 0);
  EXPECT_EQ(window.GetD3DRMViewport()->GetHeight(), 75u);
  // A missing device is not an error: the start succeeds, the handle stays invalid, and no debug
  // output is written.
  EXPECT_EQ(RMWindow::hVxD, INVALID_HANDLE_VALUE);
  ASSERT_EQ(window.I_StopSI(), 0);
  EXPECT_EQ(DebugOutput(), "");
}

// In a control the viewport may look through the control's own camera: the
// eyes go under it for the mode, and it is the camera that comes back.
TEST_F(StereoInterlace, TheEyesFollowTheCameraTheViewportLooksThrough) {
  RMWindow window(hwnd_, 0, 0, kRMWindow3D, 2, 0);
  duopanel::test::Ref<IDirect3DRMFrame3> scene, own;
  ASSERT_EQ(GetD3DRM3()->CreateFrame(nullptr, scene.out()), D3DRM_OK);
  ASSERT_EQ(GetD3DRM3()->CreateFrame(scene.get(), own.out()), D3DRM_OK);
  // Placed away from the origin so that an eye still under the window's own camera would show in
  // the scene position checked later.
  own->SetPosition(scene.get(), 5, 0, -20);
  window.GetD3DRMViewport()->SetCamera(own.get());
  window.I_SetStereoBaseAndDistanse(2, 100);

  ASSERT_EQ(window.I_StartSI(), 0);
  EXPECT_EQ(ParentOf(window.GetCameraLeft()), own.get());
  EXPECT_EQ(ParentOf(window.GetCameraRight()), own.get());
  // Half of base 2 is 1, so the left eye is at 5 - 1 = 4 in the scene and shares the camera's
  // depth of -20. The offset set before the start is kept when the eyes change parents.
  const D3DVECTOR left = PositionOf(window.GetCameraLeft(), scene.get());
  EXPECT_FLOAT_EQ(left.x, 4);
  EXPECT_FLOAT_EQ(left.z, -20);

  ASSERT_EQ(window.I_StopSI(), 0);
  EXPECT_EQ(window.GetCamera(), own.get());
  // Both eyes must leave the attached camera together; the lines below show that their common
  // parent is a different frame, one with no parent.
  EXPECT_EQ(ParentOf(window.GetCameraLeft()), ParentOf(window.GetCameraRight()));
  IDirect3DRMFrame3* cameraFrame = ParentOf(window.GetCameraLeft());
  EXPECT_NE(cameraFrame, own.get());
  EXPECT_EQ(ParentOf(cameraFrame), nullptr);  // the window's own camera frame again
}

TEST_F(StereoInterlace, DeletingAnInterlacedWindowStopsTheSyncDevice) {
  {
    RMWindow window(hwnd_, 0, 0, kRMWindow3D, 2, 0);
    ASSERT_EQ(window.I_StartSI(), 0);
  }
  // Checked after the inner block because the window's destructor is what sends 14 and closes the
  // device, with no I_StopSI call from the test.
  EXPECT_THAT(sync_->events, ElementsAre("open", "13", "14", "close"));
  EXPECT_EQ(RMWindow::hVxD, INVALID_HANDLE_VALUE);
}

// A scene that notes the calls its window makes.
class NotingScene final : public I_Scene {
 public:
  // Init, Fini, Attach, Detach and the two render calls are noted; the callback setters and the
  // info query are not, so `calls` shows just the scene's life and its drawing.
  HRESULT I_Init(I_D3DWindow*) override { return Note("Init"); }
  HRESULT I_Fini() override { return Note("Fini"); }
  HRESULT I_Attach() override { return Note("Attach"); }
  HRESULT I_Detach() override { return Note("Detach"); }
  HRESULT I_Render() override { return Note("Render"); }
  HRESULT I_RenderSI() override { return Note("RenderSI"); }
  HRESULT I_SceneSetDraw2dCallback(Draw2dCallback) override { return 0; }
  HRESULT I_SceneSetCommon2dCallback(Common2dCallback) override { return 0; }
  HRESULT I_GetSceneInfo(SceneInfo& info) override {
    info = SceneInfo{};
    return 0;
  }
  std::vector<std::string> calls;

 private:
  // Returns 0, which is success, so the window carries on as with a working scene.
  HRESULT Note(const char* call) {
    calls.emplace_back(call);
    return 0;
  }
};

TEST_F(StereoInterlace, TheWindowDrivesItsSceneThroughItsLife) {
  // Declared outside the block so that it outlives the window, whose destructor still calls Detach
  // and Fini on it.
  NotingScene scene;
  {
    RMWindow window(hwnd_, 0, 0, kRMWindow3D, 2, 0);
    ASSERT_EQ(window.I_AttachScene(&scene), 0);
    // The same I_Draw leads to Render normally and to RenderSI between I_StartSI and I_StopSI,
    // which the sequence below tells apart.
    EXPECT_EQ(window.I_Draw(), 1);
    window.I_StartSI();
    EXPECT_EQ(window.I_Draw(), 1);
    window.I_StopSI();
    EXPECT_EQ(window.I_Draw(), 1);
  }
  // Deleting the window detaches the scene before finishing it.
  EXPECT_THAT(scene.calls, ElementsAre("Init", "Attach", "Render", "RenderSI", "Render", "Detach", "Fini"));

  NotingScene detached;
  RMWindow window(hwnd_, 0, 0, 0, 2, 0);  // not valid: the scene is not attached
  window.I_AttachScene(&detached);
  window.I_DetachScene();
  // Without the 3D part, Init is called but Attach is left out. Detaching still calls both Detach
  // and Fini, so a scene must accept Detach without an earlier Attach.
  EXPECT_THAT(detached.calls, ElementsAre("Init", "Detach", "Fini"));
  EXPECT_EQ(window.GetRMScene(), nullptr);
}

// The handle is a static member, so opening and closing need no RMWindow object.
TEST_F(StereoInterlace, TheStereoDriverIsOpenedAndClosedOnce) {
  auto driver = std::make_shared<RecordingDriver>();
  ASSERT_TRUE(win32::RegisterDriver(L"STEREO", L"Drivers", driver));
  RMWindow::OpenStereoDriver();
  EXPECT_NE(RMWindow::hSTEREO, nullptr);
  RMWindow::CloseStereoDriver();
  EXPECT_EQ(RMWindow::hSTEREO, nullptr);
  RMWindow::CloseStereoDriver();  // closed already: nothing
  // The driver is opened with parameter 0, and the second close does not reach it, because the
  // handle was already null.
  EXPECT_THAT(driver->events, ElementsAre("open 0", "close"));
  // Removes the driver so that the next open has nothing to find.
  win32::UnregisterDriver(L"STEREO", L"Drivers");

  RMWindow::OpenStereoDriver();  // not installed: the handle stays null
  EXPECT_EQ(RMWindow::hSTEREO, nullptr);
}

}  // namespace
