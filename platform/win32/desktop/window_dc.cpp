// GetDC, GetWindowDC, ReleaseDC.
#include "window_dc_registry.h"

#include <win32/paint.h>

using namespace win32;

namespace {

HDC OpenDc(HWND hwnd, WindowArea area) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  // A null handle asks for the whole screen, whereas a handle that finds no window fails with null
  // below.
  if (hwnd == nullptr) return WindowDcRegistry::Get().Open(nullptr, area, std::nullopt);
  Window* w = state.Find(hwnd);
  if (w == nullptr) return nullptr;
  return WindowDcRegistry::Get().Open(w, area, std::nullopt);
}

}  // namespace

HDC GetDC(HWND hwnd) { return OpenDc(hwnd, WindowArea::kClient); }

HDC GetWindowDC(HWND hwnd) { return OpenDc(hwnd, WindowArea::kWindow); }

// The window argument is ignored because the registry finds the DC by its own handle. A DC that is
// not registered, such as one already released, returns 0.
int ReleaseDC(HWND, HDC hdc) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  return WindowDcRegistry::Get().Close(hdc) ? 1 : 0;
}

HWND WindowFromDC(HDC hdc) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  return WindowDcRegistry::Get().WindowOf(hdc);
}
