// shutctl.exe: switches the shutter glasses, starting their driver first
// when it is not running.
//
//   shutctl.exe on|off
//
// With the driver running, it sends the driver the command; otherwise it
// starts the driver in that state and returns once the driver's window is
// there, leaving the driver running (when a driver started by someone else
// at the same moment wins, the command goes to that one). It waits at most
// $DUOPANEL_SHUTCTL_WAIT_MS (default 5000) for the window; a driver that
// shows none by then is stopped again. Exit status 0 on success, 1 on
// failure, 2 for a wrong command line. A failure is said on stderr; what
// was done only with DUOPANEL_DEBUG=1, since the programs that run the
// helper share their stderr with it.
#include "driver_process.h"

#include <vireo/protocol.h>

#include <win32/settings.h>
#include <win32/shared_windows.h>
#include <win32/window.h>

#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kDefaultWaitMs = 5000;

void Say(const std::string& text) { std::fprintf(stderr, "shutctl: %s\n", text.c_str()); }

void SayDone(const std::string& text) {
  if (win32::settings::Bool("DUOPANEL_DEBUG", false)) Say(text);
}

int SwitchRunningDriver(HWND driver, bool on) {
  COPYDATASTRUCT command{on ? vireo::kGlassesOn : vireo::kGlassesOff, 0, nullptr};
  if (SendMessageA(driver, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&command)) == TRUE) {
    SayDone(std::string("glasses switched ") + (on ? "on" : "off"));
    return 0;
  }
  Say("the running driver did not carry out the command");
  return kExitFailure;
}

int StartDriver(bool on) {
  const auto program = shutctl::FindDriverProgram();
  if (!program) {
    Say("the driver program vireo-driver is neither beside shutctl nor on PATH");
    return kExitFailure;
  }
  std::string error;
  const auto driver = shutctl::StartProgram(*program, {on ? "on" : "off"}, error);
  if (!driver) {
    Say("cannot start " + *program + ": " + error);
    return kExitFailure;
  }
  const int waitMs = win32::settings::Int("DUOPANEL_SHUTCTL_WAIT_MS", kDefaultWaitMs);
  const shutctl::WaitResult result = shutctl::WaitForDriverWindow(*driver, waitMs);
  if (result.window) {
    SayDone("driver started (process " + std::to_string(*driver) + "), glasses " + (on ? "on" : "off"));
    return 0;
  }
  if (result.exitCode) {
    // Another shutctl (or a program of the glasses) may have started the
    // driver at the same moment: that one stays and ours, the second,
    // refuses to run. The command then goes to the one that runs.
    if (HWND running = shutctl::WaitForAnyDriverWindow(waitMs)) return SwitchRunningDriver(running, on);
    Say("the driver ended with status " + std::to_string(*result.exitCode) + " before its window was there");
  } else {
    Say("the driver showed no window within " + std::to_string(waitMs) + " ms; it was stopped");
    kill(*driver, SIGTERM);
  }
  return kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  const bool valid = argc == 2 && (std::strcmp(argv[1], "on") == 0 || std::strcmp(argv[1], "off") == 0);
  if (!valid) {
    std::fprintf(stderr, "usage: %s on|off\n", argv[0]);
    return kExitUsage;
  }
  const bool on = std::strcmp(argv[1], "on") == 0;

  win32::EnableRemoteWindows();
  if (HWND driver = FindWindowA(vireo::kWindowClass, vireo::kWindowTitle)) return SwitchRunningDriver(driver, on);
  return StartDriver(on);
}
