/*
 * Serves one hidden window on the thread that runs the message loop, passing each WM_COPYDATA
 * block to RunCommand and returning its verdict to the sender. An exit command and an outside
 * close request share one path: WM_CLOSE destroys the window, and WM_DESTROY records the glasses
 * as off and ends the loop.
 */
#include "driver_window.h"

#include "commands.h"
#include "log.h"

#include <vireo/protocol.h>

#include <win32/shared_windows.h>
#include <win32/window.h>

namespace vireo {

DriverWindow::DriverWindow(const Identity& identity) : identity_(identity) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.lpszClassName = kWindowClass;
  if (!RegisterClassA(&windowClass)) return;
  // Hidden: the driver has nothing to show, only commands to answer.
  hwnd_ = CreateWindowExA(0, kWindowClass, identity_.windowTitle, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                          this);
  if (hwnd_ && !win32::ShareWindow(hwnd_)) {
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }
}

DriverWindow::~DriverWindow() {
  // Still set only if the window was never closed, as when start-up fails after it opened;
  // OnDestroy then runs from here and records the glasses as off.
  if (hwnd_) DestroyWindow(hwnd_);
}

int DriverWindow::Run() {
  MSG message;
  // GetMessageA returns 0 for WM_QUIT and -1 on an error, so testing for more than 0 ends the loop
  // on both.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}

LRESULT DriverWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    // Later messages find their object through this pointer. A message that arrives before
    // WM_NCCREATE finds null, hence the checks on self below.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<DriverWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_COPYDATA:
      return self ? self->OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam)) : FALSE;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      if (self) self->OnDestroy();
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

LRESULT DriverWindow::OnCopyData(const COPYDATASTRUCT* block) {
  const CommandOutcome outcome = RunCommand(identity_, block);
  Log(outcome.report);
  // The answer goes back before the window closes: the sender is waiting
  // for it.
  if (outcome.exitRequested) PostMessageA(hwnd_, WM_CLOSE, 0, 0);
  return outcome.carriedOut ? TRUE : FALSE;
}

void DriverWindow::OnDestroy() {
  win32::StopSharingWindow(hwnd_);
  hwnd_ = nullptr;
  std::string problem;
  if (RecordGlassesState(identity_, false, problem)) Log("glasses off; stopped");
  else Log("stopped; the glasses state could not be recorded: " + problem);
  PostQuitMessage(0);
}

}  // namespace vireo
