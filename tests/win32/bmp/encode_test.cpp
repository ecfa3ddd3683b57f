// Writing: every format a buffer can have goes out with the header the codec
// promises and comes back with the same colours.
#include "pixel_probe.h"

#include <win32/bmp.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using bmp_test::ColorAt;
using bmp_test::Rgba;
using win32::PixelBuffer;
using win32::PixelFormat;

// BMP fields are little-endian, so the bytes 36 00 00 00 in hex read as 54. The top byte is
// widened to unsigned before its shift, because a value of 0x80 or more shifted by 24 would not
// fit a signed int.
std::uint32_t Field32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
std::uint16_t Field16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// A buffer whose every byte differs from its neighbours, with a colour table
// of distinct colours for indexed formats.
win32::PixelBufferPtr Patterned(int width, int height, PixelFormat format, bool bottomUp) {
  // Fills whole rows up to the stride, padding included, so the padding starts out non-zero and a
  // writer that copied it would show. Values wrap modulo 256; row 1, byte 2 holds 37 + 22 + 5 =
  // 64. The table's green value, 255 - i, alone keeps all 256 possible entries distinct.
  auto pixels = PixelBuffer::Create(width, height, format, bottomUp);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = pixels->Row(y);
    for (int i = 0; i < win32::DibStride(width, format.bitCount); ++i)
      row[i] = static_cast<std::uint8_t>(37 * y + 11 * i + 5);
  }
  for (std::size_t i = 0; i < pixels->colorTable.size(); ++i)
    pixels->colorTable[i] = RGBQUAD{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0};
  return pixels;
}

// One buffer to write and what must come of it. decodedFormat is separate from format because some
// layouts are not kept on reading: a 32-bit buffer with red in the lowest byte comes back as
// Rgb32.
struct EncodeCase {
  std::string name;
  PixelFormat format;
  bool bottomUp;
  bool alpha;
  std::uint32_t headerSize;
  std::uint32_t compression;
  PixelFormat decodedFormat;
};

// The expected header follows from the format. Rgb555, Rgb24, Rgb32 and indexed pixels go out as
// BI_RGB, other masks need BI_BITFIELDS, and asking for alpha calls for the 124-byte header, which
// has a field for the alpha mask.
std::vector<EncodeCase> EncodeCases() {
  const PixelFormat rgba{32, 0x0000FF, 0x00FF00, 0xFF0000};
  const PixelFormat rgb444{16, 0x0F00, 0x00F0, 0x000F};
  return {
      {"Indexed1", PixelFormat::Indexed(1), false, false, 40, BI_RGB, PixelFormat::Indexed(1)},
      {"Indexed4", PixelFormat::Indexed(4), true, false, 40, BI_RGB, PixelFormat::Indexed(4)},
      {"Indexed8", PixelFormat::Indexed(8), false, false, 40, BI_RGB, PixelFormat::Indexed(8)},
      {"Rgb555", PixelFormat::Rgb555(), true, false, 40, BI_RGB, PixelFormat::Rgb555()},
      {"Rgb565", PixelFormat::Rgb565(), false, false, 40, BI_BITFIELDS, PixelFormat::Rgb565()},
      {"Rgb444", rgb444, false, false, 40, BI_BITFIELDS, rgb444},
      {"Rgb24", PixelFormat::Rgb24(), false, false, 40, BI_RGB, PixelFormat::Rgb24()},
      {"Rgb24BottomUp", PixelFormat::Rgb24(), true, false, 40, BI_RGB, PixelFormat::Rgb24()},
      {"Rgb32", PixelFormat::Rgb32(), false, false, 40, BI_RGB, PixelFormat::Rgb32()},
      {"Rgb32WithAlpha", PixelFormat::Rgb32(), true, true, 124, BI_BITFIELDS, PixelFormat::Rgb32()},
      {"Rgba32ByteOrder", rgba, false, false, 40, BI_BITFIELDS, PixelFormat::Rgb32()},
      {"Rgba32ByteOrderWithAlpha", rgba, false, true, 124, BI_BITFIELDS, PixelFormat::Rgb32()},
  };
}

class EncodeFormat : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeFormat, WritesABottomUpFileWithTheExpectedHeader) {
  const EncodeCase& c = GetParam();
  // Seven pixels leave padding at every depth but 32 bits: at 24 bits a row is 21 bytes, stored as
  // 24.
  auto pixels = Patterned(7, 3, c.format, c.bottomUp);
  auto bytes = win32::EncodeBmp(*pixels, {.alpha = c.alpha});
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  const auto& file = *bytes;
  // The checks below index fixed offsets, so a shorter result has to end the test here. 54 is the
  // 14-byte file header plus the smallest info header expected, 40 bytes.
  ASSERT_GE(file.size(), 54u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(Field32(file, 2), file.size());
  EXPECT_EQ(Field32(file, 14), c.headerSize);
  EXPECT_EQ(static_cast<std::int32_t>(Field32(file, 18)), 7);
  EXPECT_EQ(static_cast<std::int32_t>(Field32(file, 22)), 3);  // positive: bottom-up
  EXPECT_EQ(Field16(file, 26), 1);
  EXPECT_EQ(Field16(file, 28), c.format.bitCount);
  EXPECT_EQ(Field32(file, 30), c.compression);
  const std::uint32_t imageSize = static_cast<std::uint32_t>(win32::DibStride(7, c.format.bitCount) * 3);
  EXPECT_EQ(Field32(file, 34), imageSize);
  // The pixel offset must leave exactly the image size behind it, so the pixels come last in the
  // file. For 24 bits that is 24 * 3 = 72 bytes.
  EXPECT_EQ(Field32(file, 10), file.size() - imageSize);
  // Offset 54 holds the red mask under both headers: the masks follow a 40-byte header directly,
  // and in the 124-byte one they are fields at that same place.
  if (c.compression == BI_BITFIELDS) {
    EXPECT_EQ(Field32(file, 54), c.format.redMask);
    EXPECT_EQ(Field32(file, 58), c.format.greenMask);
    EXPECT_EQ(Field32(file, 62), c.format.blueMask);
  }
  if (c.headerSize == 124) {
    EXPECT_EQ(Field32(file, 66), 0xFF000000u);
  }
}

TEST_P(EncodeFormat, ReadsBackWithTheSameColours) {
  const EncodeCase& c = GetParam();
  auto pixels = Patterned(7, 3, c.format, c.bottomUp);
  auto bytes = win32::EncodeBmp(*pixels, {.alpha = c.alpha});
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  auto image = win32::DecodeBmp(*bytes);
  ASSERT_TRUE(image.ok()) << image.error();
  const PixelBuffer& decoded = *image->pixels;
  EXPECT_EQ(decoded.format, c.decodedFormat);
  EXPECT_EQ(image->info.alphaMask != 0, c.alpha);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 7; ++x) {
      // The source is read with alpha only when alpha was requested, while a decoded 32-bit pixel
      // is always read with it. That exposes the fourth byte: Patterned puts 38 in the first
      // pixel's, and without alpha it has to come back as 0.
      Rgba expected = ColorAt(*pixels, x, y, c.alpha);
      if (c.format.bitCount == 32 && !c.alpha) expected.a = 0;  // the unused byte is written as 0
      EXPECT_EQ(ColorAt(decoded, x, y, c.format.bitCount == 32), expected) << "at " << x << "," << y;
    }
  }
}

// The name becomes part of the test's name, so GoogleTest needs it unique and limited to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bmp, EncodeFormat, testing::ValuesIn(EncodeCases()),
                         [](const auto& info) { return info.param.name; });

TEST(EncodeBmp, WritesOnlyTheColourTableEntriesTheBufferHas) {
  auto pixels = Patterned(4, 2, PixelFormat::Indexed(8), false);
  // Pixels still hold indices beyond the shortened table, the first being 5, and the encoder must
  // accept them.
  pixels->colorTable.resize(3);
  auto bytes = win32::EncodeBmp(*pixels);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  EXPECT_EQ(Field32(*bytes, 46), 3u);              // biClrUsed
  EXPECT_EQ(Field32(*bytes, 10), 14u + 40 + 3 * 4);  // pixels right after three entries
}

TEST(EncodeBmp, WritesAFullColourTableAsColoursUsedZero) {
  auto pixels = Patterned(4, 2, PixelFormat::Indexed(4), false);
  auto bytes = win32::EncodeBmp(*pixels);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  // Zero stands for the full table of the bit depth, here 16 entries, so the pixels start at 14 +
  // 40 + 64 = 118.
  EXPECT_EQ(Field32(*bytes, 46), 0u);
  EXPECT_EQ(Field32(*bytes, 10), 14u + 40 + 16 * 4);
}

TEST(EncodeBmp, ClearsPaddingAndTheBitsPastTheLastPixel) {
  auto pixels = Patterned(3, 1, PixelFormat::Indexed(1), false);
  // Three 1-bit pixels occupy the top three bits, so of 0xFF only 0xE0 may reach the file. The
  // other three bytes of the row are padding that Patterned filled.
  pixels->Row(0)[0] = 0xFF;
  auto bytes = win32::EncodeBmp(*pixels);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  const std::size_t rowAt = Field32(*bytes, 10);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes->begin() + rowAt, bytes->end()),
            (std::vector<std::uint8_t>{0xE0, 0, 0, 0}));
}

TEST(EncodeBmp, ReadsBuffersWithForeignMemoryAndWideStrides) {
  std::vector<std::uint8_t> memory(2 * 100, 0);
  memory[0] = 1;    // row 0, blue of pixel 0
  memory[100] = 2;  // row 1
  // Set up by hand instead of through Create: origin points at the top row, and each next row lies
  // 100 bytes on. Only 3 bytes per row are pixels, which the file pads to 4, giving the 8 bytes
  // compared below.
  PixelBuffer pixels;
  pixels.width = 1;
  pixels.height = 2;
  pixels.format = PixelFormat::Rgb24();
  pixels.origin = memory.data();
  pixels.stride = 100;
  auto bytes = win32::EncodeBmp(pixels);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  // Bottom-up: row 1 is stored first.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes->end() - 8, bytes->end()),
            (std::vector<std::uint8_t>{2, 0, 0, 0, 1, 0, 0, 0}));
}

struct RefusedCase {
  std::string name;
  // A function, so that each buffer is made when its test runs and not while the case list is
  // being built.
  std::function<win32::PixelBufferPtr()> make;
  bool alpha;
  std::string error;
};

std::vector<RefusedCase> RefusedCases() {
  return {
      {"Empty", [] { return std::make_shared<PixelBuffer>(); }, false, "empty bitmap"},
      {"IndexedWithoutColourTable",
       [] {
         auto p = PixelBuffer::Create(2, 2, PixelFormat::Indexed(8));
         p->colorTable.clear();
         return p;
       },
       false, "needs a colour table"},
      {"TwelveBits", [] { return PixelBuffer::Create(2, 2, PixelFormat{12, 0xF00, 0xF0, 0xF}); }, false,
       "12 bits per pixel"},
      {"TooWide",
       [] {
         // Static, so origin still points at live memory after the lambda returns. The buffer only
         // claims its size: going through Create would mean asking for 33554432 * 4 bytes.
         static std::uint8_t dummy[4];
         auto p = std::make_shared<PixelBuffer>();
         p->width = 1 << 25;
         p->height = 1;
         p->format = PixelFormat::Rgb32();
         p->origin = dummy;  // never read: the size is refused first
         return p;
       },
       false, "too large"},
      {"OverlappingMasks", [] { return PixelBuffer::Create(2, 2, PixelFormat{16, 0xFF00, 0x0FF0, 0x000F}); },
       false, "overlap"},
      {"AlphaOverRed", [] { return PixelBuffer::Create(2, 2, PixelFormat{32, 0xFF000000, 0xFF0000, 0xFF00}); },
       true, "overlap"},
  };
}

class EncodeRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(EncodeRefused, SaysWhy) {
  const RefusedCase& c = GetParam();
  auto bytes = win32::EncodeBmp(*c.make(), {.alpha = c.alpha});
  ASSERT_FALSE(bytes.ok());
  EXPECT_NE(bytes.error().find(c.error), std::string::npos) << bytes.error();
}

INSTANTIATE_TEST_SUITE_P(Bmp, EncodeRefused, testing::ValuesIn(RefusedCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
