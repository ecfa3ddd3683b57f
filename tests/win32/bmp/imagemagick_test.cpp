// Cross-checks with ImageMagick: files it writes in each variant decode to the
// pixels it reports for them, and files the codec writes read back in
// ImageMagick as the pixels they were written from. Skipped without `convert`.
#include "image_magick.h"
#include "pixel_probe.h"
#include "scratch_dir.h"

#include <win32/bmp.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using bmp_test::TextDump;
using win32::BmpHeaderKind;
using win32::PixelFormat;

std::string LogOf(const fs::path& log) {
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whether ImageMagick's 8-bit `shown` value stands for channel `mask` of
// `pixel`. Channels narrower than 8 bits are compared at their own width:
// readers widen them differently (bit replication, rounding, a plain shift),
// but every such widening keeps the channel's value in its top bits.
bool ChannelAgrees(int shown, std::uint32_t pixel, std::uint32_t mask) {
  const int bits = std::popcount(mask);
  const std::uint32_t value = (pixel & mask) >> std::countr_zero(mask);
  if (bits < 8) return static_cast<std::uint32_t>(shown >> (8 - bits)) == value;
  const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
  return static_cast<std::uint64_t>(shown) == (value * 255 + max / 2) / max;
}

// Every pixel of `pixels` against the dump; `alphaMask` names the alpha bits
// of 16- and 32-bit pixels, 0 when alpha is not compared.
void ExpectSamePixels(const win32::PixelBuffer& pixels, const TextDump& dump, std::uint32_t alphaMask) {
  ASSERT_EQ(dump.width, pixels.width);
  ASSERT_EQ(dump.height, pixels.height);
  const PixelFormat& format = pixels.format;
  int mismatches = 0;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      const TextDump::Pixel& shown = dump.At(x, y);
      bool same = true;
      if (format.bitCount == 16 || format.bitCount == 32) {
        const std::uint32_t raw = bmp_test::PixelValue(pixels, x, y);
        same = ChannelAgrees(shown.r, raw, format.redMask) && ChannelAgrees(shown.g, raw, format.greenMask) &&
               ChannelAgrees(shown.b, raw, format.blueMask) &&
               (alphaMask == 0 || ChannelAgrees(shown.a, raw, alphaMask));
      } else {
        const bmp_test::Rgba color = bmp_test::ColorAt(pixels, x, y);
        same = shown.r == color.r && shown.g == color.g && shown.b == color.b;
      }
      if (!same && ++mismatches <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": ImageMagick shows (" << shown.r << "," << shown.g << ","
                      << shown.b << "," << shown.a << "), the buffer holds 0x" << std::hex
                      << bmp_test::PixelValue(pixels, x, y) << " = " << bmp_test::ColorAt(pixels, x, y, true);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

class ImageMagickTest : public testing::Test {
 protected:
  void SetUp() override {
    auto found = bmp_test::FindConvert();
    if (!found) GTEST_SKIP() << "ImageMagick's convert is not on PATH";
    convert_ = *found;
    scratch_.emplace();
    dir_ = scratch_->path();
  }

  // Runs convert with `arguments`; fails the test with its output if it fails.
  bool Convert(const std::vector<std::string>& arguments) {
    const fs::path log = dir_ / "convert.log";
    if (bmp_test::Run(convert_, arguments, log)) return true;
    ADD_FAILURE() << "convert failed:\n" << LogOf(log);
    return false;
  }

  // ImageMagick's own reading of `file`, as 8-bit values.
  std::optional<TextDump> Dump(const fs::path& file) {
    const fs::path text = dir_ / (file.stem().string() + ".txt");
    if (!Convert({file.string(), "-depth", "8", "txt:" + text.string()})) return std::nullopt;
    auto dump = bmp_test::ReadTextDump(text);
    if (!dump) ADD_FAILURE() << "cannot read ImageMagick's dump " << text;
    return dump;
  }

  fs::path convert_;
  std::optional<bmp_test::ScratchDir> scratch_;
  fs::path dir_;
};

// ---- Files ImageMagick writes ------------------------------------------------

struct WrittenByMagick {
  std::string name;
  std::vector<std::string> picture;  // convert arguments that make the picture and choose the variant
  std::string coder;                 // BMP2:, BMP3: or BMP:
  BmpHeaderKind header;
  int bitCount;
  std::uint32_t compression;
  bool alpha = false;
};

// Pictures with odd widths, so that every row needs padding, and with colours
// that change along both axes.
const std::vector<std::string> kManyColours = {"-size", "21x23", "gradient:red-blue", "-rotate", "90"};
const std::vector<std::string> kFewGreys = {"-size", "7x5", "gradient:"};
const std::vector<std::string> kBlocks = {"-size", "29x9", "xc:red", "-fill", "blue", "-draw", "rectangle 3,2 10,6",
                                          "-fill", "lime", "-draw", "point 28,8"};
const std::vector<std::string> kFading = {"-size", "7x5", "gradient:red-none"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<WrittenByMagick> MagickVariants() {
  return {
      {"Palette4Bit", Join(kFewGreys, {"-type", "Palette"}), "BMP3:", BmpHeaderKind::Info, 4, BI_RGB},
      {"Palette8Bit", Join(kManyColours, {"-type", "Palette", "-compress", "None"}), "BMP3:", BmpHeaderKind::Info, 8, BI_RGB},
      {"Monochrome", Join(kFewGreys, {"-monochrome"}), "BMP3:", BmpHeaderKind::Info, 1, BI_RGB},
      {"NarrowMonochrome", {"-size", "3x4", "pattern:checkerboard", "-monochrome"}, "BMP3:", BmpHeaderKind::Info,
       1, BI_RGB},
      {"Rle8Gradient", Join(kManyColours, {"-type", "Palette", "-compress", "RLE"}), "BMP3:", BmpHeaderKind::Info,
       8, BI_RLE8},
      {"Rle8Blocks", Join(kBlocks, {"-type", "Palette", "-compress", "RLE"}), "BMP3:", BmpHeaderKind::Info, 8,
       BI_RLE8},
      {"TrueColor24", Join(kManyColours, {"-type", "truecolor"}), "BMP3:", BmpHeaderKind::Info, 24, BI_RGB},
      {"SinglePixelColumn", {"-size", "1x5", "gradient:yellow-navy", "-type", "truecolor"}, "BMP3:",
       BmpHeaderKind::Info, 24, BI_RGB},
      {"CoreHeader24", Join(kManyColours, {"-type", "truecolor"}), "BMP2:", BmpHeaderKind::Core, 24, BI_RGB},
      {"CoreHeaderPalette", Join(kFewGreys, {"-type", "Palette"}), "BMP2:", BmpHeaderKind::Core, 4, BI_RGB},
      {"Bmp3Alpha32", Join(kFading, {"-define", "bmp3:alpha=true"}), "BMP3:", BmpHeaderKind::Info, 32, BI_RGB,
       true},
      {"V5Alpha32", kFading, "BMP:", BmpHeaderKind::V5, 32, BI_BITFIELDS, true},
      {"V5TrueColor24", Join(kManyColours, {"-type", "truecolor"}), "BMP:", BmpHeaderKind::V5, 24, BI_RGB},
      {"V5Palette", Join(kFewGreys, {"-type", "Palette"}), "BMP:", BmpHeaderKind::V5, 4, BI_RGB},
      {"V5Rgb565", Join(kManyColours, {"-define", "bmp:subtype=RGB565"}), "BMP:", BmpHeaderKind::V5, 16,
       BI_BITFIELDS},
      {"V5Rgb555", Join(kManyColours, {"-define", "bmp:subtype=RGB555"}), "BMP:", BmpHeaderKind::V5, 16,
       BI_BITFIELDS},
      {"V5Argb4444", Join(kFading, {"-define", "bmp:subtype=ARGB4444"}), "BMP:", BmpHeaderKind::V5, 16,
       BI_BITFIELDS, true},
      {"V5Argb1555", Join(kFading, {"-define", "bmp:subtype=ARGB1555"}), "BMP:", BmpHeaderKind::V5, 16,
       BI_BITFIELDS, true},
  };
}

class ReadsMagickFile : public ImageMagickTest, public testing::WithParamInterface<WrittenByMagick> {};

TEST_P(ReadsMagickFile, WithThePixelsImageMagickShows) {
  const WrittenByMagick& c = GetParam();
  const fs::path file = dir_ / (c.name + ".bmp");
  ASSERT_TRUE(Convert(Join(c.picture, {c.coder + file.string()})));
  auto dump = Dump(file);
  ASSERT_TRUE(dump);
  ASSERT_EQ(dump->alpha, c.alpha);

  auto image = win32::ReadBmpFile(file);
  ASSERT_TRUE(image.ok()) << image.error();
  // The variant is the one this case means to exercise.
  EXPECT_EQ(image->info.header, c.header);
  EXPECT_EQ(image->info.bitCount, c.bitCount);
  EXPECT_EQ(image->info.compression, c.compression);
  const win32::PixelBuffer& pixels = *image->pixels;
  std::uint32_t alphaMask = 0;
  if (c.alpha) alphaMask = pixels.format.bitCount == 32 ? 0xFF000000u : image->info.alphaMask;
  if (c.alpha && c.bitCount == 16) {
    EXPECT_NE(alphaMask, 0u);
  }
  ExpectSamePixels(pixels, *dump, alphaMask);
}

INSTANTIATE_TEST_SUITE_P(Bmp, ReadsMagickFile, testing::ValuesIn(MagickVariants()),
                         [](const auto& info) { return info.param.name; });

// ---- Files the codec writes ----------------------------------------------------

struct WrittenByCodec {
  std::string name;
  PixelFormat format;
  bool alpha = false;
};

std::vector<WrittenByCodec> CodecVariants() {
  return {
      {"Indexed1", PixelFormat::Indexed(1)},
      {"Indexed4", PixelFormat::Indexed(4)},
      {"Indexed8", PixelFormat::Indexed(8)},
      {"Rgb555", PixelFormat::Rgb555()},
      {"Rgb565", PixelFormat::Rgb565()},
      {"Rgb24", PixelFormat::Rgb24()},
      {"Rgb32", PixelFormat::Rgb32()},
      {"Rgb32WithAlpha", PixelFormat::Rgb32(), true},
      {"Rgba32ByteOrder", PixelFormat{32, 0x0000FF, 0x00FF00, 0xFF0000}},
  };
}

// Bytes that change from pixel to pixel and row to row; the colour table of
// indexed formats has distinct colours.
win32::PixelBufferPtr Patterned(int width, int height, const WrittenByCodec& c) {
  auto pixels = win32::PixelBuffer::Create(width, height, c.format);
  std::uint32_t seed = 12345;
  for (int y = 0; y < height; ++y) {
    for (int i = 0; i < win32::DibStride(width, c.format.bitCount); ++i) {
      seed = seed * 1103515245 + 12345;
      pixels->Row(y)[i] = static_cast<std::uint8_t>(seed >> 16);
    }
  }
  for (std::size_t i = 0; i < pixels->colorTable.size(); ++i)
    pixels->colorTable[i] = RGBQUAD{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0};
  return pixels;
}

class MagickReadsCodecFile : public ImageMagickTest, public testing::WithParamInterface<WrittenByCodec> {};

TEST_P(MagickReadsCodecFile, AsThePixelsItWasWrittenFrom) {
  const WrittenByCodec& c = GetParam();
  auto pixels = Patterned(13, 5, c);
  const fs::path file = dir_ / (c.name + ".bmp");
  const auto written = win32::WriteBmpFile(file, *pixels, {.alpha = c.alpha});
  ASSERT_TRUE(written.ok()) << written.error();

  const fs::path identified = dir_ / "identify.txt";
  ASSERT_TRUE(Convert({file.string(), "-format", "%m %w %h\n", "info:" + identified.string()}));
  EXPECT_EQ(LogOf(identified), c.alpha ? "BMP 13 5\n" : "BMP3 13 5\n");

  auto dump = Dump(file);
  ASSERT_TRUE(dump);
  EXPECT_EQ(dump->alpha, c.alpha);
  ExpectSamePixels(*pixels, *dump, c.alpha ? 0xFF000000u : 0);
}

INSTANTIATE_TEST_SUITE_P(Bmp, MagickReadsCodecFile, testing::ValuesIn(CodecVariants()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
