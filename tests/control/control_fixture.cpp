/*
 * Builds the surroundings a control test runs in and reads back what the control did. SetUp
 * isolates the process before it touches the screen, then makes the host window that NewControl
 * parents its control to. LoadedControl and DesignTimeControl both go through NewControl and Load,
 * differing in what is set before or during loading. Debug output and recorded message boxes are
 * process-wide, so they are cleared on both sides of a test.
 */
#include "control_fixture.h"
#include "popup_window.h"

#include "isolated_process.h"

#include <presenter/flip_thread.h>
#include <presenter/stereo.h>

#include <vcl/component_loader.h>

#include <win32/debug.h>
#include <win32/event.h>
#include <win32/message_box.h>
#include <win32/scanout.h>
#include <win32/settings.h>
#include <win32/window.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace control_test {
namespace {

constexpr char kHostClass[] = "ControlTestHost";

}  // namespace

void IsolateProcess() { duopanel::test::IsolateProcess("control"); }

HANDLE FlipThreadHandle(TStereo& stereo) {
  if (stereo.FlipThread() == nullptr) return nullptr;
  HANDLE thread = nullptr;
  // The duplicate stays valid after the presenter closes its own handle, so a test can still ask
  // HasEnded once the control is gone.
  DuplicateHandle(GetCurrentProcess(), stereo.FlipThread()->Handle(), GetCurrentProcess(), &thread, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  return thread;
}

// A zero timeout polls without waiting: a thread still running gives false at once.
bool HasEnded(HANDLE thread) { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }

void ControlTest::SetUp() {
  IsolateProcess();
  ResetScreen(kScreen.bitsPerPixel);
  host_ = duopanel::test::NewPopupWindow(kHostClass, "host", 0, 0, kScreen.width, kScreen.height);
  ASSERT_NE(host_, nullptr);
  win32::ClearDebugOutput();
  win32::ClearRecordedMessageBoxes();
}

void ControlTest::TearDown() {
  // Null when SetUp failed to make the window; TearDown runs even then.
  if (host_ != nullptr) DestroyWindow(host_);
  win32::ClearDebugOutput();
  win32::ClearRecordedMessageBoxes();
}

void ControlTest::ResetScreen(int bitsPerPixel) {
  win32::ScreenMode mode = kScreen;
  mode.bitsPerPixel = bitsPerPixel;
  ASSERT_TRUE(win32::ResetScreen(mode));
}

std::unique_ptr<TStereoControl> ControlTest::NewControl() {
  auto control = std::make_unique<TStereoControl>(nullptr);
  control->SetParentWindow(host_);
  control->SetBounds(kLeft, kTop, kWidth, kHeight);
  return control;
}

void ControlTest::Load(TStereoControl& control, const std::function<void()>& readProperties) {
  TComponentLoader::Load(&control, readProperties ? readProperties : [] {});
}

std::unique_ptr<TStereoControl> ControlTest::LoadedControl(
    const std::function<void(TStereoControl&)>& readProperties) {
  auto control = NewControl();
  Load(*control, [&] {
    if (readProperties) readProperties(*control);
  });
  return control;
}

std::unique_ptr<TStereoControl> ControlTest::DesignTimeControl() {
  auto control = NewControl();
  // Must come before Load, because Loaded starts the engine unless the control is designing.
  control->SetDesigning(true);
  Load(*control);
  return control;
}

std::uint32_t ControlTest::SeenAt(int x, int y) {
  // The host's origin is the screen's, so SeenAt(10, 10) reads the single pixel at (50, 40).
  const RECT area{kLeft + x, kTop + y, kLeft + x + 1, kTop + y + 1};
  return win32::ScanOut(area).At(0, 0);
}

std::string ControlTest::DebugOutput() { return win32::DebugOutputText(); }

bool ControlTest::EventExists(const char* name) {
  HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, name);
  if (event == nullptr) return false;
  // A handle kept open would itself keep the event alive and make later checks true.
  CloseHandle(event);
  return true;
}

}  // namespace control_test
