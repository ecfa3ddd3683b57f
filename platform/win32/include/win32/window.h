// Window classes and windows on the virtual screen.
//
// Windows form one tree under the desktop window, which covers the screen.
// A window's rectangle is kept relative to its parent's client area; the
// children of a window are ordered from the top of the Z order to the bottom.
// A window belongs to the thread that created it: messages sent to it from
// other threads run on that thread's message loop (see messages.h).
//
// Frames: WS_BORDER gives a window a one-pixel non-client border and
// WS_EX_CLIENTEDGE a two-pixel one; every other frame style takes no room.
// Frames are not drawn. Focus and capture are kept for the whole process, not
// per thread. Windows of a class with CS_DBLCLKS get double-click messages
// from the mouse input (mouse_input.h); others get a second button-down.
//
// All functions may be called from any thread.
#pragma once

#include <win32/messages.h>
#include <win32/types.h>

// ---- Classes ------------------------------------------------------------------
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_PARENTDC 0x0080

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;  // a brush, or a system colour index + 1
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;  // a name, or an atom made with MAKEINTATOM
};

struct WNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
};

#define MAKEINTATOM(atom) ((LPCSTR)((ULONG_PTR)((WORD)(atom))))

// Classes are process-wide: the instance handle is recorded, not compared.
ATOM RegisterClassA(const WNDCLASSA* wndClass);
ATOM RegisterClassExA(const WNDCLASSEXA* wndClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* wndClass);
int GetClassNameA(HWND hwnd, LPSTR buffer, int bufferSize);

// ---- Styles -------------------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_CLIENTEDGE 0x00000200L

#define CW_USEDEFAULT ((int)0x80000000)
#define HWND_DESKTOP ((HWND)0)

// The record that WM_NCCREATE and WM_CREATE point to.
struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

// ---- Creation and destruction -------------------------------------------------
// x, y, width and height give the window rectangle in the parent's client
// coordinates (screen coordinates for top-level windows). For a child window
// `menu` is its id. A window procedure that answers WM_NCCREATE with FALSE or
// WM_CREATE with -1 refuses the window, and null is returned.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
HWND CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                   int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);

// Sends WM_DESTROY to the window and then to its children, destroys the
// children (each gets WM_NCDESTROY before its parent does) and frees the
// window's timers, update region and DCs.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
HWND GetDesktopWindow();

// ---- Tree ---------------------------------------------------------------------
// GetParent is null for top-level windows.
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
BOOL IsChild(HWND parent, HWND hwnd);

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_CHILD 5
// Walks the Z order: GW_HWNDNEXT is the sibling below, GW_CHILD the topmost child.
HWND GetWindow(HWND hwnd, UINT command);

// ---- State --------------------------------------------------------------------
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// SW_HIDE hides the window, every other command shows it; none changes its
// size (there is no minimized or maximized state). Returns whether the window
// was visible before. Hiding the focus window, or a parent of it, leaves no
// window with focus.
BOOL ShowWindow(HWND hwnd, int command);
// The window and all its ancestors have WS_VISIBLE.
BOOL IsWindowVisible(HWND hwnd);
// Returns whether the window was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);

int GetWindowTextA(HWND hwnd, LPSTR buffer, int bufferSize);
int GetWindowTextLengthA(HWND hwnd);
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);

#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
#define GWL_WNDPROC GWLP_WNDPROC
#define GWL_ID GWLP_ID
#define GWL_USERDATA GWLP_USERDATA

// Non-negative indexes read and write the window's extra bytes (cbWndExtra).
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);

// Top-level windows of this process, then (through the hook of
// remote_windows.h) of other processes. Either name may be null; both compare
// without regard to case.
HWND FindWindowA(LPCSTR className, LPCSTR windowName);

// ---- Geometry -----------------------------------------------------------------
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400

#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)

// lParam of WM_WINDOWPOSCHANGING (which may change it) and
// WM_WINDOWPOSCHANGED. DefWindowProcA answers WM_WINDOWPOSCHANGED with
// WM_MOVE (client origin in the parent's client coordinates) and WM_SIZE
// (client size) for what changed.
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND hwnd);

// Window rectangle in screen coordinates; client rectangle from (0, 0).
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
// Maps from one window's client coordinates to another's; null means the
// screen. Returns the horizontal offset in the low word and the vertical one
// in the high word, or 0 on failure.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);

// The deepest visible, enabled window under a screen point.
HWND WindowFromPoint(POINT screenPoint);
// The child of `parent` under a point of its client area, hidden and disabled
// children included; `parent` itself when none; null outside its client area.
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);

// ---- Focus and capture ----------------------------------------------------------
// Sends WM_KILLFOCUS to the window losing focus and WM_SETFOCUS to the one
// gaining it; returns the previous focus window.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Mouse input goes to the capture window wherever the cursor is.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// ---- Double clicks ----------------------------------------------------------------
// A second press of the same button on the same window, within this many
// milliseconds of the first and inside the SM_CXDOUBLECLK x SM_CYDOUBLECLK
// rectangle centred on it, is a double click. 500 at start; setting 0
// restores that.
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT milliseconds);

// The thread that owns a window (and the process, always this one).
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);
