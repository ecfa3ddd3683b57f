// Block transfers: BitBlt, StretchBlt, PatBlt and the ternary raster ops.
//
// A raster op combines, bit by bit, the destination pixel D, the source pixel
// S (converted to the destination's format) and the pattern P (the DC's brush
// in the destination's format). Every one of the 256 ternary ops works; the
// common ones take fast paths.
//
// Colour conversion between DCs of different formats:
//  - indexed pixels become the colour of their colour-table entry; a colour
//    written to an indexed bitmap becomes the nearest entry of its table;
//  - 16-bit channels expand by bit replication (5 bits v -> v<<3 | v>>2) and
//    narrow by truncation, so 8 -> 5 -> 8 -> 5 bits is lossless;
//  - a monochrome bitmap copied to a colour DC: 0 bits become the destination
//    DC's text colour, 1 bits its background colour;
//  - a colour DC copied to a monochrome bitmap: pixels equal to the source
//    DC's background colour become 1 (white), all others 0 (black).
//
// Clipping: to the source bitmap (destination pixels whose source lies
// outside stay unchanged), to the destination bitmap, the DC's clip region
// and its device clip. A blit inside one bitmap behaves as if the source were
// copied first.
#pragma once

#include <win32/types.h>

#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
#define NOMIRRORBITMAP 0x80000000
#define CAPTUREBLT 0x40000000

// `src` may be null for ops that do not read the source.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);

// Maps the source rectangle onto the destination rectangle. A negative extent
// mirrors: (x, w) with w < 0 covers the pixels x+w .. x-1, in reverse order.
// Destination pixel i (0-based, of n) samples source pixel
// ((2i + 1) * m - 1) / (2n) (integer division) of the m source pixels: the
// source pixel under the destination pixel's centre, or the one before it
// when the centre lies exactly on a border. Shrinking by 2 takes pixels
// 0, 2, 4, ...; by 3 the middle ones 1, 4, 7, .... A mirrored copy is the
// plain copy reversed, pixel for pixel. Coordinates beyond +-2^28 and extents
// beyond +-2^24 are refused (FALSE).
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int srcWidth, int srcHeight, DWORD rop);

// Fills a rectangle with the DC's brush through a raster op without source.
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
