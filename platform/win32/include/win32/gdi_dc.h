// Device contexts: creation, selection of objects, drawing state and the
// coordinate mapping.
//
// A DC draws into one PixelBuffer: a memory DC into the bitmap selected into
// it, a screen or window DC into the virtual screen, a surface DC into a
// surface's memory (those two are made through win32/gdi_device.h).
// Coordinates: device = logical - window origin + viewport origin; the DC's
// device origin (a window's place on the screen) is added after that. A DC is
// used by one thread at a time; the pixels it draws are locked per call.
#pragma once

#include <win32/types.h>

// A memory DC compatible with `hdc` (null: the screen), holding a 1 x 1
// monochrome bitmap until another one is selected.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

// Selects a bitmap (memory DCs only), brush, pen, font or region into the DC
// and returns the previously selected object of that kind. A region is copied
// as the clip region (SelectClipRgn) and the result is the region's kind
// (SIMPLEREGION, ...) cast to a handle. Null on failure, and for palettes,
// which SelectPalette selects.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);

// OBJ_BITMAP, OBJ_BRUSH, OBJ_PEN, OBJ_FONT or OBJ_PAL: the selected object.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);

// Pushes the drawing state (objects, colours, modes, origins, clip region);
// returns the new depth, 0 on failure. RestoreDC(-1) pops one level, a
// positive level restores that saved state and drops the ones above it.
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int savedDC);

// Colours and modes. Setters return the previous value (CLR_INVALID or 0 on
// a bad DC).
#define TRANSPARENT 1
#define OPAQUE 2
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);

#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define GDI_ERROR 0xFFFFFFFF
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);

// Stretch modes are kept as state; every mode samples the source pixel under
// each destination pixel's centre (see StretchBlt).
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);

// Mix modes of pens (lines and rectangle frames).
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16
int SetROP2(HDC hdc, int mode);
int GetROP2(HDC hdc);

// Origins of the logical-to-device mapping (MM_TEXT: one unit is one pixel).
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL GetWindowOrgEx(HDC hdc, LPPOINT origin);

// ---- Device capabilities --------------------------------------------------------
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108

#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2

#define RC_BITBLT 0x0001
#define RC_BANDING 0x0002
#define RC_SCALING 0x0004
#define RC_BITMAP64 0x0008
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000

// A memory DC reports the device it is compatible with (as Windows does: the
// screen's size and depth, not its bitmap's).
int GetDeviceCaps(HDC hdc, int index);
