// Shared definitions of the graphics classes: colour conversion, pixel
// formats, transparency modes and the canvas copy modes.
#pragma once

#include "vcl/colors.h"
#include "win32/gdi_blit.h"
#include "win32/types.h"

// The COLORREF a TColor stands for: system colours are looked up in the
// current scheme, clNone and clDefault give black and white, palette colours
// (PALETTEINDEX, PALETTERGB) pass unchanged.
COLORREF ColorToRGB(TColor color);

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

enum TTransparentMode { tmAuto, tmFixed };

// A canvas's copy mode is the raster operation of CopyRect and of drawing an
// opaque bitmap.
using TCopyMode = DWORD;
constexpr TCopyMode cmBlackness = BLACKNESS;
constexpr TCopyMode cmDstInvert = DSTINVERT;
constexpr TCopyMode cmMergeCopy = MERGECOPY;
constexpr TCopyMode cmMergePaint = MERGEPAINT;
constexpr TCopyMode cmNotSrcCopy = NOTSRCCOPY;
constexpr TCopyMode cmNotSrcErase = NOTSRCERASE;
constexpr TCopyMode cmPatCopy = PATCOPY;
constexpr TCopyMode cmPatInvert = PATINVERT;
constexpr TCopyMode cmPatPaint = PATPAINT;
constexpr TCopyMode cmSrcAnd = SRCAND;
constexpr TCopyMode cmSrcCopy = SRCCOPY;
constexpr TCopyMode cmSrcErase = SRCERASE;
constexpr TCopyMode cmSrcInvert = SRCINVERT;
constexpr TCopyMode cmSrcPaint = SRCPAINT;
constexpr TCopyMode cmWhiteness = WHITENESS;
