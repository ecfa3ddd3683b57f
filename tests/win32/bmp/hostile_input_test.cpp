// Broken and hostile files: each is refused with a message that names what is
// wrong, before anything is allocated for it, and nothing crashes.
#include "bmp_builder.h"

#include <win32/bmp.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>

namespace {

using bmp_test::BmpSpec;
using bmp_test::BuildBmp;
using Bytes = std::vector<std::uint8_t>;

// Rows are rounded up to whole 32-bit units: two pixels are 48 bits, (48 + 31) / 32 = 2 units, or
// 8 bytes. A negative height marks a top-down file, so its absolute value counts the rows.
BmpSpec Rgb24(int width, int height) {
  BmpSpec spec;
  spec.width = width;
  spec.height = height;
  spec.pixels.assign(static_cast<std::size_t>(((width * 24 + 31) / 32) * 4) * (height < 0 ? -height : height), 0);
  return spec;
}

// The change is applied after the pixels are sized for 2 x 2, so a case that raises the width or
// height still carries just 16 bytes of them. The expected message must therefore come from the
// header check, not from the missing data.
Bytes Build(std::function<void(BmpSpec&)> change) {
  BmpSpec spec = Rgb24(2, 2);
  change(spec);
  return BuildBmp(spec);
}

// Takes the file by value, so the shared valid sample stays whole for the other cases.
Bytes Cut(Bytes bytes, std::size_t length) {
  bytes.resize(length);
  return bytes;
}

// Writes the lowest byte first by shifting, whatever the byte order of the host. The cases patch
// offset 10, the pixel offset, and offset 14, the header size.
void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes Patched(Bytes bytes, std::size_t at, std::uint32_t value) {
  Put32(bytes, at, value);
  return bytes;
}

struct HostileCase {
  std::string name;
  Bytes bytes;
  std::string error;  // a part of the expected message
};

// Each case breaks one rule and keeps the rest plausible, so the message shows which check fired.
// For example, 30000 x 30000 passes the limit per side, but at 4 bytes a pixel needs 3600000000
// bytes. INT_MIN has no positive counterpart in an int, so a plain negation of that height would
// overflow. Mask 0xF801 has bit 0 apart from bits 11 to 15, and 0x1F0000 starts at bit 16, beyond
// a 16-bit pixel.
std::vector<HostileCase> HostileCases() {
  const auto masks16 = [](std::vector<std::uint32_t> masks) {
    // Captured by copy, because the returned function runs after the parameter is gone.
    return [masks](BmpSpec& s) {
      s.bitCount = 16;
      s.compression = BI_BITFIELDS;
      s.masks = masks;
    };
  };
  const auto v5Masks32 = [](std::vector<std::uint32_t> masks) {
    return [masks](BmpSpec& s) {
      s.headerSize = 124;
      s.bitCount = 32;
      s.compression = BI_BITFIELDS;
      s.masks = masks;
      // 2 x 2 pixels of 4 bytes need 16 bytes, so the masks are the only thing left to refuse.
      s.pixels.assign(16, 0);
    };
  };
  const Bytes valid = BuildBmp(Rgb24(2, 2));
  return {
      {"EmptyFile", {}, "too short"},
      {"OnlyTheSignature", {'B', 'M'}, "too short"},
      {"WrongSignature", [&] { Bytes b = valid; b[1] = 'A'; return b; }(), "does not start with \"BM\""},
      {"UnknownHeaderSize", Patched(valid, 14, 20), "unsupported bitmap header size 20"},
      {"HugeHeaderSize", Patched(valid, 14, 0xFFFFFFF0), "unsupported bitmap header size"},
      {"TruncatedInfoHeader", Cut(valid, 14 + 30), "ends inside its 40-byte bitmap header"},
      {"TruncatedV5Header", Cut(Build([](BmpSpec& s) { s.headerSize = 124; }), 14 + 100),
       "ends inside its 124-byte"},
      {"TwoPlanes", Build([](BmpSpec& s) { s.planes = 2; }), "2 planes"},
      {"ZeroWidth", Build([](BmpSpec& s) { s.width = 0; }), "width 0 is not positive"},
      {"NegativeWidth", Build([](BmpSpec& s) { s.width = -5; }), "width -5 is not positive"},
      {"ZeroHeight", Build([](BmpSpec& s) { s.height = 0; }), "height is 0"},
      {"CoreHeaderZeroHeight", Build([](BmpSpec& s) { s.headerSize = 12; s.height = 0; }), "height is 0"},
      {"MostNegativeHeight", Build([](BmpSpec& s) { s.height = INT_MIN; }), "beyond the limit"},
      {"WidthBeyondLimit", Build([](BmpSpec& s) { s.width = 40000; }), "beyond the limit of 32768"},
      {"HugeWidth", Build([](BmpSpec& s) { s.width = INT_MAX; s.height = INT_MAX; }), "beyond the limit"},
      {"MorePixelsThanAllowed", Build([](BmpSpec& s) { s.width = 30000; s.height = 30000; s.bitCount = 32; }),
       "beyond the limit of 1073741824"},
      {"BitCountZero", Build([](BmpSpec& s) { s.bitCount = 0; }), "unsupported bit count 0"},
      {"BitCountTwo", Build([](BmpSpec& s) { s.bitCount = 2; }), "unsupported bit count 2"},
      {"BitCount64", Build([](BmpSpec& s) { s.bitCount = 64; }), "unsupported bit count 64"},
      {"Rle8WithFourBits", Build([](BmpSpec& s) { s.bitCount = 4; s.compression = BI_RLE8; }), "RLE8 needs 8"},
      {"Rle4WithEightBits", Build([](BmpSpec& s) { s.bitCount = 8; s.compression = BI_RLE4; }), "RLE4 needs 4"},
      {"RleTopDown", Build([](BmpSpec& s) { s.bitCount = 8; s.compression = BI_RLE8; s.height = -2; }),
       "cannot be top-down"},
      {"BitFieldsWith24Bits", Build([](BmpSpec& s) { s.compression = BI_BITFIELDS; s.masks = {1, 2, 4}; }),
       "need 16 or 32 bits"},
      {"Jpeg", Build([](BmpSpec& s) { s.compression = 4; }), "JPEG-compressed"},
      {"Png", Build([](BmpSpec& s) { s.compression = 5; }), "PNG-compressed"},
      {"UnknownCompression", Build([](BmpSpec& s) { s.compression = 9; }), "unknown compression 9"},
      {"Os2Huffman", Build([](BmpSpec& s) { s.headerSize = 64; s.bitCount = 1; s.compression = 3; }),
       "OS/2 Huffman"},
      {"OverlappingMasks", Build(masks16({0xF800, 0x0FE0, 0x001F})), "overlap"},
      {"SplitMask", Build(masks16({0xF801, 0x07E0, 0x001E})), "not one contiguous run"},
      {"EmptyMask", Build(masks16({0xF800, 0x0000, 0x001F})), "must name red, green and blue"},
      {"MaskBeyondSixteenBits", Build(masks16({0x1F0000, 0x07E0, 0x001F})), "reaches past the pixel's bits"},
      {"AlphaMaskOverlapsRed", Build(v5Masks32({0xFF0000, 0xFF00, 0xFF, 0xFF800000})), "overlap"},
      {"SplitAlphaMask", Build(v5Masks32({0xFF0000, 0xFF00, 0xFF, 0x81000000})), "not one contiguous run"},
      {"TruncatedMasks", Cut(Build(masks16({0xF800, 0x07E0, 0x001F})), 14 + 40 + 6),
       "ends inside the bit field masks"},
      {"ColourTableRunsPastTheFile",
       Build([](BmpSpec& s) {
         // 200 entries of 4 bytes need 800 bytes, and ten are supplied. The pixels are cleared so
         // that their bytes cannot stand in for the missing entries.
         s.bitCount = 8; s.colorsUsed = 200; s.colors = bmp_test::DistinctColors(10); s.pixels.clear();
         s.offBits = 0;
       }),
       "colour table of 200 entries runs past the end"},
      {"CoreColourTableRunsPastTheFile",
       Build([](BmpSpec& s) {
         // The 12-byte header has no field for the number of colours, so 8 bits per pixel implies
         // the full 256 entries, of which three are given.
         s.headerSize = 12; s.bitCount = 8; s.colors = bmp_test::DistinctColors(3); s.pixels.clear();
         s.offBits = 0;
       }),
       "colour table of 256 entries"},
      {"PixelOffsetInsideTheHeader", Build([](BmpSpec& s) { s.offBits = 30; }), "points inside the 54-byte headers"},
      {"PixelOffsetInsideTheMasks", Build([&](BmpSpec& s) { masks16({0xF800, 0x07E0, 0x001F})(s); s.offBits = 56; }),
       "points inside the 66-byte headers"},
      {"PixelOffsetPastTheEnd", Patched(valid, 10, 100000), "lies past the end"},
      {"TruncatedPixels", Cut(valid, valid.size() - 3), "pixel data is truncated"},
      {"NoPixelsAtAll", Cut(valid, 54), "pixel data is truncated"},
      {"TruncatedTopDownPixels", Cut(Build([](BmpSpec& s) { s.height = -2; }), 60), "pixel data is truncated"},
  };
}

class HostileInput : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, IsRefusedWithAClearMessage) {
  const HostileCase& c = GetParam();
  auto image = win32::DecodeBmp(c.bytes);
  ASSERT_FALSE(image.ok());
  // Looks for a part of the message, which leaves the wording around it free to change.
  EXPECT_NE(image.error().find(c.error), std::string::npos) << image.error();
}

INSTANTIATE_TEST_SUITE_P(Bmp, HostileInput, testing::ValuesIn(HostileCases()),
                         [](const auto& info) { return info.param.name; });

TEST(DecodeBmpLimits, AreTheCallersToChoose) {
  // Five 24-bit pixels are 15 bytes, padded to 16. The limits below sit on either side of that: 15
  // bytes is refused and 16 accepted, so padding counts and both limits are inclusive.
  const Bytes bytes = BuildBmp(Rgb24(5, 1));
  EXPECT_TRUE(win32::DecodeBmp(bytes).ok());
  EXPECT_FALSE(win32::DecodeBmp(bytes, {.maxDimension = 4}).ok());
  EXPECT_FALSE(win32::DecodeBmp(bytes, {.maxPixelBytes = 15}).ok());
  EXPECT_TRUE(win32::DecodeBmp(bytes, {.maxDimension = 5, .maxPixelBytes = 16}).ok());
}

TEST(DecodeBmpLimits, CannotBeRaisedPastWhatARowCanCount) {
  const Bytes bytes = Build([](BmpSpec& s) { s.width = 1 << 25; });
  // The caller's limits are as high as their types allow, so the refusal has to come from the
  // codec's own ceiling of 16777216, half the width of 33554432 asked for here.
  auto refused = win32::DecodeBmp(bytes, {.maxDimension = INT_MAX, .maxPixelBytes = SIZE_MAX});
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("beyond the limit of 16777216"), std::string::npos) << refused.error();
}

TEST(DecodeBmpLimits, HoldForRunLengthFilesThatWouldExpand) {
  // Four bytes of stream that stand for a 200 x 200 bitmap.
  BmpSpec spec;
  spec.width = 200;
  spec.height = 200;
  spec.bitCount = 8;
  spec.compression = BI_RLE8;
  spec.colors = bmp_test::DistinctColors(2);
  // A run of one pixel with index 1, then the end-of-bitmap escape 0, 1. The pixels the stream
  // never mentions do not make the file invalid.
  spec.pixels = {1, 1, 0, 1};
  const Bytes bytes = BuildBmp(spec);
  EXPECT_TRUE(win32::DecodeBmp(bytes).ok());
  // The limit applies to the expanded bitmap, 200 rows of 200 bytes with no padding needed, and is
  // set one byte below it.
  auto refused = win32::DecodeBmp(bytes, {.maxPixelBytes = 40000 - 1});
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("would take 40000 bytes"), std::string::npos) << refused.error();
}

// Files of several kinds, cut at every length and with every byte flipped:
// each either decodes or is refused, and none upsets the sanitizers.
std::vector<Bytes> SampleFiles() {
  std::vector<Bytes> files;
  BmpSpec indexed;
  indexed.width = 5;
  indexed.height = 3;
  indexed.bitCount = 4;
  indexed.colors = bmp_test::DistinctColors(16);
  indexed.pixels = bmp_test::PackRows(4, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}});
  files.push_back(BuildBmp(indexed));

  // Keeps the 5 x 3 size of the indexed sample and replaces the depth, colours and stream.
  BmpSpec rle = indexed;
  rle.bitCount = 8;
  rle.compression = BI_RLE8;
  rle.colors = bmp_test::DistinctColors(4);
  rle.colorsUsed = 4;
  // Covers the kinds of RLE8 code: 3, 1 is a run of three; 0, 0 ends the row early; 0, 3, 1, 2, 3,
  // 0 is three literal pixels and a pad byte; 0, 2, 1, 0 skips one pixel to the right. The last
  // row is then filled by a run of four, 1 + 4 = 5, before 0, 1 ends the bitmap.
  rle.pixels = {3, 1, 0, 0, 0, 3, 1, 2, 3, 0, 2, 3, 0, 0, 0, 2, 1, 0, 4, 2, 0, 1};
  files.push_back(BuildBmp(rle));

  BmpSpec fields;
  fields.headerSize = 124;
  fields.width = 3;
  // Negative, so this sample takes the top-down path; its 3 x 2 pixels of 4 bytes make the 24
  // bytes below.
  fields.height = -2;
  fields.bitCount = 32;
  fields.compression = BI_BITFIELDS;
  fields.masks = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
  fields.pixels.assign(24, 0x5A);
  files.push_back(BuildBmp(fields));

  BmpSpec core;
  core.headerSize = 12;
  core.width = 3;
  core.height = 2;
  core.bitCount = 1;
  core.colors = bmp_test::DistinctColors(2);
  core.pixels = bmp_test::PackRows(1, {{1, 0, 1}, {0, 1, 0}});
  files.push_back(BuildBmp(core));
  return files;
}

TEST(DecodeBmpDamage, EveryTruncationIsHandled) {
  for (const Bytes& file : SampleFiles()) {
    auto whole = win32::DecodeBmp(file);
    // The undamaged file must decode first, or refusing its shortened forms would prove nothing.
    ASSERT_TRUE(whole.ok()) << whole.error();
    for (std::size_t length = 0; length < file.size(); ++length) {
      auto image = win32::DecodeBmp(std::span(file.data(), length));
      // Either outcome is accepted at each length from 0 up to one byte short; a refusal only has
      // to give a reason.
      if (!image.ok()) {
        EXPECT_FALSE(image.error().empty());
      }
    }
  }
}

TEST(DecodeBmpDamage, EveryFlippedByteIsHandled) {
  for (const Bytes& file : SampleFiles()) {
    for (std::size_t at = 0; at < file.size(); ++at) {
      // Flips the lowest bit, the highest bit, then all bits: a header size byte of 0x28 becomes
      // 0x29, 0xA8 and 0xD7. This yields both near misses and wildly different values.
      for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
        Bytes damaged = file;
        damaged[at] ^= flip;
        auto image = win32::DecodeBmp(damaged);
        // Damage to a pixel or a colour can leave a valid file, so success is allowed if the width
        // is still positive.
        if (image.ok()) {
          EXPECT_GT(image->pixels->width, 0);
        } else {
          EXPECT_FALSE(image.error().empty());
        }
      }
    }
  }
}

}  // namespace
