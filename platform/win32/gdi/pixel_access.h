// Reading and writing one packed pixel of a row, per bit count.
//
// The blit loops are templates over the bit count so that the switch on the
// format happens once per row, not once per pixel. A packed pixel is the
// value as stored: an index for 1, 4 and 8 bits, the 16-bit word, and for 24
// and 32 bits 0x00RRGGBB (24-bit rows store it as blue, green, red bytes).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace win32::pixels {

// 16- and 32-bit pixels are read and written as native words.
static_assert(std::endian::native == std::endian::little, "pixel memory is little-endian");

template <int Bits>
inline std::uint32_t Fetch(const std::uint8_t* row, int x) {
  if constexpr (Bits == 1) {
    return (row[x >> 3] >> (7 - (x & 7))) & 1u;
  } else if constexpr (Bits == 4) {
    const std::uint8_t byte = row[x >> 1];
    return (x & 1) ? (byte & 0x0Fu) : (byte >> 4);
  } else if constexpr (Bits == 8) {
    return row[x];
  } else if constexpr (Bits == 16) {
    std::uint16_t v;
    std::memcpy(&v, row + 2 * x, 2);
    return v;
  } else if constexpr (Bits == 24) {
    const std::uint8_t* p = row + 3 * x;
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
  } else {
    static_assert(Bits == 32);
    std::uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return v;
  }
}

template <int Bits>
inline void Store(std::uint8_t* row, int x, std::uint32_t v) {
  if constexpr (Bits == 1) {
    const int shift = 7 - (x & 7);
    std::uint8_t& byte = row[x >> 3];
    byte = static_cast<std::uint8_t>((byte & ~(1u << shift)) | ((v & 1u) << shift));
  } else if constexpr (Bits == 4) {
    std::uint8_t& byte = row[x >> 1];
    byte = (x & 1) ? static_cast<std::uint8_t>((byte & 0xF0u) | (v & 0x0Fu))
                   : static_cast<std::uint8_t>((byte & 0x0Fu) | ((v & 0x0Fu) << 4));
  } else if constexpr (Bits == 8) {
    row[x] = static_cast<std::uint8_t>(v);
  } else if constexpr (Bits == 16) {
    const auto w = static_cast<std::uint16_t>(v);
    std::memcpy(row + 2 * x, &w, 2);
  } else if constexpr (Bits == 24) {
    std::uint8_t* p = row + 3 * x;
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
  } else {
    static_assert(Bits == 32);
    std::memcpy(row + 4 * x, &v, 4);
  }
}

// Calls f.template operator()<Bits>() for a runtime bit count; false for a
// count no format has.
template <class F>
inline bool DispatchBits(int bits, F&& f) {
  switch (bits) {
    case 1: f.template operator()<1>(); return true;
    case 4: f.template operator()<4>(); return true;
    case 8: f.template operator()<8>(); return true;
    case 16: f.template operator()<16>(); return true;
    case 24: f.template operator()<24>(); return true;
    case 32: f.template operator()<32>(); return true;
    default: return false;
  }
}

}  // namespace win32::pixels
