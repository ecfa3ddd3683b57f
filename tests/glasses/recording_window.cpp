/*
 * Records the WM_COPYDATA messages sent to a window of the driver's class. The constructor passes
 * its own pointer through window creation, and the window procedure stores it with the window and
 * later uses it to find the object whose list takes the command.
 */
#include "recording_window.h"

#include <glasses/driver_link.h>

#include <win32/window.h>

namespace glasses_test {

RecordingWindow::RecordingWindow(const char* title) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.lpszClassName = glasses::kDriverWindowClass;
  RegisterClassA(&windowClass);  // once per process; later calls find it there
  hwnd_ = CreateWindowExA(0, glasses::kDriverWindowClass, title, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                          this);
}

RecordingWindow::~RecordingWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

void PrintTo(const RecordedCommand& command, std::ostream* out) {
  *out << "command " << command.code << " [";
  // Without the cast to int a byte would print as a character.
  for (std::size_t i = 0; i < command.data.size(); ++i) *out << (i ? " " : "") << int{command.data[i]};
  *out << "]";
}

LRESULT RecordingWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Until this message has stored the pointer, self is null and messages get the default handling.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (message != WM_COPYDATA || !self) return DefWindowProcA(hwnd, message, wParam, lParam);
  const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  // The sender's block is valid only during the call, so the bytes are copied. A null pointer with
  // a size of 4 is recorded as four 0xEE bytes, which keeps the claimed size visible.
  const auto* bytes = static_cast<const BYTE*>(block->lpData);
  self->commands_.push_back({block->dwData, bytes ? std::vector<BYTE>(bytes, bytes + block->cbData)
                                                  : std::vector<BYTE>(block->cbData, 0xEE)});
  return TRUE;
}

}  // namespace glasses_test
