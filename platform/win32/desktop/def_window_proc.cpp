// What a window does with the messages its procedure leaves alone.
#include "window_state.h"

#include <win32/cursor_position.h>
#include <win32/gdi.h>
#include <win32/paint.h>
#include <win32/window.h>

namespace win32 {
LRESULT StoreWindowText(HWND hwnd, LPCSTR text);       // window_attributes.cpp
LRESULT CopyWindowText(HWND hwnd, WPARAM size, LPSTR buffer);
LRESULT WindowTextLength(HWND hwnd);
}  // namespace win32

using namespace win32;

namespace {

// Values copied out under the desktop lock, so that callers can send messages after the lock is
// released.
struct ClassLook {
  HBRUSH background = nullptr;
  HCURSOR cursor = nullptr;
  HWND parent = nullptr;  // for child windows
  bool found = false;
};

ClassLook LookOf(HWND hwnd) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* w = state.Find(hwnd);
  // An unknown handle yields all null fields, which makes the callers do nothing.
  if (w == nullptr) return {};
  ClassLook look{w->windowClass->background, w->windowClass->cursor, nullptr, true};
  // A top-level window, or a child placed directly on the desktop, gets no parent here, which ends
  // the upward forwarding of messages.
  if ((w->style & WS_CHILD) && w->parent && !w->parent->IsDesktop()) look.parent = w->parent->handle;
  return look;
}

LRESULT EraseBackground(HWND hwnd, HDC hdc) {
  const ClassLook look = LookOf(hwnd);
  // Zero tells the sender that the background still needs erasing.
  if (look.background == nullptr) return 0;
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(hdc, &client, look.background);
  return 1;
}

LRESULT ChooseCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const ClassLook look = LookOf(hwnd);
  // A parent may choose for its children.
  if (look.parent && SendMessageA(look.parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  // The class cursor applies only over the client area. FALSE lets a child that forwarded the
  // message here go on to its own class cursor.
  if (LOWORD(lParam) == HTCLIENT && look.cursor) {
    SetCursor(look.cursor);
    return TRUE;
  }
  return FALSE;
}

// WM_MOVE and WM_SIZE are derived here from WM_WINDOWPOSCHANGED, so a procedure that handles that
// message without passing it on does not get them from this path.
void ReportPositionChange(HWND hwnd, const WINDOWPOS& pos) {
  if (!(pos.flags & SWP_NOMOVE)) {
    POINT origin{0, 0};
    MapWindowPoints(hwnd, GetParent(hwnd), &origin, 1);
    // The casts keep the low 16 bits, so an origin of -5 travels as 0xFFFB and reads back as -5
    // through GET_X_LPARAM.
    SendMessageA(hwnd, WM_MOVE, 0, MAKELONG(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
  }
  if (!(pos.flags & SWP_NOSIZE)) {
    RECT client;
    GetClientRect(hwnd, &client);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELONG(client.right, client.bottom));
  }
}

LRESULT HitTest(HWND hwnd, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT window;
  if (!GetWindowRect(hwnd, &window) || p.x < window.left || p.y < window.top || p.x >= window.right ||
      p.y >= window.bottom)
    return HTNOWHERE;
  ScreenToClient(hwnd, &p);
  RECT client;
  GetClientRect(hwnd, &client);
  const bool inClient = p.x >= 0 && p.y >= 0 && p.x < client.right && p.y < client.bottom;
  // Every part of the window outside the client area counts as border.
  return inClient ? HTCLIENT : HTBORDER;
}

}  // namespace

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      // FALSE would cancel the window's creation.
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint validates the update region; without it WM_PAINT would keep coming back.
      if (BeginPaint(hwnd, &paint)) EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SETCURSOR:
      return ChooseCursor(hwnd, wParam, lParam);
    case WM_SETTEXT:
      return StoreWindowText(hwnd, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT:
      return CopyWindowText(hwnd, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH:
      return WindowTextLength(hwnd);
    case WM_WINDOWPOSCHANGED:
      if (lParam) ReportPositionChange(hwnd, *reinterpret_cast<const WINDOWPOS*>(lParam));
      return 0;
    case WM_NCHITTEST:
      return HitTest(hwnd, lParam);
    case WM_MOUSEWHEEL: {
      // An unhandled wheel turn goes up to the parent.
      const ClassLook look = LookOf(hwnd);
      // Each parent that also leaves the message alone repeats this step, until a window without a
      // look.parent answers 0.
      return look.parent ? SendMessageA(look.parent, message, wParam, lParam) : 0;
    }
    default:
      return 0;
  }
}
