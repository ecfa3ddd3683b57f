// Logical palettes and the system palette of an 8-bit screen.
//
// On a palette display (8 bits) the screen's pixels are indices into the
// 256-entry system palette. Entries 0-9 and 246-255 hold the 20 static
// colours; realizing a logical palette places its colours in the 236 entries
// between. Realizing in the foreground first frees those entries (the
// foreground palette owns them); realizing in the background only takes free
// entries and maps the rest to the nearest colour already there.
#pragma once

#include <win32/types.h>

#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

// A palette with palNumEntries entries (1 to 65535).
HPALETTE CreatePalette(const LOGPALETTE* palette);
// With null `entries` returns the palette's size.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
// The index of the entry nearest to the colour (squared RGB distance; the
// lowest index wins a tie). CLR_INVALID for a bad palette.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
// The colour the DC would draw for `color`.
COLORREF GetNearestColor(HDC hdc, COLORREF color);

// Selects the palette into the DC and returns the previous one. Every DC
// starts with the DEFAULT_PALETTE stock palette.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
// Maps the DC's palette into the system palette (palette displays only);
// returns how many entries of the system palette changed. On other devices
// returns 0.
UINT RealizePalette(HDC hdc);
// Entries of the system palette of the DC's device; 0 on a device without
// one.
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries);
// Makes the palette be mapped afresh on its next realization.
BOOL UnrealizeObject(HGDIOBJ object);
