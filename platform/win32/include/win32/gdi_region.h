// Regions and clipping. A region is a set of pixels stored as a list of
// non-overlapping rectangles, enough for the visible part of a window and for
// rectangular clip regions. Clip regions are in device coordinates (before the
// DC's viewport and window origins, relative to the DC's device origin).
#pragma once

#include <win32/types.h>

// Region kinds, results of the calls below.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR

#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// dest = a op b (b is ignored for RGN_COPY); dest may be a or b.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, LPRECT box);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL EqualRgn(HRGN a, HRGN b);

// A copy of `region` becomes the DC's clip region; null removes it.
int SelectClipRgn(HDC hdc, HRGN region);
// Narrows the clip to a rectangle / removes a rectangle from it (logical
// coordinates).
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
// The bounds of what the DC can draw, in logical coordinates.
int GetClipBox(HDC hdc, LPRECT box);
// Copies the DC's clip region into `region`: 1 when there is one, 0 when
// none is selected, -1 on error.
int GetClipRgn(HDC hdc, HRGN region);
