// Engine start-up: the device window, the engine object's settings, a
// second synchronisation and the glasses link chosen by the driver found.
#include "control_fixture.h"

#include <d3d/offered_formats.h>
#include <device/rm_window.h>
#include <glasses/glasses.h>
#include <presenter/flip_thread.h>
#include <presenter/stereo.h>

#include <win32/window.h>

namespace control_test {
namespace {

// A reference of the test's own, so that its Release tells how many
// others are left.
template <class Interface>
Interface* Hold(Interface* object) {
  object->AddRef();
  return object;
}

using DeviceWindow = ControlTest;

TEST_F(DeviceWindow, ADriverChangeReplacesTheWindowAndReleasesTheOld) {
  auto control = LoadedControl();
  IDirectDrawSurface4* oldPrimary = Hold(control->D3Window->GetPrimary());
  control->D3()->SetDriver(drSoft);
  EXPECT_EQ(control->D3()->Driver(), drSoft);
  ASSERT_NE(control->D3Window, nullptr);
  EXPECT_NE(control->D3Window->GetPrimary(), nullptr);
  EXPECT_EQ(oldPrimary->Release(), 0u);
}

// With the engine enabled the window is asked for its 3D part, which a
// device offering no z-buffer cannot give: the window reports, the control
// writes its own line and goes on without a window; the presenter composes
// in 2D.
TEST_F(DeviceWindow, AWindowThatCannotBeMadeLeavesNoWindowAndTheControlGoesOnIn2D) {
  auto control = LoadedControl();
  d3d::OfferedFormats noZBuffers = d3d::DefaultOfferedFormats();
  noZBuffers.hal.zBuffers.clear();
  noZBuffers.rgb.zBuffers.clear();
  d3d::OverrideOfferedFormats(noZBuffers);
  control->D3()->SetEnabled(true);
  control->D3()->SetDriver(drSoft);
  EXPECT_EQ(control->D3Window, nullptr);
  EXPECT_NE(DebugOutput().find("DD/D3D Error"), std::string::npos) << DebugOutput();
  EXPECT_NE(DebugOutput().find(" Create OffScrDev : ERROR"), std::string::npos) << DebugOutput();

  control->Stereo->SetMode(1);
  control->Stereo->SetActive(true);
  EXPECT_FALSE(control->Stereo->Active());  // no page surfaces without a window
  EXPECT_EQ(control->Stereo->ActiveMode(), 1);
  control->Repaint();  // without a window: nothing, and nothing breaks

  control->D3()->SetEnabled(false);
  control->D3()->SetDriver(drHard);
  EXPECT_NE(control->D3Window, nullptr);
  d3d::UseOfferedFormatsFromSettings();
}

// Stopping stereo output keeps the page surfaces for the next start; a
// new window must not leave them on the old one.
TEST_F(DeviceWindow, SurfacesKeptWhileStoppedGoWithTheOldWindow) {
  auto control = LoadedControl();
  control->Stereo->SetMode(3);
  control->Stereo->SetActive(true);
  control->Stereo->SetActive(false);
  ASSERT_NE(control->Stereo->LeftPage(), nullptr);
  IDirectDraw4* oldDirectDraw = Hold(control->D3Window->GetDD2());
  control->D3()->SetDriver(drHard);
  EXPECT_EQ(oldDirectDraw->Release(), 0u);
  EXPECT_FALSE(control->Stereo->Active());
  control->Stereo->SetActive(true);  // starts again on the new window
  EXPECT_TRUE(control->Stereo->Active());
}

TEST_F(DeviceWindow, RefreshRebuildsTheWindow) {
  auto control = LoadedControl();
  IDirectDrawSurface4* oldPrimary = Hold(control->D3Window->GetPrimary());
  control->D3()->Refresh();
  ASSERT_NE(control->D3Window, nullptr);
  EXPECT_EQ(oldPrimary->Release(), 0u);
}

// Page flipping goes on across a driver change, on surfaces of the new
// window; the old window's surfaces are all let go.
TEST_F(DeviceWindow, ActiveStereoResumesOnTheNewWindow) {
  auto control = LoadedControl();
  control->Stereo->SetMode(3);
  control->Stereo->SetActive(true);
  ASSERT_TRUE(control->Stereo->Active());
  IDirectDraw4* oldDirectDraw = Hold(control->D3Window->GetDD2());

  control->D3()->SetDriver(drSoft);
  EXPECT_TRUE(control->Stereo->Active());
  EXPECT_NE(control->Stereo->LeftShown(), nullptr);
  EXPECT_NE(control->Stereo->RightShown(), nullptr);
  EXPECT_EQ(oldDirectDraw->Release(), 0u);
}

using EngineObject = ControlTest;

TEST_F(EngineObject, SetD3CopiesTheSettingsOfAnotherObject) {
  auto control = LoadedControl();
  TD3Engine settings(nullptr);
  settings.SetDriver(drSoft);
  settings.SetFill(flShaded);
  settings.SetActive(true);
  settings.SetEnabled(true);  // not copied: it takes effect on the next synchronisation
  control->SetD3(&settings);
  EXPECT_EQ(control->D3()->Driver(), drSoft);
  EXPECT_EQ(control->D3()->Fill(), flShaded);
  EXPECT_TRUE(control->D3()->Active());
  EXPECT_FALSE(control->D3()->Enabled());
  EXPECT_NE(control->D3Window, nullptr);
  control->Repaint();  // active without a scene: the presenter's frame
}

TEST_F(EngineObject, SetD3WithNothingChangesNothing) {
  auto control = LoadedControl();
  RMWindow* window = control->D3Window;
  control->SetD3(nullptr);
  EXPECT_EQ(control->D3Window, window);
}

TEST_F(EngineObject, SwitchesTheStereoOutputOfThePresenter) {
  auto control = LoadedControl();
  EXPECT_FALSE(control->D3()->GetStereoActive());
  control->Stereo->SetMode(1);
  control->D3()->SetStereoActive(true);
  EXPECT_TRUE(control->Stereo->Active());
  EXPECT_TRUE(control->D3()->GetStereoActive());
  control->D3()->SetStereoActive(false);
  EXPECT_FALSE(control->D3()->GetStereoActive());
}

TEST_F(EngineObject, EnablingAloneBuildsNothing) {
  auto control = LoadedControl();
  RMWindow* window = control->D3Window;
  control->D3()->SetEnabled(true);
  EXPECT_EQ(control->D3Window, window);
}

using SecondSync = ControlTest;

// A second run replaces presenter, link and window. The old presenter's
// flip thread has ended and the old window's objects are all released.
TEST_F(SecondSync, ReplacesPresenterLinkAndWindowWithoutLeavingAnythingRunning) {
  auto control = LoadedControl();
  control->Stereo->SetMode(3);
  control->Stereo->SetActive(true);
  HANDLE oldThread = FlipThreadHandle(*control->Stereo);
  ASSERT_NE(oldThread, nullptr);
  IDirectDraw4* oldDirectDraw = Hold(control->D3Window->GetDD2());

  control->Sync_2D_3D();

  EXPECT_TRUE(HasEnded(oldThread));
  CloseHandle(oldThread);
  EXPECT_EQ(oldDirectDraw->Release(), 0u);
  ASSERT_NE(control->Stereo, nullptr);
  EXPECT_FALSE(control->Stereo->Active());
  EXPECT_FALSE(control->Stereo->FlipThread()->Finished());
  EXPECT_NE(control->Glasses, nullptr);
  ASSERT_NE(control->D3Window, nullptr);
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
  EXPECT_TRUE(EventExists(kLeftFlipEventName));
}

using GlassesLink = ControlTest;

// A top-level window of the driver's class and title stands for a running
// driver. The control's own window class has the driver's class name, so
// the stand-in borrows it once the control has registered it; a window of
// that class bound to no control answers every message by default.
TEST_F(GlassesLink, AFoundDriverGivesTheDriversLink) {
  auto control = NewControl();
  control->HandleNeeded();
  HWND driver = CreateWindowExA(0, "TStereoControl", "Vireo Stereo Driver", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(driver, nullptr);
  Load(*control);
  ASSERT_NE(control->Glasses, nullptr);
  EXPECT_EQ(control->Glasses->ModelName, "NURA Glasses");
  control.reset();
  DestroyWindow(driver);
}

}  // namespace
}  // namespace control_test
