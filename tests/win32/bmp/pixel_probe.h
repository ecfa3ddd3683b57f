// Reading pixels back out of a PixelBuffer in tests, whatever its format.
#pragma once

#include <win32/pixel_buffer.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace bmp_test {

// The stored value of pixel (x, y), y = 0 being the top row: the colour index
// for indexed formats, otherwise the little-endian bytes of the pixel.
std::uint32_t PixelValue(const win32::PixelBuffer& pixels, int x, int y);

// Every PixelValue, top row first.
std::vector<std::vector<std::uint32_t>> PixelGrid(const win32::PixelBuffer& pixels);

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};
std::ostream& operator<<(std::ostream& out, const Rgba& color);

// The colour of pixel (x, y) in 8 bits a channel: through the colour table,
// or the masks scaled with rounding. Alpha is the top byte of 32-bit pixels
// when `alpha` is set, else 255.
Rgba ColorAt(const win32::PixelBuffer& pixels, int x, int y, bool alpha = false);

}  // namespace bmp_test
