// Ternary raster ops.
//
// The op's code is its truth table: bit (P<<2 | S<<1 | D) of the code is the
// result for pattern bit P, source bit S and destination bit D. This is why
// SRCCOPY is 0xCC (the source's column of the table P=0xF0, S=0xCC, D=0xAA).
#pragma once

#include <win32/types.h>

#include <cstdint>

namespace win32 {

struct RasterOp {
  std::uint8_t code = 0xCC;
  bool usesSource = true;
  bool usesDest = false;
  bool usesPattern = false;
};

inline RasterOp DescribeRop(DWORD rop) {
  RasterOp op;
  op.code = static_cast<std::uint8_t>((rop >> 16) & 0xFF);
  const unsigned c = op.code;
  op.usesPattern = ((c >> 4) & 0x0F) != (c & 0x0F);
  op.usesSource = ((c >> 2) & 0x33) != (c & 0x33);
  op.usesDest = ((c >> 1) & 0x55) != (c & 0x55);
  return op;
}

// The op applied to whole words, bit by bit.
inline std::uint32_t EvaluateRop(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  std::uint32_t r = 0;
  if (code & 0x01) r |= ~p & ~s & ~d;
  if (code & 0x02) r |= ~p & ~s & d;
  if (code & 0x04) r |= ~p & s & ~d;
  if (code & 0x08) r |= ~p & s & d;
  if (code & 0x10) r |= p & ~s & ~d;
  if (code & 0x20) r |= p & ~s & d;
  if (code & 0x40) r |= p & s & ~d;
  if (code & 0x80) r |= p & s & d;
  return r;
}

// The ternary code of a binary mix mode (R2_BLACK .. R2_WHITE): the pen takes
// the pattern's place and the source does not matter.
inline std::uint8_t Rop3FromRop2(int rop2) {
  const unsigned table = static_cast<unsigned>(rop2 - 1) & 0x0F;  // bit (P<<1 | D)
  std::uint8_t code = 0;
  for (unsigned i = 0; i < 8; ++i) {
    const unsigned p = (i >> 2) & 1, d = i & 1;
    if ((table >> ((p << 1) | d)) & 1) code = static_cast<std::uint8_t>(code | (1u << i));
  }
  return code;
}

}  // namespace win32
