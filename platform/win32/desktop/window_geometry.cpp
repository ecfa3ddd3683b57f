// Window rectangles, coordinate mapping, hit testing, Z order and visibility.
#include "paint_state.h"
#include "visible_region.h"
#include "window_state.h"

#include <win32/error.h>
#include <win32/window.h>

#include <algorithm>

using namespace win32;

namespace {

// Mutex held. Moves `w` in its parent's Z order; false when nothing changed.
bool Reorder(Window* w, HWND insertAfter) {
  auto& siblings = w->parent->children;
  // This copy serves both to restore the order and to tell whether it changed.
  const auto before = siblings;
  if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
  if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
  std::erase(siblings, w);
  if (insertAfter == HWND_BOTTOM) {
    siblings.push_back(w);
  } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    siblings.insert(siblings.begin(), w);
  } else {
    // The window follows the named sibling: moving C after A in A, B, C gives A, C, B. Since w was
    // already erased, naming w itself finds nothing and restores the old order.
    auto at = std::find_if(siblings.begin(), siblings.end(),
                           [&](Window* s) { return s->handle == insertAfter; });
    if (at == siblings.end())
      siblings = before;  // not a sibling: the order stays
    else
      siblings.insert(at + 1, w);
  }
  return siblings != before;
}

// Mutex held. The deepest visible, enabled window under a screen point,
// searching the children of `w` (whose client area holds the point).
Window* DeepestAt(Window* w, POINT screen) {
  // Children are ordered front to back, so the first hit is the one on top, and siblings behind it
  // are not tried.
  for (Window* child : w->children) {
    if (!child->Visible() || !Contains(WindowRectOnScreen(child), screen.x, screen.y)) continue;
    // A disabled child still covers what lies behind it, so the point goes to its parent instead
    // of the next sibling.
    if (!child->Enabled()) return w;
    if (!Contains(ClientRectOnScreen(child), screen.x, screen.y)) return child;  // on its frame
    return DeepestAt(child, screen);
  }
  return w;
}

// One of a window's rectangles, read under the desktop lock.
BOOL ReadRect(HWND hwnd, LPRECT rect, RECT (*of)(const Window*)) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* w = state.Find(hwnd);
  if (w == nullptr || rect == nullptr) {
    // A bad handle takes precedence over a null rectangle when both are wrong.
    SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *rect = of(w);
  return TRUE;
}

// Moves `point` by the window's client origin on the screen, `sign` times:
// +1 from client to screen coordinates, -1 back.
BOOL MoveByClientOrigin(HWND hwnd, LPPOINT point, int sign) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* w = state.Find(hwnd);
  if (w == nullptr || point == nullptr) return FALSE;
  // With the origin at (100,50), client point (5,7) becomes (105,57) for sign +1, and sign -1
  // takes it back.
  const POINT origin = ClientOriginOnScreen(w);
  point->x += sign * origin.x;
  point->y += sign * origin.y;
  return TRUE;
}

}  // namespace

BOOL GetWindowRect(HWND hwnd, LPRECT rect) { return ReadRect(hwnd, rect, WindowRectOnScreen); }

BOOL GetClientRect(HWND hwnd, LPRECT rect) { return ReadRect(hwnd, rect, ClientRectOf); }

BOOL ClientToScreen(HWND hwnd, LPPOINT point) { return MoveByClientOrigin(hwnd, point, +1); }

BOOL ScreenToClient(HWND hwnd, LPPOINT point) { return MoveByClientOrigin(hwnd, point, -1); }

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* source = FindOrDesktop(from);
  Window* target = FindOrDesktop(to);
  if (source == nullptr || target == nullptr) return 0;
  const POINT a = ClientOriginOnScreen(source);
  const POINT b = ClientOriginOnScreen(target);
  // The shift goes from the source's client origin to the target's. With origins (100,50) and
  // (30,20) it is (70,30), so (5,5) becomes (75,35).
  const int dx = a.x - b.x;
  const int dy = a.y - b.y;
  // A null array moves nothing, but the caller still gets the shift, packed with dx in the low
  // word and dy in the high word.
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HWND WindowFromPoint(POINT screen) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* root = state.Root();
  for (Window* top : root->children) {
    // A disabled top-level window is skipped and the search goes on behind it, unlike a disabled
    // child in DeepestAt, which hands the point to its parent.
    if (!top->Visible() || !top->Enabled() || !Contains(WindowRectOnScreen(top), screen.x, screen.y)) continue;
    // DeepestAt expects the point inside the client area, so a hit on the frame is settled here.
    if (!Contains(ClientRectOnScreen(top), screen.x, screen.y)) return top->handle;
    return DeepestAt(top, screen)->handle;
  }
  return root->handle;
}

HWND ChildWindowFromPoint(HWND parent, POINT client) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* p = state.Find(parent);
  if (p == nullptr || !Contains(ClientRectOf(p), client.x, client.y)) return nullptr;
  // Looks at direct children only and does not test whether they are visible or enabled. Their
  // rectangles are relative to the parent's client area, so the point needs no conversion.
  for (Window* child : p->children)
    if (Contains(child->rect, client.x, client.y)) return child->handle;
  return p->handle;
}

// Works in two locked steps with the mutex released around both messages, because the window
// procedure may call back into the desktop. The first step fills in the proposed position, the
// second applies it and exposes what changed.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  DesktopState& state = DesktopState::Get();
  WINDOWPOS pos{hwnd, insertAfter, x, y, width, height, flags};
  {
    std::lock_guard lock(state.mutex);
    Window* w = state.Find(hwnd);
    if (w == nullptr || w->IsDesktop()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // Values the caller asked to keep are replaced by the current ones, so the
    // WM_WINDOWPOSCHANGING handler sees the real position and size. MoveWindow and ShowWindow rely
    // on these flags to pass placeholders.
    if (flags & SWP_NOMOVE) {
      pos.x = w->rect.left;
      pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
      pos.cx = w->Width();
      pos.cy = w->Height();
    }
  }
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  {
    std::lock_guard lock(state.mutex);
    // The handler may have destroyed the window while the mutex was free, so the earlier pointer
    // cannot be reused. Its edits to the position, size and insertion point in pos are what gets
    // applied.
    Window* w = state.Find(hwnd);
    if (w == nullptr) return FALSE;
    // The old region must be taken before the rectangle, order or style changes, as it cannot be
    // worked out afterwards.
    const RectList shownBefore = VisibleRegionOnScreen(w, WindowArea::kOccupied);
    const RECT target = PlacedRect(pos.x, pos.y, pos.cx, pos.cy);
    const bool moved = target.left != w->rect.left || target.top != w->rect.top;
    const bool sized = target.right - target.left != w->Width() || target.bottom - target.top != w->Height();
    w->rect = target;
    bool changed = moved || sized;
    if (!(flags & SWP_NOZORDER)) changed |= Reorder(w, pos.hwndInsertAfter);
    if ((flags & SWP_SHOWWINDOW) && !w->Visible()) {
      w->style |= WS_VISIBLE;
      changed = true;
    }
    if ((flags & SWP_HIDEWINDOW) && w->Visible()) {
      w->style &= ~WS_VISIBLE;
      changed = true;
    }
    // Tells the WM_WINDOWPOSCHANGED handler what really happened: a move to the same place is
    // reported as no move.
    if (!moved) pos.flags |= SWP_NOMOVE;
    if (!sized) pos.flags |= SWP_NOSIZE;
    if (changed) {
      state.GeometryChanged();
      if (!(flags & SWP_NOREDRAW)) {
        // Both regions are needed: the old one holds what the window uncovered, the new one what
        // it now shows. A window 10 wide moved from x 0 to x 4 exposes 0 to 14.
        ExposeScreenArea(state, Combine(shownBefore, VisibleRegionOnScreen(w, WindowArea::kOccupied), SetOp::Or));
      }
    }
  }
  SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // SWP_NOZORDER makes the null insertion handle irrelevant.
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL ShowWindow(HWND hwnd, int command) {
  // Every command other than SW_HIDE simply shows the window.
  const bool show = command != SW_HIDE;
  bool wasVisible;
  bool focusInside = false;
  {
    DesktopState& state = DesktopState::Get();
    std::lock_guard lock(state.mutex);
    Window* w = state.Find(hwnd);
    if (w == nullptr || w->IsDesktop()) return FALSE;
    wasVisible = w->Visible();
    // Hiding a window also hides its descendants, so focus on any of them counts. It is noted
    // under the lock and acted on once the window is hidden.
    if (Window* focus = state.Find(state.focus)) focusInside = focus == w || IsAncestor(w, focus);
  }
  // When nothing would change, no message is sent. The result is the earlier visibility, not
  // success, so showing a hidden window returns FALSE.
  if (wasVisible == show) return wasVisible ? TRUE : FALSE;
  SendMessageA(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  if (!show && focusInside) SetFocus(nullptr);
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* w = state.Find(hwnd);
  // The whole parent chain must be visible, so a shown child of a hidden parent is reported as not
  // visible.
  return w != nullptr && VisibleChain(w) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled;
  bool focusInside = false;
  {
    DesktopState& state = DesktopState::Get();
    std::lock_guard lock(state.mutex);
    Window* w = state.Find(hwnd);
    if (w == nullptr) return FALSE;
    wasDisabled = !w->Enabled();
    // Already in the requested state: a disabled window with enable FALSE compares true with true
    // and returns without a message. The result tells whether the window was disabled before.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
    if (Window* focus = state.Find(state.focus)) focusInside = focus == w || IsAncestor(w, focus);
  }
  // Focus leaves the disabled subtree before WM_ENABLE is sent, and both calls are made with the
  // mutex released.
  if (!enable && focusInside) SetFocus(nullptr);
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* w = state.Find(hwnd);
  return w != nullptr && w->Enabled() ? TRUE : FALSE;
}
