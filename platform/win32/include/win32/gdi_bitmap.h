// Bitmaps: device-independent sections, device-dependent bitmaps, and the
// conversions to and from a BITMAPINFO description.
//
// Every bitmap's pixels are a win32::PixelBuffer. A DIB section exposes that
// memory to the caller (ppvBits, bmBits); a device-dependent bitmap keeps it
// private. A monochrome device-dependent bitmap (1 bit, from CreateBitmap or
// a compatible bitmap of a monochrome DC) follows the monochrome blit rules
// (see gdi_blit.h); a 1-bit DIB section is an indexed bitmap with its own
// colour table.
#pragma once

#include <win32/types.h>

#define DIB_RGB_COLORS 0  // the colour table holds RGBQUADs
#define DIB_PAL_COLORS 1  // the colour table holds WORD indices into the DC's palette

// The description of a bitmap (GetObjectA). bmBits is the lowest address of
// a DIB section's pixels and null for device-dependent bitmaps.
struct BITMAP {
  LONG bmType;  // always 0
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
using LPBITMAP = BITMAP*;

// The description of a DIB section (GetObjectA with sizeof(DIBSECTION)).
struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

// A DIB of 1, 4, 8, 16, 24 or 32 bits, BI_RGB or (16 and 32 bits)
// BI_BITFIELDS with the three masks after the header. A positive biHeight is
// bottom-up, a negative one top-down. *bits receives where the pixel memory
// starts (its lowest address, row 0 of the DIB's memory order). `hdc` is only
// read for DIB_PAL_COLORS. File mappings are not supported: `section` must be
// null.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);

// A device-dependent bitmap. 1 bit per pixel makes a monochrome bitmap; other
// counts (4, 8, 16 as 5-6-5, 24, 32) give that format. `bits`, when given,
// holds rows top-down, each padded to 2 bytes, in the bitmap's format.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);

// A bitmap in the format of the DC's device; for a memory DC, in the format of
// the bitmap selected into it (a fresh memory DC gives a monochrome bitmap).
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);

// Reads `lines` scan lines from `start` (counted in the order of the
// description: from the bottom for a positive biHeight) into `bits`, converted
// to the format that `info` describes, and fills its colour table.
// With null `bits`: biBitCount 0 fills the header with the bitmap's own format;
// otherwise fills biSizeImage and the colour table. Colour tables are given
// as RGB only: `usage` must be DIB_RGB_COLORS. Returns the lines copied (or
// TRUE for a call without bits), 0 on failure.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info,
              UINT usage);

// Writes `lines` scan lines from `start` of the DIB that `info` and `bits`
// describe into the bitmap, converting colours. Returns the lines copied.
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage);

// Copy a DIB from memory straight onto a DC (raster op as in StretchBlt).
// Source rectangles are in DIB coordinates with y counted from the bottom row
// for a bottom-up DIB, as the DIB format does.
int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop);

// The colour table of the DIB section selected into `hdc` (indexed DIBs only).
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors);
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors);

// The bitmap's recorded physical dimension (0.1 mm units), 0 x 0 until set.
BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size);
BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, LPSIZE previous);
