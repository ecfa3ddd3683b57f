// Finding the driver's window, with one attempt to have the helper program
// start the driver when it is not running.
#include <glasses/glasses.h>

#include <win32/process.h>
#include <win32/settings.h>
#include <win32/shared_windows.h>
#include <win32/ticks.h>
#include <win32/window.h>

#include <algorithm>

namespace {

// WinExec results up to 31 are error codes.
constexpr UINT kLastWinExecError = 31;
constexpr DWORD kPollMs = 20;

// The wait after starting the helper: the setting when it is sane, else the
// usual half second.
DWORD HelperStartMs() {
  const int setting = win32::settings::Int("DUOPANEL_HELPER_START_MS", static_cast<int>(glasses::kHelperStartMs));
  return setting >= 0 ? static_cast<DWORD>(setting) : glasses::kHelperStartMs;
}

HWND FindDriverWindow() { return FindWindowA(glasses::kDriverWindowClass, glasses::kDriverWindowTitle); }

// Waits up to `milliseconds` for the driver's window and returns it, or null.
// Looking repeatedly rather than once at the end lets a quick driver be
// found early; a slow one gets the whole time.
HWND WaitForDriverWindow(DWORD milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  while (true) {
    if (HWND wnd = FindDriverWindow()) return wnd;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return nullptr;
    Sleep(static_cast<DWORD>(std::min<ULONGLONG>(kPollMs, deadline - now)));
  }
}

}  // namespace

int TGlasses::GetConnectedGlasses(HWND* wnd, bool* found) {
  // The driver is another process: make sure its windows can be found.
  win32::EnableRemoteWindows();

  HWND driver = FindDriverWindow();
  ConfigRegPath = glasses::kVireoConfigKey;
  if (!driver && WinExec(glasses::kHelperCommandLine, SW_HIDE) > kLastWinExecError) {
    driver = WaitForDriverWindow(HelperStartMs());
    if (!driver) {
      // The Duoview driver shares the window class under a title of its own.
      driver = FindWindowA(glasses::kDriverWindowClass, nullptr);
      if (driver) ConfigRegPath = glasses::kDuoviewConfigKey;
    }
  }

  if (wnd) *wnd = driver;
  if (found) *found = driver != nullptr;
  return driver ? 1 : 0;
}
