/*
 * Assembles a bitmap file in memory from a BmpSpec: file header, info header, masks, colour table,
 * optional gap, then pixels. Fields are written as the spec gives them, without checks, so a test
 * can describe a file that contradicts itself. The file size and pixel offset are known only once
 * the later parts are in place, so they start as zero and are patched at the end. PackRows and
 * DistinctColors prepare pixel bytes and colours for a spec.
 */
#include "bmp_builder.h"

namespace bmp_test {
namespace {

// Low byte first, as the format demands: 0x1234 is stored as 34 12. Bits above the sixteenth are
// dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

void PutHeader(std::vector<std::uint8_t>& out, const BmpSpec& spec) {
  const std::size_t start = out.size();
  Put32(out, spec.headerSize);
  // The core header has 16-bit dimensions and ends after the bit count, so compression, colour
  // count and masks in the spec are ignored.
  if (spec.headerSize == 12) {
    Put16(out, static_cast<std::uint32_t>(spec.width));
    Put16(out, static_cast<std::uint32_t>(spec.height));
    Put16(out, spec.planes);
    Put16(out, spec.bitCount);
    return;
  }
  Put32(out, static_cast<std::uint32_t>(spec.width));
  Put32(out, static_cast<std::uint32_t>(spec.height));
  Put16(out, spec.planes);
  Put16(out, spec.bitCount);
  Put32(out, spec.compression);
  Put32(out, spec.sizeImage);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, spec.colorsUsed);
  Put32(out, 0);
  // Here the masks are written just as listed, with none added. After a 40-byte header they lie
  // outside it, which is why the zero padding below skips that size.
  if (spec.headerSize == 40 || spec.headerSize == 64) {
    for (std::uint32_t mask : spec.masks) Put32(out, mask);
  } else {
    // Three masks fill a 52-byte header exactly; the larger ones also have an alpha mask. Masks
    // left out of the spec become 0.
    const std::size_t maskFields = spec.headerSize == 52 ? 3 : 4;
    for (std::size_t i = 0; i < maskFields; ++i) Put32(out, i < spec.masks.size() ? spec.masks[i] : 0);
  }
  while (out.size() - start < spec.headerSize && spec.headerSize != 40) out.push_back(0);
}

}  // namespace

std::vector<std::uint8_t> BuildBmp(const BmpSpec& spec) {
  std::vector<std::uint8_t> out = {'B', 'M'};
  Put32(out, 0);  // file size, patched below
  Put32(out, 0);
  Put32(out, 0);  // pixel offset, patched below
  PutHeader(out, spec);
  for (const RGBQUAD& color : spec.colors) {
    out.push_back(color.rgbBlue);
    out.push_back(color.rgbGreen);
    out.push_back(color.rgbRed);
    if (spec.headerSize != 12) out.push_back(color.rgbReserved);
  }
  // An offset beyond the current end creates a zero-filled gap. A smaller one is stored in the
  // header but removes nothing already written.
  const std::uint32_t offBits = spec.offBits.value_or(static_cast<std::uint32_t>(out.size()));
  if (out.size() < offBits) out.resize(offBits, 0);
  out.insert(out.end(), spec.pixels.begin(), spec.pixels.end());
  const auto patch = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  patch(2, static_cast<std::uint32_t>(out.size()));
  patch(10, offBits);
  return out;
}

std::vector<std::uint8_t> PackRows(int bitCount, std::initializer_list<std::vector<std::uint32_t>> rows) {
  std::vector<std::uint8_t> out;
  for (const auto& row : rows) {
    std::vector<std::uint8_t> packed;
    if (bitCount < 8) {
      packed.assign((row.size() * bitCount + 7) / 8, 0);
      for (std::size_t x = 0; x < row.size(); ++x) {
        const std::size_t bit = x * bitCount;
        // The leftmost pixel takes the highest bits: with 4 bits, pixel 0 shifts by 4 and pixel 1
        // by 0. A value too large for the bit count would spill into its neighbour.
        packed[bit / 8] |= static_cast<std::uint8_t>(row[x] << (8 - bitCount - bit % 8));
      }
    } else {
      for (std::uint32_t value : row)
        for (int b = 0; b < bitCount / 8; ++b) packed.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
    }
    while (packed.size() % 4 != 0) packed.push_back(0);
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

// Red is i itself, so up to 256 entries stay distinct although blue wraps: entry 100 stores 300 as
// 44.
std::vector<RGBQUAD> DistinctColors(int count) {
  std::vector<RGBQUAD> colors;
  for (int i = 0; i < count; ++i)
    colors.push_back(RGBQUAD{static_cast<BYTE>(3 * i), static_cast<BYTE>(2 * i), static_cast<BYTE>(i), 0});
  return colors;
}

}  // namespace bmp_test
