// Update regions, WM_PAINT and the paint calls.
#include "paint_state.h"
#include "visible_region.h"
#include "window_dc_registry.h"

#include <win32/gdi.h>
#include <win32/gdi_device.h>
#include <win32/paint.h>
#include <win32/rect_list.h>
#include <win32/window.h>

#include <utility>

namespace win32 {

namespace {

// Keeps an update region for each window, in its client coordinates, and turns it into WM_PAINT.
// Invalidating adds area and wakes the window's thread, whose message loop finds the window
// through FindWindowToPaint; UpdateWindow sends the message at once instead. Validating and
// BeginPaint take area away, and a visible window stays due for WM_PAINT until its region is
// empty. The tree is walked under the desktop mutex, which is released before messages are sent.
enum class ChildRule { kNone, kAll, kUnlessClipChildren };

bool IncludesChildren(const Window* w, ChildRule rule) {
  return rule == ChildRule::kAll || (rule == ChildRule::kUnlessClipChildren && !(w->style & WS_CLIPCHILDREN));
}

// The part of `area` (client coordinates of the child's parent) that lies on
// `child`'s client area, in the child's client coordinates.
RectList PartOnChild(const RectList& area, const Window* child) {
  const RECT client = child->ClientInWindow();
  const RectList part = ClipTo(area, Offset(client, child->rect.left, child->rect.top));
  // Example: a child at (10, 20) whose client area starts at (2, 22) inside its window has its
  // client origin at (12, 42) in the parent. The area (0, 0)-(15, 50) is clipped to (12, 42)-(15,
  // 50) and becomes (0, 0)-(3, 8).
  return OffsetAll(part, -(child->rect.left + client.left), -(child->rect.top + client.top));
}

void Invalidate(Window* w, const RectList& wanted, bool erase, ChildRule rule) {
  const RectList area = ClipTo(wanted, ClientRectOf(w));
  // Children get parts of the clipped area, so an empty one ends the walk for the whole subtree.
  if (area.empty()) return;
  if (!w->IsDesktop()) {
    w->update = Combine(w->update, area, SetOp::Or);
    if (erase) w->eraseNeeded = true;
    // Locks the queue's mutex while the desktop mutex is held; taking the two in the opposite
    // order elsewhere could deadlock.
    if (w->queue) w->queue->Wake();
  }
  if (!IncludesChildren(w, rule)) return;
  for (Window* child : w->children)
    if (child->Visible()) Invalidate(child, PartOnChild(area, child), erase, rule);
}

void Validate(Window* w, const RectList& area, bool noErase, ChildRule rule) {
  w->update = Combine(w->update, area, SetOp::Diff);
  if (noErase || w->update.empty()) w->eraseNeeded = false;
  if (!IncludesChildren(w, rule)) return;
  // Unlike Invalidate, this reaches hidden children too.
  for (Window* child : w->children) Validate(child, PartOnChild(area, child), noErase, rule);
}

// The area a paint call names: a region, a rectangle or the client area.
std::optional<RectList> AreaOf(Window* w, const RECT* rect, HRGN region) {
  // A region wins over a rectangle. If its rectangles cannot be read, the result is nullopt and
  // RedrawWindow fails; an empty region is a valid area.
  if (region != nullptr) {
    RectList rects;
    if (!GetRegionRects(region, &rects)) return std::nullopt;
    return rects;
  }
  return RectListOf(rect != nullptr ? *rect : ClientRectOf(w));
}

// Sends WM_PAINT to the window and (with `children`) to every descendant
// that still has an update region.
void PaintNow(HWND hwnd, bool children) {
  UpdateWindow(hwnd);
  if (!children) return;
  // Handles, not pointers: the paint handlers run without the lock and may destroy windows, so
  // UpdateWindow looks each one up again.
  std::vector<HWND> descendants;
  {
    DesktopState& state = DesktopState::Get();
    std::lock_guard lock(state.mutex);
    Window* w = state.Find(hwnd);
    if (w == nullptr) return;
    ForEachInTree(w, [&](Window* d) {
      if (d != w) descendants.push_back(d->handle);
    });
  }
  for (HWND d : descendants) UpdateWindow(d);
}

}  // namespace

void InvalidateClientArea(Window* w, const RectList& clientArea, bool erase, bool children) {
  Invalidate(w, clientArea, erase, children ? ChildRule::kAll : ChildRule::kNone);
}

void ExposeScreenArea(DesktopState& state, const RectList& screenArea) {
  if (screenArea.empty()) return;
  ForEachInTree(state.Root(), [&](Window* w) {
    if (w->IsDesktop() || w->destroying || !VisibleChain(w)) return;
    const RectList part = Combine(VisibleRegionOnScreen(w, WindowArea::kClient), screenArea, SetOp::And);
    if (part.empty()) return;
    const POINT origin = ClientOriginOnScreen(w);
    // The walk visits the children itself, hence kNone. A part at (110, 220) on a client origin of
    // (100, 200) becomes (10, 20).
    Invalidate(w, OffsetAll(part, -origin.x, -origin.y), true, ChildRule::kNone);
  });
}

HWND FindWindowToPaint(DWORD threadId, const MessageFilter& filter) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  HWND found = nullptr;
  ForEachInTree(state.Root(), [&](Window* w) {
    if (found == nullptr && w->threadId == threadId && !w->update.empty() && filter.TakesWindow(w->handle) &&
        VisibleChain(w))
      found = w->handle;
  });
  return found;
}

}  // namespace win32

using namespace win32;

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  ChildRule rule = ChildRule::kUnlessClipChildren;
  if (flags & RDW_NOCHILDREN) rule = ChildRule::kNone;
  // The later test wins: RDW_ALLCHILDREN overrides RDW_NOCHILDREN, and a null window, meaning the
  // desktop, takes in all children whatever the flags.
  if ((flags & RDW_ALLCHILDREN) || hwnd == nullptr) rule = ChildRule::kAll;
  bool children;
  {
    DesktopState& state = DesktopState::Get();
    std::lock_guard lock(state.mutex);
    Window* w = FindOrDesktop(hwnd);
    if (w == nullptr) return FALSE;
    auto area = AreaOf(w, rect, region);
    if (!area) return FALSE;
    if (flags & RDW_INVALIDATE) Invalidate(w, *area, (flags & RDW_ERASE) != 0, rule);
    else if (flags & RDW_VALIDATE) Validate(w, *area, (flags & RDW_NOERASE) != 0, rule);
    children = IncludesChildren(w, rule);
    if (hwnd == nullptr) hwnd = w->handle;
  }
  // Done after the lock is released: a window of another thread paints on that thread, where
  // BeginPaint needs the desktop mutex.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) PaintNow(hwnd, children);
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  // RedrawWindow would take null for the desktop with all its children and so validate every
  // window.
  if (hwnd == nullptr) return FALSE;
  return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  if (hwnd == nullptr) return FALSE;
  return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL UpdateWindow(HWND hwnd) {
  {
    DesktopState& state = DesktopState::Get();
    std::lock_guard lock(state.mutex);
    Window* w = state.Find(hwnd);
    if (w == nullptr) return FALSE;
    if (w->update.empty() || !VisibleChain(w)) return TRUE;
  }
  SendMessageA(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  bool sendErase = false;
  BOOL nonEmpty;
  HDC hdc = nullptr;
  {
    DesktopState& state = DesktopState::Get();
    std::lock_guard lock(state.mutex);
    Window* w = state.Find(hwnd);
    if (w == nullptr) return FALSE;
    if (rect) *rect = Bounds(w->update);
    nonEmpty = w->update.empty() ? FALSE : TRUE;
    if (erase && nonEmpty && w->eraseNeeded) {
      sendErase = true;
      // Cleared before the message is sent, so that a BeginPaint in the handler does not erase
      // again. The update region itself stays.
      w->eraseNeeded = false;
      hdc = WindowDcRegistry::Get().Open(w, WindowArea::kClient, w->update);
    }
  }
  if (sendErase && hdc) {
    SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
    ReleaseDC(hwnd, hdc);
  }
  return nonEmpty;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  if (paint == nullptr) return nullptr;
  bool erase;
  HDC hdc;
  {
    DesktopState& state = DesktopState::Get();
    std::lock_guard lock(state.mutex);
    Window* w = state.Find(hwnd);
    if (w == nullptr || w->IsDesktop()) return nullptr;
    // The region is emptied before anything is drawn, so whatever is invalidated during painting
    // collects for a next WM_PAINT. It is clipped again because the window may have shrunk since
    // the area was added.
    RectList area = ClipTo(std::exchange(w->update, {}), ClientRectOf(w));
    erase = w->eraseNeeded;
    w->eraseNeeded = false;
    *paint = PAINTSTRUCT{};
    paint->rcPaint = Bounds(area);
    hdc = WindowDcRegistry::Get().Open(w, WindowArea::kClient, std::move(area));
  }
  paint->hdc = hdc;
  // A handler that returns 0 has not erased, so fErase tells the painter to do it. With no erase
  // pending it stays FALSE.
  if (hdc && erase) paint->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  // Just the DC is given back; BeginPaint has already emptied the update region.
  ReleaseDC(hwnd, paint->hdc);
  return TRUE;
}
