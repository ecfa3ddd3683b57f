// A visible popup window for tests that need one on the screen: of a window
// class of its own, registered on first use with DefWindowProcA.
#pragma once

#include <win32/window.h>

namespace duopanel::test {

inline HWND NewPopupWindow(const char* className, const char* title, int x, int y, int width, int height) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = className;
  RegisterClassA(&windowClass);  // may exist from an earlier test
  return CreateWindowExA(0, className, title, WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr, nullptr,
                         nullptr);
}

}  // namespace duopanel::test
