// Keyboard focus and mouse capture, one of each for the whole process.
#include "window_state.h"

#include <win32/window.h>

using namespace win32;

HWND SetFocus(HWND hwnd) {
  DesktopState& state = DesktopState::Get();
  HWND previous;
  {
    // The lock covers only the check and the swap. Messages go out after it is released, because a
    // window procedure may call back into these functions.
    std::lock_guard lock(state.mutex);
    if (hwnd != nullptr) {
      Window* w = state.Find(hwnd);
      // A refusal returns null and leaves the focus unchanged, the same answer as when no window
      // had it before.
      if (w == nullptr || w->IsDesktop() || w->destroying) return nullptr;
    }
    previous = state.focus;
    if (previous == hwnd) return previous;
    state.focus = hwnd;
  }
  // The new focus is already stored when the old window hears of its loss, and the loser is told
  // before the winner. Each message names the other window.
  if (previous) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd) SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND GetFocus() {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  return state.focus;
}

HWND SetCapture(HWND hwnd) {
  DesktopState& state = DesktopState::Get();
  HWND previous;
  {
    std::lock_guard lock(state.mutex);
    Window* w = state.Find(hwnd);
    if (w == nullptr || w->IsDesktop()) return nullptr;
    previous = state.capture;
    state.capture = hwnd;
  }
  // Capturing again for the same window sends nothing.
  if (previous && previous != hwnd) SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return previous;
}

BOOL ReleaseCapture() {
  DesktopState& state = DesktopState::Get();
  HWND previous;
  {
    std::lock_guard lock(state.mutex);
    previous = state.capture;
    state.capture = nullptr;
  }
  // A zero lParam says that no window takes over the capture.
  if (previous) SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  return state.capture;
}
