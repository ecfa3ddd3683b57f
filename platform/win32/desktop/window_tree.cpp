// Creating and destroying windows, and walking the tree.
#include "message_queue.h"
#include "paint_state.h"
#include "remote_windows.h"
#include "visible_region.h"
#include "window_dc_registry.h"
#include "window_state.h"

#include <win32/error.h>
#include <win32/window.h>

#include <unistd.h>

#include <algorithm>

using namespace win32;

namespace win32 {

namespace {

// Default geometry of a top-level window created with CW_USEDEFAULT.
constexpr int kDefaultOrigin = 0;

void SendDestroyMessages(HWND hwnd);

// Returns handles, not pointers, because the caller runs window procedures between children and
// any of them may destroy a sibling.
std::vector<HWND> ChildHandles(HWND hwnd) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  std::vector<HWND> handles;
  if (Window* w = state.Find(hwnd))
    for (Window* child : w->children) handles.push_back(child->handle);
  return handles;
}

// Mutex held. Takes the window out of the tree and frees what it holds.
void Unlink(DesktopState& state, Window* w) {
  // Walks a copy of the list: each child's Unlink erases that child from w->children, which would
  // invalidate the iteration.
  for (Window* child : std::vector<Window*>(w->children)) Unlink(state, child);
  if (w->parent) std::erase(w->parent->children, w);
  if (w->queue) {
    // The queue must forget the handle before the record goes, so that no timer or queued message
    // is left for a window that no longer exists.
    w->queue->KillTimersOf(w->handle);
    w->queue->DropMessagesOf(w->handle);
  }
  if (state.focus == w->handle) state.focus = nullptr;
  if (state.capture == w->handle) state.capture = nullptr;
  WindowDcRegistry::Get().ForgetWindow(w->handle);
  // Has to precede Erase, which frees the record. Once the count reaches 0, RemoveClass accepts
  // the class again.
  --w->windowClass->windowCount;
  state.Erase(w);
}

// Sends WM_DESTROY from the top down and WM_NCDESTROY from the bottom up: each child listed here
// is gone before its parent gets WM_NCDESTROY. The mutex is free during every send, so the window
// is looked up again before it is unlinked.
void SendDestroyMessages(HWND hwnd) {
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  for (HWND child : ChildHandles(hwnd)) SendDestroyMessages(child);
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  if (Window* w = state.Find(hwnd)) Unlink(state, w);
}

}  // namespace

// Picks the windows of the thread whose parent belongs to another thread; those below them go with
// them. If a window of another thread sits between two of this thread, both are listed, and the
// second DestroyWindow merely fails because the handle is already gone.
void DestroyWindowsOfThread(DWORD threadId) {
  std::vector<HWND> owned;
  {
    DesktopState& state = DesktopState::Get();
    std::lock_guard lock(state.mutex);
    ForEachInTree(state.Root(), [&](Window* w) {
      if (w->threadId == threadId && !w->destroying && (w->parent == nullptr || w->parent->threadId != threadId))
        owned.push_back(w->handle);
    });
  }
  // Runs after the lock is released, because DestroyWindow takes the same non-recursive mutex and
  // calls window procedures.
  for (HWND hwnd : owned) DestroyWindow(hwnd);
}

}  // namespace win32

// Works in two stages. Under the lock it checks class and parent, builds the record and links it
// into the tree; then, with the lock released, it sends the creation messages, during which the
// procedure can already use the handle. The window stays hidden until those messages have been
// handled.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  DesktopState& state = DesktopState::Get();
  HWND hwnd;
  HWND parentHandle;
  {
    std::lock_guard lock(state.mutex);
    auto windowClass = state.FindClass(className);
    if (!windowClass) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    Window* parentWindow = nullptr;
    if (style & WS_CHILD) {
      parentWindow = parent == nullptr ? nullptr : state.Find(parent);
      // A parent that is being destroyed is refused, since its list of children is about to be
      // taken apart.
      if (parentWindow == nullptr || parentWindow->destroying) {
        // A child needs a parent: none at all is a different fault from a bad one.
        SetLastError(parent == nullptr ? ERROR_TLW_WITH_WSCHILD : ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
    } else {
      parentWindow = state.Root();  // an owner window is not a parent
    }
    if (!(style & WS_CHILD)) {
      const RECT screen = state.Root()->rect;
      // CW_USEDEFAULT in x overrides y as well, and in width it overrides height. On a 1024 by 768
      // screen the default size is 512 by 384.
      if (x == CW_USEDEFAULT) x = y = kDefaultOrigin;
      if (width == CW_USEDEFAULT) {
        width = (screen.right - screen.left) / 2;
        height = (screen.bottom - screen.top) / 2;
      }
    } else {
      if (x == CW_USEDEFAULT) x = y = 0;
      if (width == CW_USEDEFAULT) width = height = 0;
    }
    auto w = std::make_unique<Window>();
    w->handle = state.NextHandle();
    w->windowClass = windowClass;
    w->parent = parentWindow;
    w->rect = PlacedRect(x, y, width, height);
    w->style = style & ~WS_VISIBLE;  // shown once created
    w->exStyle = exStyle;
    w->proc = windowClass->proc;
    w->instance = instance;
    w->id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
    w->text = windowName ? windowName : "";
    w->extraBytes.assign(static_cast<std::size_t>(windowClass->wndExtra), 0);
    w->threadId = CurrentThreadId();
    w->queue = CurrentQueue();
    // Counted under the same lock as the class lookup, so RemoveClass cannot drop the class in
    // between.
    ++windowClass->windowCount;
    // The front of the list is the top of the Z order, so a new window starts above its siblings.
    parentWindow->children.insert(parentWindow->children.begin(), w.get());
    hwnd = w->handle;
    // Null stands for the desktop here, both in the create structure and as the screen in
    // MapWindowPoints below.
    parentHandle = parentWindow->IsDesktop() ? nullptr : parentWindow->handle;
    state.Insert(std::move(w));
  }

  // Carries the style as the caller passed it, WS_VISIBLE included, and the geometry with defaults
  // filled in but before PlacedRect limits it.
  CREATESTRUCTA create{param, instance, menu, parentHandle, height, width, y, x,
                       static_cast<LONG>(style), windowName, className, exStyle};
  // The procedure can refuse the window by returning 0 from WM_NCCREATE or -1 from WM_CREATE.
  // After a refused WM_NCCREATE, WM_CREATE is not sent, but DestroyWindow still sends the destroy
  // messages.
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
      SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  RECT client{};
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  MapWindowPoints(hwnd, parentHandle, &origin, 1);
  // Width goes in the low word and height in the high one: a client area of 300 by 200 is sent as
  // 0x00C8012C.
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELONG(client.right, client.bottom));
  SendMessageA(hwnd, WM_MOVE, 0, MAKELONG(origin.x, origin.y));
  if (!IsWindow(hwnd)) return nullptr;  // the procedure destroyed it
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

HWND CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                   int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu,
                         instance, param);
}

// First marks and hides the whole subtree under the lock, then sends the notifications without it,
// and SendDestroyMessages finally removes the records.
BOOL DestroyWindow(HWND hwnd) {
  DesktopState& state = DesktopState::Get();
  HWND lostFocus = nullptr;
  HWND lostCapture = nullptr;
  {
    std::lock_guard lock(state.mutex);
    Window* w = state.Find(hwnd);
    // The destroying mark makes a second call from within a WM_DESTROY handler fail here, so the
    // messages are not sent twice.
    if (w == nullptr || w->IsDesktop() || w->destroying) {
      SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_ACCESS_DENIED);
      return FALSE;
    }
    ForEachInTree(w, [](Window* d) { d->destroying = true; });
    if (VisibleChain(w)) {
      // What the window covered shows what lies beneath it.
      const RectList uncovered = VisibleRegionOnScreen(w, WindowArea::kOccupied);
      // The region is measured while the window is still visible, and exposed once it is hidden,
      // so that the area counts as belonging to what lies below.
      w->style &= ~WS_VISIBLE;
      ExposeScreenArea(state, uncovered);
    }
    // Also covers a window that was itself visible under a hidden ancestor, where there was
    // nothing to expose.
    w->style &= ~WS_VISIBLE;
    state.GeometryChanged();
    Window* focus = state.Find(state.focus);
    // Focus on a descendant is lost as well, since the whole subtree goes.
    if (focus && (focus == w || IsAncestor(w, focus))) lostFocus = state.focus;
    Window* capture = state.Find(state.capture);
    if (capture && (capture == w || IsAncestor(w, capture))) {
      lostCapture = state.capture;
      state.capture = nullptr;
    }
  }
  if (lostCapture) SendMessageA(lostCapture, WM_CAPTURECHANGED, 0, 0);
  if (lostFocus) {
    {
      std::lock_guard lock(state.mutex);
      // Checked again because the WM_CAPTURECHANGED handler ran without the lock and may have
      // moved the focus elsewhere.
      if (state.focus == lostFocus) state.focus = nullptr;
    }
    SendMessageA(lostFocus, WM_KILLFOCUS, 0, 0);
  }
  SendDestroyMessages(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  {
    DesktopState& state = DesktopState::Get();
    std::lock_guard lock(state.mutex);
    if (state.Find(hwnd)) return TRUE;
  }
  if (hwnd == nullptr) return FALSE;
  // Asked only for handles the local tree does not know, and after the lock has been released, so
  // the provider's code does not run under the tree mutex.
  auto provider = CurrentRemoteWindowProvider();
  return provider && provider->isWindow && provider->isWindow(hwnd);
}

HWND GetDesktopWindow() {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  return state.Root()->handle;
}

HWND GetParent(HWND hwnd) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* w = state.Find(hwnd);
  // A top-level window reports no parent, although its record points to the desktop.
  if (w == nullptr || w->IsDesktop() || w->IsTopLevel()) return nullptr;
  return w->parent->handle;
}

// Moves the window with its subtree and returns the former parent, which is the desktop's handle
// for a top-level window. The rectangle is left as it is, so the same offsets now count from the
// new parent's client area and the window usually shifts on screen.
HWND SetParent(HWND child, HWND newParent) {
  DesktopState& state = DesktopState::Get();
  HWND previous;
  bool visible;
  {
    std::lock_guard lock(state.mutex);
    Window* w = state.Find(child);
    Window* p = FindOrDesktop(newParent);
    // Placing a window under itself or one of its descendants would close a loop, and the walks up
    // the parents would never end.
    if (w == nullptr || p == nullptr || w->IsDesktop() || p == w || IsAncestor(w, p) || w->destroying)
      return nullptr;
    previous = w->parent->handle;
    visible = VisibleChain(w);
    if (visible) {
      const RectList uncovered = VisibleRegionOnScreen(w, WindowArea::kOccupied);
      ExposeScreenArea(state, uncovered);
    }
    std::erase(w->parent->children, w);
    w->parent = p;
    p->children.insert(p->children.begin(), w);
    state.GeometryChanged();
    if (VisibleChain(w)) ExposeScreenArea(state, VisibleRegionOnScreen(w, WindowArea::kOccupied));
  }
  return previous;
}

// Strict: a window is not its own child. A window without WS_CHILD ends the walk, so a popup is
// not a child of the desktop.
BOOL IsChild(HWND parent, HWND hwnd) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* p = state.Find(parent);
  Window* w = state.Find(hwnd);
  if (p == nullptr || w == nullptr) return FALSE;
  // Only the chain of child windows counts, not the desktop above it.
  for (Window* a = w; a->style & WS_CHILD && a->parent; a = a->parent)
    if (a->parent == p) return TRUE;
  return FALSE;
}

HWND GetWindow(HWND hwnd, UINT command) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* w = state.Find(hwnd);
  if (w == nullptr) return nullptr;
  // Answered before the parent check, so it works for the desktop too and yields its topmost
  // window.
  if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
  if (w->parent == nullptr) return nullptr;
  const auto& siblings = w->parent->children;
  // Always found, because a linked window is in its parent's list. With siblings A, B, C from the
  // top, GW_HWNDNEXT on B gives C and GW_HWNDPREV gives A.
  const auto at = std::find(siblings.begin(), siblings.end(), w);
  switch (command) {
    case GW_HWNDFIRST: return siblings.front()->handle;
    case GW_HWNDLAST: return siblings.back()->handle;
    case GW_HWNDNEXT: return at + 1 == siblings.end() ? nullptr : (*(at + 1))->handle;
    case GW_HWNDPREV: return at == siblings.begin() ? nullptr : (*(at - 1))->handle;
    default: return nullptr;
  }
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* w = state.Find(hwnd);
  if (w == nullptr) return 0;
  // The local tree holds windows of this process alone, so the id is our own. The result is 0 for
  // an unknown handle, and also for the desktop, which has no owner thread.
  if (processId) *processId = static_cast<DWORD>(getpid());
  return w->threadId;
}
