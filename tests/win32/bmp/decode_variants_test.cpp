// Uncompressed files of every header, bit count and mask layout, built byte
// by byte, decode to the pixels, format and colour table they describe.
#include "bmp_builder.h"
#include "pixel_probe.h"

#include <win32/bmp.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using bmp_test::BmpSpec;
using bmp_test::BuildBmp;
using bmp_test::DistinctColors;
using bmp_test::PackRows;
using bmp_test::PixelGrid;
using Grid = std::vector<std::vector<std::uint32_t>>;

// The table fills these fields by position, so their order matters, and rows may stop early where
// the defaults fit. colorsUsed here is what the decoder should report, which can differ from the
// header field in spec: Info8BitFullTable stores 0 in the header, meaning a full table, and
// expects 256.
struct VariantCase {
  std::string name;
  BmpSpec spec;
  win32::PixelFormat format;
  Grid topRowFirst;            // PixelValue of each pixel, top row first
  int colorsUsed = 0;          // colour table entries taken from the file
  std::uint32_t alphaMask = 0;
  win32::BmpHeaderKind header = win32::BmpHeaderKind::Info;
};

// Sets what every variant needs and leaves the rest at BmpSpec's defaults. The With... helpers
// below take the result by value and return it changed, so they can be nested in one table row.
BmpSpec Spec(std::uint32_t headerSize, int width, int height, int bits, std::vector<std::uint8_t> pixels) {
  BmpSpec spec;
  spec.headerSize = headerSize;
  spec.width = width;
  spec.height = height;
  spec.bitCount = static_cast<std::uint16_t>(bits);
  spec.pixels = std::move(pixels);
  return spec;
}

// The number of entries written and the number the header claims are separate, so a row can leave
// the header at 0 while the file holds just a few colours.
BmpSpec WithColors(BmpSpec spec, int tableEntries, std::uint32_t colorsUsed) {
  spec.colors = DistinctColors(tableEntries);
  spec.colorsUsed = colorsUsed;
  return spec;
}

// Sets compression and masks together, since the compression decides whether the masks describe
// the pixels. With BI_RGB, as in V5Header32BitPlainDeclaresAlpha, the colour masks are 0 and the
// alpha mask alone is given.
BmpSpec WithMasks(BmpSpec spec, std::uint32_t compression, std::vector<std::uint32_t> masks) {
  spec.compression = compression;
  spec.masks = std::move(masks);
  return spec;
}

// The offset counts from the start of the file, so callers add up 14 bytes of file header, the
// info header and 4 bytes per colour.
BmpSpec WithOffset(BmpSpec spec, std::uint32_t offBits) {
  spec.offBits = offBits;
  return spec;
}

// 16-bit pixels keep their values and masks, while 32-bit ones with masks are rearranged to alpha,
// red, green, blue from the top byte down. In Info32AlphaBitFields 0x11223344 has red 11, green
// 22, blue 33 and alpha 44, giving 0x44112233. Ten-bit channels shrink to eight: 0x200 becomes
// 0x80. In Info8BitTableCutShortByPixelOffset the header implies 256 colours, but the offset
// leaves 16 bytes, so 4 entries count. LastRowWithoutPadding ends one byte short of its second
// 4-byte row and must still decode.
std::vector<VariantCase> Variants() {
  using win32::BmpHeaderKind;
  using win32::PixelFormat;
  // Rows of a bottom-up file are listed bottom row first, so the expected
  // grids read upside down against them.
  return {
      {"Info1BitFullTable", WithColors(Spec(40, 3, 2, 1, PackRows(1, {{1, 0, 1}, {0, 1, 1}})), 2, 0),
       PixelFormat::Indexed(1), {{0, 1, 1}, {1, 0, 1}}, 2},
      {"Info1BitWideRow",
       WithColors(Spec(40, 33, 1, 1, PackRows(1, {std::vector<std::uint32_t>(33, 1)})), 2, 2),
       PixelFormat::Indexed(1), {std::vector<std::uint32_t>(33, 1)}, 2},
      {"Info4BitShortTable", WithColors(Spec(40, 5, 2, 4, PackRows(4, {{0, 1, 2, 1, 0}, {2, 2, 2, 2, 1}})), 3, 3),
       PixelFormat::Indexed(4), {{2, 2, 2, 2, 1}, {0, 1, 2, 1, 0}}, 3},
      {"Info8BitFullTable", WithColors(Spec(40, 3, 1, 8, PackRows(8, {{7, 200, 255}})), 256, 0),
       PixelFormat::Indexed(8), {{7, 200, 255}}, 256},
      {"Info8BitTopDown", WithColors(Spec(40, 2, -2, 8, PackRows(8, {{1, 2}, {3, 4}})), 5, 5),
       PixelFormat::Indexed(8), {{1, 2}, {3, 4}}, 5},
      {"Info8BitTableCutShortByPixelOffset",
       WithOffset(WithColors(Spec(40, 2, 1, 8, PackRows(8, {{1, 3}})), 4, 0), 14 + 40 + 4 * 4),
       PixelFormat::Indexed(8), {{1, 3}}, 4},
      {"CoreHeader8BitShortTable", WithColors(Spec(12, 3, 2, 8, PackRows(8, {{0, 1, 2}, {3, 3, 3}})), 4, 0),
       PixelFormat::Indexed(8), {{3, 3, 3}, {0, 1, 2}}, 4, 0, BmpHeaderKind::Core},
      {"CoreHeader1Bit", WithColors(Spec(12, 2, 1, 1, PackRows(1, {{1, 0}})), 2, 0), PixelFormat::Indexed(1),
       {{1, 0}}, 2, 0, BmpHeaderKind::Core},
      {"CoreHeader24Bit", Spec(12, 2, 2, 24, PackRows(24, {{0x112233, 0x445566}, {0x778899, 0xAABBCC}})),
       PixelFormat::Rgb24(), {{0x778899, 0xAABBCC}, {0x112233, 0x445566}}, 0, 0, BmpHeaderKind::Core},
      {"Os2Header8Bit", WithColors(Spec(64, 2, 1, 8, PackRows(8, {{1, 0}})), 2, 2), PixelFormat::Indexed(8),
       {{1, 0}}, 2, 0, BmpHeaderKind::Os2},
      {"Info16Bit555", Spec(40, 3, 1, 16, PackRows(16, {{0x7C00, 0x03E0, 0x801F}})), PixelFormat::Rgb555(),
       {{0x7C00, 0x03E0, 0x801F}}},
      {"Info16Bit565", WithMasks(Spec(40, 2, 1, 16, PackRows(16, {{0xF800, 0x07FF}})), BI_BITFIELDS,
                                 {0xF800, 0x07E0, 0x001F}),
       PixelFormat::Rgb565(), {{0xF800, 0x07FF}}},
      {"V2Header16Bit565", WithMasks(Spec(52, 1, 1, 16, PackRows(16, {{0x1234}})), BI_BITFIELDS,
                                     {0xF800, 0x07E0, 0x001F}),
       PixelFormat::Rgb565(), {{0x1234}}, 0, 0, BmpHeaderKind::V2},
      {"V3Header16Bit4444", WithMasks(Spec(56, 1, 1, 16, PackRows(16, {{0xF0A5}})), BI_BITFIELDS,
                                      {0x0F00, 0x00F0, 0x000F, 0xF000}),
       PixelFormat{16, 0x0F00, 0x00F0, 0x000F}, {{0xF0A5}}, 0, 0xF000, BmpHeaderKind::V3},
      {"Info24BitOddWidth", Spec(40, 3, 2, 24, PackRows(24, {{1, 2, 3}, {0xFF0000, 0x00FF00, 0x0000FF}})),
       PixelFormat::Rgb24(), {{0xFF0000, 0x00FF00, 0x0000FF}, {1, 2, 3}}},
      {"Info24BitTopDown", Spec(40, 1, -3, 24, PackRows(24, {{1}, {2}, {3}})), PixelFormat::Rgb24(),
       {{1}, {2}, {3}}},
      {"Info32BitKeepsReservedByte", Spec(40, 2, 1, 32, PackRows(32, {{0x80112233, 0x00445566}})),
       PixelFormat::Rgb32(), {{0x80112233, 0x00445566}}},
      {"V5Header32BitPlainDeclaresAlpha",
       WithMasks(Spec(124, 1, 1, 32, PackRows(32, {{0x80112233}})), BI_RGB, {0, 0, 0, 0xFF000000}),
       PixelFormat::Rgb32(), {{0x80112233}}, 0, 0xFF000000, BmpHeaderKind::V5},
      {"Info32BitFieldsRgbaByteOrder",
       WithMasks(Spec(40, 1, 1, 32, PackRows(32, {{0x7F332211}})), BI_BITFIELDS, {0x0000FF, 0x00FF00, 0xFF0000}),
       PixelFormat::Rgb32(), {{0x00112233}}},
      {"Info32AlphaBitFields",
       WithMasks(Spec(40, 1, 1, 32, PackRows(32, {{0x11223344}})), 6, {0xFF000000, 0xFF0000, 0xFF00, 0xFF}),
       PixelFormat::Rgb32(), {{0x44112233}}, 0, 0xFF},
      {"V4Header32Bit101010",
       WithMasks(Spec(108, 2, 1, 32, PackRows(32, {{0x3FF00000, 0x000FFC00 | 0x200}})), BI_BITFIELDS,
                 {0x3FF00000, 0x000FFC00, 0x000003FF, 0}),
       PixelFormat::Rgb32(), {{0x00FF0000, 0x0000FF80}}, 0, 0, BmpHeaderKind::V4},
      {"V5Header32BitAlphaInLowByte",
       WithMasks(Spec(124, 1, -1, 32, PackRows(32, {{0x112233C0}})), BI_BITFIELDS,
                 {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}),
       PixelFormat::Rgb32(), {{0xC0112233}}, 0, 0xFF, BmpHeaderKind::V5},
      {"PixelOffsetBeyondTable",
       WithOffset(WithColors(Spec(40, 2, 1, 8, PackRows(8, {{1, 2}})), 3, 3), 14 + 40 + 3 * 4 + 10),
       PixelFormat::Indexed(8), {{1, 2}}, 3},
      {"SizeImageIsNotTrusted", [] {
         BmpSpec spec = Spec(40, 2, 1, 24, PackRows(24, {{5, 6}}));
         // The two pixels take 6 bytes, padded to 8, while the header claims 4294967280. The
         // reader has to work out the size from the width, height and bit count.
         spec.sizeImage = 0xFFFFFFF0;
         return spec;
       }(),
       PixelFormat::Rgb24(), {{5, 6}}},
      {"LastRowWithoutPadding", Spec(40, 1, 2, 24, {1, 0, 0, 0, 2, 0, 0}), PixelFormat::Rgb24(), {{2}, {1}}},
  };
}

class DecodeVariant : public testing::TestWithParam<VariantCase> {};

TEST_P(DecodeVariant, GivesThePixelsTheFileDescribes) {
  const VariantCase& c = GetParam();
  const auto bytes = BuildBmp(c.spec);
  auto image = win32::DecodeBmp(bytes);
  ASSERT_TRUE(image.ok()) << image.error();
  const win32::PixelBuffer& pixels = *image->pixels;
  EXPECT_EQ(pixels.format, c.format);
  EXPECT_EQ(pixels.width, c.spec.width);
  // The sign of the file's height gives the row order; the buffer's height is always positive
  // here, and topDown below carries the sign.
  EXPECT_EQ(pixels.height, c.spec.height < 0 ? -c.spec.height : c.spec.height);
  // The grid is read from the top row down whatever the memory order, so bottom-up and top-down
  // files are compared in the same way.
  EXPECT_EQ(PixelGrid(pixels), c.topRowFirst);
  EXPECT_EQ(image->info.header, c.header);
  // This is the mask as the file states it, even when the pixels were rearranged:
  // V5Header32BitAlphaInLowByte reports 0xFF although its alpha now sits in the top byte.
  EXPECT_EQ(image->info.alphaMask, c.alphaMask);
  EXPECT_EQ(image->info.topDown, c.spec.height < 0);
  EXPECT_EQ(image->info.colorsUsed, c.colorsUsed);
  // Bottom-up files keep their memory order: the buffer's stride says so.
  EXPECT_EQ(pixels.stride < 0, c.spec.height > 0);
}

TEST_P(DecodeVariant, FillsTheColourTableAndBlacksOutTheRest) {
  const VariantCase& c = GetParam();
  auto image = win32::DecodeBmp(BuildBmp(c.spec));
  ASSERT_TRUE(image.ok()) << image.error();
  const auto& table = image->pixels->colorTable;
  // Formats without an index must come back with an empty table. The return ends this case early
  // because the checks below need entries.
  if (!c.format.IsIndexed()) {
    EXPECT_TRUE(table.empty());
    return;
  }
  // The table has room for every index the pixels can hold, however few colours the file gives.
  // Info4BitShortTable supplies 3 of 16, so entries 3 to 15 must be black and an index past the
  // supplied colours still finds an entry.
  ASSERT_EQ(table.size(), std::size_t{1} << c.format.bitCount);
  // Entry i depends on i alone, so this longer list begins with the same colours that WithColors
  // put in the file.
  const auto expected = DistinctColors(static_cast<int>(table.size()));
  for (std::size_t i = 0; i < table.size(); ++i) {
    const bool fromFile = i < static_cast<std::size_t>(c.colorsUsed);
    EXPECT_EQ(table[i].rgbRed, fromFile ? expected[i].rgbRed : 0) << "entry " << i;
    EXPECT_EQ(table[i].rgbGreen, fromFile ? expected[i].rgbGreen : 0) << "entry " << i;
    EXPECT_EQ(table[i].rgbBlue, fromFile ? expected[i].rgbBlue : 0) << "entry " << i;
    // Holds for entries from the file and for filled ones alike; core header entries have no such
    // byte in the file at all.
    EXPECT_EQ(table[i].rgbReserved, 0) << "entry " << i;
  }
}

// Both DecodeVariant tests run once for each row. The row's name becomes part of the test name, so
// it has to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Bmp, DecodeVariant, testing::ValuesIn(Variants()),
                         [](const auto& info) { return info.param.name; });

TEST(DecodeBmp, ClearsTheBitsPastTheLastPixelOfARow) {
  // Three 1-bit pixels whose byte carries set bits beyond them.
  BmpSpec spec = WithColors(Spec(40, 3, 1, 1, {0xFF, 0xFF, 0xFF, 0xFF}), 2, 0);
  auto image = win32::DecodeBmp(BuildBmp(spec));
  ASSERT_TRUE(image.ok()) << image.error();
  // Only the top three bits of 0xFF belong to pixels: 11100000 is 0xE0. The second byte is row
  // padding and must be cleared as well, so that buffers with equal pixels also have equal bytes
  // here.
  EXPECT_EQ(image->pixels->Row(0)[0], 0xE0);
  EXPECT_EQ(image->pixels->Row(0)[1], 0x00);
}

TEST(DecodeBmp, ReportsTheResolution) {
  // The four bytes are one 24-bit pixel and its padding. BuildBmp writes the resolution itself for
  // a 40-byte header, so the spec does not set it, and the values below must match those in
  // PutHeader.
  auto image = win32::DecodeBmp(BuildBmp(Spec(40, 1, 1, 24, {0, 0, 0, 0})));
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image->info.xPelsPerMeter, 2835);
  EXPECT_EQ(image->info.yPelsPerMeter, 2835);
}

}  // namespace
