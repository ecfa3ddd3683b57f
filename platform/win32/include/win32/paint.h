// Painting windows: update regions, WM_PAINT and window DCs.
//
// A window's update region collects what must be redrawn: what the program
// invalidates, and what appears when windows move, show or go. A thread whose
// queue is otherwise empty gets WM_PAINT for each of its visible windows with
// an update region (parents before children); BeginPaint empties the region.
//
// A window DC draws straight onto the screen's pixels. Its origin is the
// window's client corner (GetWindowDC: the window's corner) and it draws only
// on the window's visible part: inside every ancestor's client area, not
// under sibling windows above it (nor above its ancestors), not under its
// children when it has WS_CLIPCHILDREN, nothing at all while it or an
// ancestor is hidden. An open DC follows the window when windows move. Every
// GetDC makes a fresh DC (CS_OWNDC and CS_PARENTDC change nothing); release
// each with ReleaseDC.
#pragma once

#include <win32/types.h>

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // the background still needs erasing (WM_ERASEBKGND answered 0)
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// A DC clipped to the visible part of the update region, which it empties;
// sends WM_ERASEBKGND first when the invalidation asked for erasing.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// Null `rect`/`region`: the whole client area. A null window invalidates
// every window.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN region);
// Sends WM_PAINT at once when the window has an update region.
BOOL UpdateWindow(HWND hwnd);
// The bounds of the update region (client coordinates); FALSE when empty.
// With `erase`, a pending WM_ERASEBKGND is sent now.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);

#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// Children take part with RDW_ALLCHILDREN, or, without RDW_NOCHILDREN, when
// the window lacks WS_CLIPCHILDREN. RDW_UPDATENOW and RDW_ERASENOW paint
// the windows concerned before returning.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);

// GetDC(NULL) draws on the whole screen, unclipped.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
// The window of a DC from GetDC, GetWindowDC or BeginPaint; null otherwise.
HWND WindowFromDC(HDC hdc);
