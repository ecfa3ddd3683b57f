// Simple drawing: filled rectangles, single pixels, lines and frames.
#pragma once

#include <win32/types.h>

// Fills with `brush`, which may also be a system colour index plus one
// ((HBRUSH)(COLOR_WINDOW + 1)). The rectangle's right and bottom edges are
// excluded.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
// A one-pixel frame of the brush's colour along the rectangle's inside.
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
// Inverts the pixels of the rectangle (DSTINVERT).
BOOL InvertRect(HDC hdc, const RECT* rect);

// The colour of one pixel; CLR_INVALID outside the bitmap or the clip.
COLORREF GetPixel(HDC hdc, int x, int y);
// Sets one pixel to the nearest colour the bitmap holds and returns that
// colour; -1 (as COLORREF) outside the bitmap or clip.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);

// Lines with the DC's pen and mix mode (SetROP2). LineTo draws from the
// current position up to, but not including, the end point, then moves there.
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL LineTo(HDC hdc, int x, int y);
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT position);

// The frame is drawn with the pen along the rectangle's inside edge (right-1,
// bottom-1 are the last frame pixels; a wider pen is centred on that path),
// the inside filled with the brush; both through the DC's mix mode.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
