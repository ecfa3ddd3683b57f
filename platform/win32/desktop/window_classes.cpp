// The class table: RegisterClassA and friends.
#include "window_state.h"

#include <win32/error.h>
#include <win32/window.h>

#include <algorithm>
#include <cstring>

using namespace win32;

namespace {

// An atom travels in the low 16 bits of the pointer, so any value up to 0xFFFF is not a string
// address and must not be dereferenced. Null falls in this range too.
bool IsAtom(LPCSTR nameOrAtom) { return reinterpret_cast<ULONG_PTR>(nameOrAtom) <= 0xFFFF; }

ATOM AddClass(const WNDCLASSEXA& wc) {
  // The atom test comes before the first character is read, since an atom is not readable memory.
  // These failures return 0 without setting an error code.
  if (wc.lpszClassName == nullptr || IsAtom(wc.lpszClassName) || wc.lpszClassName[0] == '\0' ||
      wc.lpfnWndProc == nullptr || wc.cbClsExtra < 0 || wc.cbWndExtra < 0)
    return 0;
  DesktopState& state = DesktopState::Get();
  // The lock is held from the lookup to the insertion, so two threads cannot both register the
  // same name.
  std::lock_guard lock(state.mutex);
  if (state.FindClass(wc.lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  // The name is copied, so the caller's string may go away after registration. The menu name is
  // not stored, which is why GetClassInfoA reports it as null.
  c->name = wc.lpszClassName;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->clsExtra = wc.cbClsExtra;
  c->wndExtra = wc.cbWndExtra;
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->smallIcon = wc.hIconSm;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  return state.AddClass(std::move(c));
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (wc == nullptr) return 0;
  // Widens the older structure so both entry points share AddClass; the small icon, which it
  // lacks, becomes null.
  const WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,        wc->lpfnWndProc, wc->cbClsExtra,
                       wc->cbWndExtra,      wc->hInstance,    wc->hIcon,       wc->hCursor,
                       wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
  return AddClass(ex);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA)) return 0;
  return AddClass(*wc);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  // Looking the name up first separates an unknown class from one that RemoveClass refuses to
  // drop, so each gets its own error code.
  if (!state.FindClass(className)) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // A class that still has windows stays.
  if (!state.RemoveClass(className)) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  return TRUE;
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* wc) {
  if (wc == nullptr) return FALSE;
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  auto c = state.FindClass(className);
  if (!c) return FALSE;
  // The name pointer stays valid as long as the class is registered.
  *wc = WNDCLASSA{c->style,      c->proc,       c->clsExtra, c->wndExtra, c->instance,
                  c->icon,       c->cursor,     c->background, nullptr,   c->name.c_str()};
  return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int bufferSize) {
  if (buffer == nullptr || bufferSize <= 0) return 0;
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* w = state.Find(hwnd);
  if (w == nullptr) return 0;
  const std::string& name = w->windowClass->name;
  // A long name is cut to leave room for the terminator: "Button" into a buffer of 4 gives "But"
  // and returns 3.
  const int length = std::min<int>(static_cast<int>(name.size()), bufferSize - 1);
  std::memcpy(buffer, name.data(), static_cast<std::size_t>(length));
  buffer[length] = '\0';
  return length;
}
