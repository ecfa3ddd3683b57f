// Turning pointer states into mouse messages.
#include "window_state.h"

#include <win32/cursor_position.h>
#include <win32/messages.h>
#include <win32/mouse_input.h>
#include <win32/window.h>

#include <mutex>

namespace win32 {

bool PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);  // messaging.cpp

namespace {

struct PointerState {
  std::mutex mutex;
  bool known = false;  // no input seen yet: the first one always moves
  POINT position{0, 0};
  DWORD buttons = 0;
};

PointerState& Pointer() {
  static PointerState* state = new PointerState();
  return *state;
}

struct ButtonMessages {
  DWORD flag;
  UINT down;
  UINT up;
};
constexpr ButtonMessages kButtons[] = {
    {MK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP},
    {MK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP},
    {MK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP},
};

// The capture window, or the window under the point; null for the desktop.
HWND InputTarget(POINT screen) {
  if (HWND capture = GetCapture()) return capture;
  HWND under = WindowFromPoint(screen);
  return under == GetDesktopWindow() ? nullptr : under;
}

LPARAM PackPoint(POINT p) { return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

}  // namespace

void InjectMouseInput(POINT screen, DWORD buttons, DWORD keys) {
  buttons &= MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
  keys &= MK_SHIFT | MK_CONTROL;
  // One pointer: inputs from several threads are turned into messages one
  // at a time, so every window sees a consistent sequence.
  PointerState& pointer = Pointer();
  std::lock_guard lock(pointer.mutex);
  SetCursorPos(screen.x, screen.y);
  POINT position;
  GetCursorPos(&position);
  const bool moved = !pointer.known || position.x != pointer.position.x || position.y != pointer.position.y;
  DWORD held = pointer.buttons;
  pointer.known = true;
  pointer.position = position;
  pointer.buttons = buttons;

  const HWND target = InputTarget(position);
  if (target == nullptr) return;
  POINT client = position;
  ScreenToClient(target, &client);
  if (moved) PostInput(target, WM_MOUSEMOVE, held | keys, PackPoint(client));
  for (const ButtonMessages& button : kButtons) {
    const bool down = (buttons & button.flag) != 0;
    if (down == ((held & button.flag) != 0)) continue;
    held = down ? held | button.flag : held & ~button.flag;
    PostInput(target, down ? button.down : button.up, held | keys, PackPoint(client));
  }
}

void InjectMouseWheel(POINT screen, int delta, DWORD keys) {
  PointerState& pointer = Pointer();
  std::lock_guard lock(pointer.mutex);
  SetCursorPos(screen.x, screen.y);
  POINT position;
  GetCursorPos(&position);
  HWND target = GetFocus();
  if (target == nullptr) target = InputTarget(position);
  if (target == nullptr) return;
  const WPARAM wParam = MAKELONG(static_cast<WORD>(pointer.buttons | (keys & (MK_SHIFT | MK_CONTROL))),
                                 static_cast<WORD>(static_cast<SHORT>(delta)));
  PostInput(target, WM_MOUSEWHEEL, wParam, PackPoint(position));
}

}  // namespace win32
