// Window text, the window longs and FindWindowA.
#include "remote_windows.h"
#include "window_state.h"

#include <win32/window.h>

#include <strings.h>

#include <algorithm>
#include <cstring>

using namespace win32;

namespace {

// Whether the calling thread owns the window, so that its procedure may be
// asked directly for the text.
bool OwnedByCaller(HWND hwnd, std::string* text) {
  // One lock covers the lookup, the copy of the text and the thread check. The text is filled in
  // even when the answer is false, which lets callers on other threads use it. An unknown handle
  // leaves it untouched, so they see an empty string.
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* w = state.Find(hwnd);
  if (w == nullptr) return false;
  if (text) *text = w->text;
  return w->threadId == CurrentThreadId();
}

int CopyText(const std::string& text, LPSTR buffer, int bufferSize) {
  if (buffer == nullptr || bufferSize <= 0) return 0;
  // One byte is kept for the terminator, which the returned length leaves out. "Hello" into a
  // buffer of 4 stores "Hel" and returns 3.
  const int length = std::min<int>(static_cast<int>(text.size()), bufferSize - 1);
  std::memcpy(buffer, text.data(), static_cast<std::size_t>(length));
  buffer[length] = '\0';
  return length;
}

// A null pattern matches any name, and the comparison ignores case.
bool NameMatches(LPCSTR wanted, const std::string& actual) {
  return wanted == nullptr || strcasecmp(wanted, actual.c_str()) == 0;
}

}  // namespace

int GetWindowTextA(HWND hwnd, LPSTR buffer, int bufferSize) {
  if (buffer == nullptr || bufferSize <= 0) return 0;
  std::string text;
  // The owner's procedure answers WM_GETTEXT; other threads read the stored
  // text so that they never wait on a busy window.
  if (OwnedByCaller(hwnd, &text))
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(bufferSize),
                                         reinterpret_cast<LPARAM>(buffer)));
  return CopyText(text, buffer, bufferSize);
}

int GetWindowTextLengthA(HWND hwnd) {
  std::string text;
  // OwnedByCaller has released the desktop mutex by the time the message is sent, so the window
  // procedure may call back into functions that lock it.
  if (OwnedByCaller(hwnd, &text)) return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
  return static_cast<int>(text.size());
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  // A null text is sent as an empty string, so clearing a title and setting it to "" reach the
  // procedure alike.
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

namespace win32 {

// DefWindowProcA's side of the text messages.
LRESULT StoreWindowText(HWND hwnd, LPCSTR text) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* w = state.Find(hwnd);
  if (w == nullptr) return FALSE;
  w->text = text ? text : "";
  return TRUE;
}

LRESULT CopyWindowText(HWND hwnd, WPARAM bufferSize, LPSTR buffer) {
  std::string text;
  // Only the text matters here, so the ownership answer is dropped. Going through GetWindowTextA
  // instead would send WM_GETTEXT to the window again and recurse.
  OwnedByCaller(hwnd, &text);
  return CopyText(text, buffer, static_cast<int>(bufferSize));
}

LRESULT WindowTextLength(HWND hwnd) {
  std::string text;
  OwnedByCaller(hwnd, &text);
  return static_cast<LRESULT>(text.size());
}

}  // namespace win32

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* w = state.Find(hwnd);
  if (w == nullptr) return 0;
  // The named indices select fields of the window; any other index is taken as a byte offset into
  // its extra bytes.
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return w->IsTopLevel() ? 0 : reinterpret_cast<LONG_PTR>(w->parent->handle);
    case GWLP_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    default: break;
  }
  // The whole value must fit inside the extra bytes. With 12 of them and an 8-byte LONG_PTR,
  // offset 4 is the last one accepted and 5 returns 0.
  if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w->extraBytes.size()) return 0;
  LONG_PTR value;
  // The offset need not be aligned for a LONG_PTR, so the value is copied bytewise rather than
  // read through a cast pointer.
  std::memcpy(&value, w->extraBytes.data() + index, sizeof value);
  return value;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* w = state.Find(hwnd);
  if (w == nullptr) return 0;
  LONG_PTR previous = 0;
  switch (index) {
    case GWLP_WNDPROC:
      // A null procedure is refused and the old one stays in place. The 0 returned here looks the
      // same as the one for an unknown handle.
      if (value == 0) return 0;
      previous = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return previous;
    case GWLP_ID:
      previous = w->id;
      w->id = value;
      return previous;
    case GWL_STYLE:
      previous = static_cast<LONG_PTR>(w->style);
      w->style = static_cast<DWORD>(value);
      // Visibility, clipping and frame may have changed.
      state.GeometryChanged();
      return previous;
    case GWL_EXSTYLE:
      previous = static_cast<LONG_PTR>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      state.GeometryChanged();
      return previous;
    case GWLP_USERDATA:
      previous = w->userData;
      w->userData = value;
      return previous;
    case GWLP_HINSTANCE:
      previous = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return previous;
    default: break;
  }
  if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w->extraBytes.size()) return 0;
  // The old value has to be read out before the new one overwrites the same bytes.
  std::memcpy(&previous, w->extraBytes.data() + index, sizeof previous);
  std::memcpy(w->extraBytes.data() + index, &value, sizeof value);
  return previous;
}

LONG GetWindowLongA(HWND hwnd, int index) {
  return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  {
    DesktopState& state = DesktopState::Get();
    std::lock_guard lock(state.mutex);
    // Only direct children of the root are searched, front to back, so the frontmost match wins.
    // Windows being destroyed are passed over, and local windows take precedence over remote ones.
    for (Window* w : state.Root()->children)
      if (!w->destroying && NameMatches(className, w->windowClass->name) && NameMatches(windowName, w->text))
        return w->handle;
  }
  // The desktop mutex was released at the end of the block above, so the provider's callback runs
  // without it. The snapshot keeps the provider alive during the call even if another thread
  // replaces it.
  auto provider = CurrentRemoteWindowProvider();
  if (provider && provider->find) return provider->find(className, windowName);
  return nullptr;
}
