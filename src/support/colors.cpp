// Conversions from the framework's TColor to Direct3D colours and pixels.
#include "service3d.h"

#include <win32/sys_color.h>

#include <bit>

namespace {

constexpr TColor kSystemColorBits = 0xFF000000;

// The factor of the conversions to 0..1, taken in extended precision before
// the result is stored as a float.
constexpr long double kChannelScale = 1.0L / 255.0L;

float Channel(TColor c, int shift) { return static_cast<float>(((c >> shift) & 0xFF) * kChannelScale); }

// One channel of `rgb` (at bit `shift`) placed into `mask`.
DWORD PackChannel(DWORD rgb, int shift, DWORD mask) {
  if (mask == 0) return 0;
  const int low = std::countr_zero(mask);
  const int width = std::countr_one(mask >> low);
  const DWORD value = (rgb >> shift) & 0xFF;
  const DWORD scaled = width <= 8 ? value >> (8 - width) : value << (width - 8);
  return scaled << low;
}

}  // namespace

D3DCOLOR TColor2RGBA(TColor c, int alpha) {
  if (c == clBtnFace)
    c = clBlack;
  else if (c & kSystemColorBits)
    c = GetSysColor(static_cast<int>(c & 0xFFFFFF));
  const DWORD red = c & 0xFF;
  const DWORD green = (c >> 8) & 0xFF;
  const DWORD blue = (c >> 16) & 0xFF;
  return (static_cast<DWORD>(alpha) << 24) | (red << 16) | (green << 8) | blue;
}

D3DVECTOR TColor2D3DVECTOR(TColor c) { return D3DVECTOR{Channel(c, 0), Channel(c, 8), Channel(c, 16)}; }

D3DCOLORVALUE TColor2COLORVALUE(TColor c) {
  const D3DVECTOR v = TColor2D3DVECTOR(c);
  return D3DCOLORVALUE{v.x, v.y, v.z, 0.0f};
}

DWORD RGB2BitMask(const DDPIXELFORMAT& pf, DWORD rgb) {
  return PackChannel(rgb, 0, pf.dwBBitMask) | PackChannel(rgb, 8, pf.dwGBitMask) |
         PackChannel(rgb, 16, pf.dwRBitMask);
}
