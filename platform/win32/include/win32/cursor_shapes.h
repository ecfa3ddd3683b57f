// The standard cursor shapes as Windows-style monochrome images.
//
// Each shape is a 32 x 32 pair of masks with a hot spot. Drawing one works
// as the display hardware did: the AND mask is ANDed onto the screen, then
// the XOR mask is XORed over it, so each pixel is one of four kinds:
//
//   AND XOR
//    0   0   black
//    0   1   white
//    1   0   transparent (the screen shows through)
//    1   1   inverted screen
//
// The images are built once from small pieces of pixel art and never change;
// they can be read from any thread.
#pragma once

#include <win32/types.h>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace win32 {

enum class CursorShape {
  Arrow,
  Cross,
  IBeam,
  SizeNWSE,
  SizeNESW,
  SizeNS,
  SizeWE,
  SizeAll,
  UpArrow,
  Wait,         // hourglass
  AppStarting,  // arrow with a small hourglass
  No,           // slashed circle
  Hand,         // pointing hand (also the framework's crHandPoint)
  Help,         // arrow with a question mark
  // Shapes the component framework adds to the system's own.
  Drag,
  NoDrop,
  HSplit,
  VSplit,
  MultiDrag,
  SqlWait,
};

enum class CursorPixel { Black, White, Transparent, Inverted };

struct CursorImage {
  static constexpr int kSize = 32;

  // Row y of a mask; bit 31 is column 0, as in a monochrome bitmap's bytes.
  std::array<std::uint32_t, kSize> andMask{};
  std::array<std::uint32_t, kSize> xorMask{};
  POINT hotSpot{0, 0};

  bool AndBit(int x, int y) const { return (andMask[y] >> (31 - x)) & 1u; }
  bool XorBit(int x, int y) const { return (xorMask[y] >> (31 - x)) & 1u; }
  CursorPixel PixelAt(int x, int y) const;

  // A mask's rows as a 32-pixel-wide monochrome bitmap stores them: 4 bytes
  // a row, rows top-down, the leftmost pixel in the highest bit.
  using MaskBytes = std::array<std::uint8_t, kSize * 4>;
  MaskBytes AndBytes() const;
  MaskBytes XorBytes() const;
};

// The image of a shape.
const CursorImage& StandardCursor(CursorShape shape);

// Every shape, in declaration order.
std::span<const CursorShape> AllCursorShapes();

// A short name for messages and test output ("Arrow", "SizeNWSE", ...).
std::string_view CursorShapeName(CursorShape shape);

}  // namespace win32
