// Windows of other processes: the hook through which the messaging between
// processes plugs into FindWindowA, SendMessageA, PostMessageA and IsWindow.
//
// The desktop only knows the windows of this process. When FindWindowA finds
// no local window it asks the installed lookup; when SendMessageA,
// PostMessageA or IsWindow get a handle that is not a local window, they hand
// it to the installed functions. The provider chooses the handles it returns
// for remote windows: local handles never have kRemoteWindowHandleBit set, so
// a provider that sets it on every handle it mints can never collide with a
// local window.
//
// The functions run on the caller's thread, without any lock of the desktop
// held, and may block (a remote send waits for the peer's answer). They must
// be safe to call from several threads at once. A remote window that cannot
// be reached behaves as a destroyed window: send returns false (SendMessageA
// then answers 0), post returns false, isWindow returns false.
#pragma once

#include <win32/types.h>

#include <functional>

namespace win32 {

constexpr ULONG_PTR kRemoteWindowHandleBit = ULONG_PTR{1} << 30;

struct RemoteWindowProvider {
  // A top-level window of another process by class and title; either may be
  // null (match any). Returns null when there is none.
  std::function<HWND(LPCSTR className, LPCSTR windowName)> find;
  // Delivers a message synchronously and stores the peer's answer in
  // *result. Returns false when `hwnd` is not a window it knows or the peer
  // cannot be reached. For WM_COPYDATA lParam points to a COPYDATASTRUCT in
  // this process; the provider carries its bytes across.
  std::function<bool(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)> send;
  // Queues a message without waiting. Optional: without it, posting to a
  // remote window fails.
  std::function<bool(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)> post;
  // Whether `hwnd` names a live remote window. Optional: without it, IsWindow
  // is false for every non-local handle.
  std::function<bool(HWND hwnd)> isWindow;
};

// Installs the provider (replacing any earlier one); an empty provider
// removes it. Calls already running finish with the provider they started
// with.
void SetRemoteWindowProvider(RemoteWindowProvider provider);

}  // namespace win32
