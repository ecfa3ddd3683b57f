/*
 * Resolves clNone, clDefault and system colours to RGB values; other colours pass through
 * unchanged.
 */
#include "vcl/graphics.h"

#include "win32/sys_color.h"

COLORREF ColorToRGB(TColor color) {
  if (color == clNone) return RGB(0, 0, 0);
  if (color == clDefault) return RGB(255, 255, 255);
  if (IsSystemColor(color)) return GetSysColor(static_cast<int>(color & 0xFF));
  return color;
}
