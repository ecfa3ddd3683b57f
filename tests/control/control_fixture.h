// A stereo control on a fresh virtual screen, inside a host window, loaded
// the way form reading loads it.
//
// Named events and the windows other processes can find live in the run
// directory, which every process of the user shares; ctest runs cases in
// parallel processes, so each test process gets a run directory (and a
// registry) of its own before the platform first looks for them.
#pragma once

#include <control/stereo_control.h>

#include <gtest/gtest.h>
#include <win32/kernel.h>
#include <win32/process.h>
#include <win32/screen.h>
#include <win32/types.h>

#include <functional>
#include <memory>
#include <string>

class TStereo;

namespace control_test {

// Sets XDG_RUNTIME_DIR and DUOPANEL_REGISTRY to folders of this process,
// removed when it ends, and keeps the glasses link's helper program off
// PATH. Safe to call often; the first call decides.
void IsolateProcess();

// A handle of the test's own to the presenter's flip thread, signalled once
// the thread has ended (close it with CloseHandle); null when it has none.
HANDLE FlipThreadHandle(TStereo& stereo);
bool HasEnded(HANDLE thread);

class ControlTest : public ::testing::Test {
 protected:
  static constexpr win32::ScreenMode kScreen{640, 480, 32, 400, 300};
  // Where the control sits in the host window, which covers the screen.
  static constexpr int kLeft = 40, kTop = 30, kWidth = 200, kHeight = 150;

  void SetUp() override;
  void TearDown() override;

  // Starts the screen again in `bitsPerPixel` (before any control exists).
  static void ResetScreen(int bitsPerPixel);

  // A control in the host window, not loaded yet.
  std::unique_ptr<TStereoControl> NewControl();
  // Loads `control`: its properties are set by `readProperties` while it is
  // loading, then Loaded runs.
  static void Load(TStereoControl& control, const std::function<void()>& readProperties = {});
  // A control made, placed and loaded at run time.
  std::unique_ptr<TStereoControl> LoadedControl(const std::function<void(TStereoControl&)>& readProperties = {});
  // The same in a form designer.
  std::unique_ptr<TStereoControl> DesignTimeControl();

  // The colour a person sees at client point (x, y) of the control.
  static std::uint32_t SeenAt(int x, int y);
  static std::string DebugOutput();
  // Whether an event of that name exists (some object holds it open).
  static bool EventExists(const char* name);

  HWND host_ = nullptr;
};

}  // namespace control_test
