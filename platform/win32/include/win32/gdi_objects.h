// GDI objects behind handles: stock objects, brushes, pens, and the calls
// that every object kind shares (DeleteObject, GetObjectA, GetObjectType).
//
// Handles live in one process-wide table. A handle that was deleted never
// resolves again, so a stale handle makes a call fail instead of touching
// freed memory.
#pragma once

#include <win32/types.h>

// ---- Object kinds (GetObjectType) -------------------------------------------
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13

// ---- Stock objects (GetStockObject) -----------------------------------------
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// ---- Brushes ------------------------------------------------------------------
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};

// ---- Pens ---------------------------------------------------------------------
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // only x is used
  COLORREF lopnColor;
};

// ---- Calls ----------------------------------------------------------------------
// Stock objects are never freed: DeleteObject on one succeeds and does nothing.
// The font slots hold a handle once the text module has installed one.
HGDIOBJ GetStockObject(int index);

// Frees the object behind the handle. Fails (FALSE) for an unknown handle and
// for a bitmap that is still selected into a device context.
BOOL DeleteObject(HGDIOBJ object);

// Copies the object's description into `buffer`: BITMAP or DIBSECTION for a
// bitmap (by `size`), LOGBRUSH, LOGPEN, LOGFONTA for a font, a WORD entry
// count for a palette. A null buffer asks for the size. Returns the bytes
// written, 0 on failure.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);

// OBJ_* of the object, 0 for an unknown handle.
DWORD GetObjectType(HGDIOBJ object);

HBRUSH CreateSolidBrush(COLORREF color);
// BS_SOLID and BS_NULL only; other styles fail.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

// Solid and null pens; the dashed styles and PS_INSIDEFRAME draw as PS_SOLID.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
