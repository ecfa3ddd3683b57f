// The basic value types of Direct3D: scalars, colours and vectors.
#pragma once

#include <win32/types.h>

using D3DVALUE = float;
using LPD3DVALUE = D3DVALUE*;
#define D3DVAL(value) ((D3DVALUE)(value))

// 0xAARRGGBB: blue in the lowest byte (unlike COLORREF).
using D3DCOLOR = DWORD;
using LPD3DCOLOR = D3DCOLOR*;

struct D3DVECTOR {
  D3DVALUE x;
  D3DVALUE y;
  D3DVALUE z;
};
using LPD3DVECTOR = D3DVECTOR*;

// Colour channels from 0.0 to 1.0.
struct D3DCOLORVALUE {
  D3DVALUE r;
  D3DVALUE g;
  D3DVALUE b;
  D3DVALUE a;
};
using LPD3DCOLORVALUE = D3DCOLORVALUE*;

static_assert(sizeof(D3DVECTOR) == 12);
static_assert(sizeof(D3DCOLORVALUE) == 16);

// Packing and unpacking 8-bit channels.
constexpr D3DCOLOR RGBA_MAKE(BYTE r, BYTE g, BYTE b, BYTE a) {
  return (D3DCOLOR{a} << 24) | (D3DCOLOR{r} << 16) | (D3DCOLOR{g} << 8) | D3DCOLOR{b};
}
constexpr D3DCOLOR RGB_MAKE(BYTE r, BYTE g, BYTE b) { return RGBA_MAKE(r, g, b, 0xFF); }
constexpr BYTE RGBA_GETALPHA(D3DCOLOR c) { return static_cast<BYTE>(c >> 24); }
constexpr BYTE RGBA_GETRED(D3DCOLOR c) { return static_cast<BYTE>(c >> 16); }
constexpr BYTE RGBA_GETGREEN(D3DCOLOR c) { return static_cast<BYTE>(c >> 8); }
constexpr BYTE RGBA_GETBLUE(D3DCOLOR c) { return static_cast<BYTE>(c); }

// Channels from 0.0 to 1.0; each is scaled to 0..255 and truncated.
constexpr D3DCOLOR D3DRGBA(D3DVALUE r, D3DVALUE g, D3DVALUE b, D3DVALUE a) {
  return (static_cast<D3DCOLOR>(a * 255) << 24) | (static_cast<D3DCOLOR>(r * 255) << 16) |
         (static_cast<D3DCOLOR>(g * 255) << 8) | static_cast<D3DCOLOR>(b * 255);
}
constexpr D3DCOLOR D3DRGB(D3DVALUE r, D3DVALUE g, D3DVALUE b) { return 0xFF000000u | D3DRGBA(r, g, b, 0); }
