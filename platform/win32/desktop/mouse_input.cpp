// Turning pointer states into mouse messages, double clicks included.
#include "message_queue.h"
#include "window_state.h"

#include <win32/cursor_position.h>
#include <win32/messages.h>
#include <win32/mouse_input.h>
#include <win32/system_metrics.h>
#include <win32/window.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace win32 {

bool PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const KeyStates& keys);  // messaging.cpp
KeyStates KeysWithMouseButtons(DWORD held);                                                   // keyboard_input.cpp
KeyStates PhysicalKeys();                                                                     // keyboard_input.cpp

namespace {

constexpr UINT kDefaultDoubleClickMs = 500;
std::atomic<UINT> doubleClickMs{kDefaultDoubleClickMs};

// The press that a next press of the same button may turn into a double
// click.
struct LastPress {
  DWORD button = 0;  // none
  HWND hwnd = nullptr;
  POINT position{0, 0};  // screen
  DWORD time = 0;        // message clock
};

struct PointerState {
  std::mutex mutex;
  bool known = false;  // no input seen yet: the first one always moves
  POINT position{0, 0};
  DWORD buttons = 0;
  LastPress lastPress;
};

PointerState& Pointer() {
  static PointerState* state = new PointerState();
  return *state;
}

struct ButtonMessages {
  DWORD flag;
  UINT down;
  UINT up;
  UINT doubleClick;
};
constexpr ButtonMessages kButtons[] = {
    {MK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
    {MK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
    {MK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
};

bool WantsDoubleClicks(HWND hwnd) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  const Window* w = state.Find(hwnd);
  return w != nullptr && w->windowClass && (w->windowClass->style & CS_DBLCLKS) != 0;
}

// Whether a press completes a double click with the one before it; records
// the press as the one a next press pairs with, unless it completed a pair
// (a third press starts over).
bool IsDoubleClick(LastPress& last, DWORD button, HWND hwnd, POINT position, DWORD time) {
  const bool paired = last.button == button && last.hwnd == hwnd &&
                      time - last.time <= doubleClickMs.load() &&  // unsigned: safe across wrap
                      std::abs(position.x - last.position.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                      std::abs(position.y - last.position.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 &&
                      WantsDoubleClicks(hwnd);
  last = paired ? LastPress{} : LastPress{button, hwnd, position, time};
  return paired;
}

// The capture window, or the window under the point; null for the desktop.
HWND InputTarget(POINT screen) {
  if (HWND capture = GetCapture()) return capture;
  HWND under = WindowFromPoint(screen);
  return under == GetDesktopWindow() ? nullptr : under;
}

LPARAM PackPoint(POINT p) { return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

}  // namespace

void InjectMouseInput(POINT screen, DWORD buttons, DWORD keys) {
  InjectMouseInputAt(screen, buttons, keys, MessageClockMs());
}

void InjectMouseInputAt(POINT screen, DWORD buttons, DWORD keys, DWORD timeMs) {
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

  // The button keys (VK_LBUTTON ...) change with each message, so that each
  // carries the buttons as of its own moment.
  const HWND target = InputTarget(position);
  if (target == nullptr) {
    KeysWithMouseButtons(buttons);
    return;
  }
  POINT client = position;
  ScreenToClient(target, &client);
  if (moved) PostInput(target, WM_MOUSEMOVE, held | keys, PackPoint(client), KeysWithMouseButtons(held));
  for (const ButtonMessages& button : kButtons) {
    const bool down = (buttons & button.flag) != 0;
    if (down == ((held & button.flag) != 0)) continue;
    held = down ? held | button.flag : held & ~button.flag;
    UINT message = button.up;
    if (down)
      message = IsDoubleClick(pointer.lastPress, button.flag, target, position, timeMs) ? button.doubleClick
                                                                                         : button.down;
    PostInput(target, message, held | keys, PackPoint(client), KeysWithMouseButtons(held));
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
  PostInput(target, WM_MOUSEWHEEL, wParam, PackPoint(position), PhysicalKeys());
}

}  // namespace win32

UINT GetDoubleClickTime() { return win32::doubleClickMs.load(); }

BOOL SetDoubleClickTime(UINT milliseconds) {
  win32::doubleClickMs.store(milliseconds == 0 ? win32::kDefaultDoubleClickMs : milliseconds);
  return TRUE;
}
