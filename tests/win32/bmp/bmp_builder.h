// Builds .bmp files byte by byte, so that tests can make every variant and
// every kind of damage without fixture files.
#pragma once

#include <win32/types.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace bmp_test {

struct BmpSpec {
  std::uint32_t headerSize = 40;  // 12, 40, 52, 56, 64, 108 or 124
  std::int32_t width = 1;
  std::int32_t height = 1;        // negative: top-down
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = BI_RGB;
  std::uint32_t sizeImage = 0;
  std::uint32_t colorsUsed = 0;
  // Red, green, blue (and alpha): inside a V2 or later header, after a 40-byte one.
  std::vector<std::uint32_t> masks;
  std::vector<RGBQUAD> colors;     // RGBTRIPLEs for the core header
  std::vector<std::uint8_t> pixels;
  std::optional<std::uint32_t> offBits;  // default: right after the colour table
};

std::vector<std::uint8_t> BuildBmp(const BmpSpec& spec);

// Packs rows of pixel values into padded DIB rows, the first row given first.
std::vector<std::uint8_t> PackRows(int bitCount, std::initializer_list<std::vector<std::uint32_t>> rows);

// Colour table entries with distinct colours: entry i is (i, 2i, 3i) (mod 256) in red, green, blue.
std::vector<RGBQUAD> DistinctColors(int count);

}  // namespace bmp_test
