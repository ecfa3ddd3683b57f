// Icons and cursors: images with an AND mask, an XOR image and a hot spot.
//
// Drawing one ANDs the mask onto the destination, then XORs the image over
// it: where the mask is 0 the image's colour shows, where the mask is 1 and
// the image is black the destination shows through, and where the mask is 1
// and the image is white the destination is inverted. A monochrome cursor's
// image is a second mask (white where its bit is 1).
//
// Handles of icons and cursors are not GDI objects: DeleteObject and
// GetObjectType do not know them; DestroyIcon / DestroyCursor free them. The
// system's shared icons and cursors (LoadIconA / LoadCursorA) live for the
// whole process, and destroying one leaves it alone.
#pragma once

#include <win32/cursor_shapes.h>
#include <win32/standard_icons.h>
#include <win32/types.h>

#include <cstddef>

#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#endif

// Shared cursors (LoadCursorA with a null instance).
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZE MAKEINTRESOURCEA(32640)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#define IDC_HELP MAKEINTRESOURCEA(32651)

// Shared icons (LoadIconA with a null instance).
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_WINLOGO MAKEINTRESOURCEA(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

struct ICONINFO {
  BOOL fIcon;  // TRUE: an icon (hot spot in the centre); FALSE: a cursor
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;   // AND mask; for a monochrome image twice as high, the XOR mask below it
  HBITMAP hbmColor;  // the colour image, or null for a monochrome one
};
using PICONINFO = ICONINFO*;

// The shared system cursor or icon for a MAKEINTRESOURCEA identifier. The
// program's own resources do not exist here: a non-null instance, a named
// resource or an unknown identifier gives null.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);

// A new icon or cursor from copies of the bitmaps (the caller keeps and frees
// its own). Null without a mask, or when the colour image's size differs.
HICON CreateIconIndirect(PICONINFO info);
// Fills `info` with the hot spot and new copies of the bitmaps, which the
// caller frees with DeleteObject.
BOOL GetIconInfo(HICON icon, PICONINFO info);

#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008

// Draws at the icon's own size with its top-left corner at (x, y) (the hot
// spot does not move it), through the DC's origin and clip.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
// Draws stretched to width x height (0: the icon's own size, or 32 with
// DI_DEFAULTSIZE). DI_NORMAL applies mask and image; DI_MASK or DI_IMAGE
// alone copies that part. A flicker-free brush fills the rectangle first.
// Animated cursors do not exist here: `step` is ignored.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step,
                HBRUSH flickerFreeBrush, UINT flags);

BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
// A new, separately destroyed icon with the same images.
HICON CopyIcon(HICON icon);

namespace win32 {

// The shared cursor of a standard shape.
HCURSOR StandardCursorHandle(CursorShape shape);
// The shared icon of a standard shape.
HICON StandardIconHandle(IconShape shape);

// The cursor the component framework shows for one of its cursor values
// (crDefault 0, crNone -1, crArrow -2, ... crSizeAll -22): the shared
// cursor of that shape, or null for crNone and values it does not define.
HCURSOR FrameworkCursor(int cursor);

// Live icon and cursor handles, shared ones included: a test's leak check.
std::size_t IconObjectCount();

}  // namespace win32
