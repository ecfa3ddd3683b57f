/*
 * Registers a window class that uses the default window procedure and holds one screen-sized popup
 * of it from construction to destruction.
 */
#include "form_window.h"

#include <win32/system_metrics.h>
#include <win32/window.h>

namespace pairdemo {
namespace {

constexpr char kFormClass[] = "TForm1";

}  // namespace

FormWindow::FormWindow() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = kFormClass;
  RegisterClassA(&windowClass);  // a second form finds the class made
  handle_ = CreateWindowExA(0, kFormClass, "Stereo Component Demo", WS_POPUP | WS_VISIBLE, 0, 0,
                            GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                            nullptr, nullptr);
}

FormWindow::~FormWindow() {
  // The handle stays null when creation failed, and then there is nothing to destroy.
  if (handle_ != nullptr) DestroyWindow(handle_);
}

}  // namespace pairdemo
