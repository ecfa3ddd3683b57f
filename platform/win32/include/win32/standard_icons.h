// The standard message and application icons as 32 x 32 colour images.
//
// A colour icon is drawn like a cursor (cursor_shapes.h), with a colour
// image in place of the XOR mask: where the AND mask is 0 the image's colour
// shows, where it is 1 the screen shows through (the image is black there).
#pragma once

#include <win32/types.h>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace win32 {

enum class IconShape {
  Application,  // a program window
  Error,        // red disc with a white cross (the "hand" icon)
  Question,     // blue disc with a question mark
  Warning,      // yellow triangle with an exclamation mark
  Information,  // blue disc with an "i" (the "asterisk" icon)
  WinLogo,      // four coloured panes
};

struct IconImage {
  static constexpr int kSize = 32;

  std::array<std::uint32_t, kSize> andMask{};  // row y; bit 31 is column 0
  std::array<COLORREF, kSize * kSize> colors{};  // rows top-down

  bool AndBit(int x, int y) const { return (andMask[y] >> (31 - x)) & 1u; }
  COLORREF ColorAt(int x, int y) const { return colors[static_cast<std::size_t>(y * kSize + x)]; }
};

const IconImage& StandardIcon(IconShape shape);

std::span<const IconShape> AllIconShapes();
std::string_view IconShapeName(IconShape shape);

}  // namespace win32
