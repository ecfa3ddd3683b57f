// Every target format stores the expected packed values, in place, without
// touching the bytes past a row's end.
#include <gtest/gtest.h>

#include "raster_test_support.h"

namespace raster::testing {
namespace {

// Draws or clears small canvases in each target format and compares the raw stored values with
// hand-computed ones. One table of cases drives both the draw test and the clear test, so the two
// paths must agree on the packed value, and the draw test also compares PackColor with it. A
// typical test binds a canvas to a fresh Renderer, sets its states, draws a quad of two triangles
// and reads pixels back. The remaining tests cover choosing a format from bit masks, refusing bad
// targets, negative pitches and dithering.
struct FormatCase {
  const char* name;
  ColorFormat format;
  Argb color;
  // The value as stored in the target: for Palette8 this is an index into TestPalette, not a
  // colour.
  std::uint32_t packed;
};

// The table is a function-local static, so it is built once and outlives the canvases that are
// given its address. The order of the entries matters: the palette cases expect red at 1, white at
// 4 and grey at 5.
const NearestColorTable& TestPalette() {
  static const Argb entries[] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080};
  static const NearestColorTable table(entries);
  return table;
}

// Grey 0x80 needs rounding: 128 * 31 / 255 = 15.56 becomes 16, and 16 in all three fields gives
// 0x4210. The 6-bit green of 565 gets 128 * 63 / 255 = 31.6, so 32. The alphas 0x80 and 0x7F sit
// on either side of the point where the single alpha bit of 1555 turns on.
const FormatCase kFormatCases[] = {
    {"555 white", ColorFormat::Rgb555, 0xFFFFFFFF, 0x7FFF},
    {"555 red", ColorFormat::Rgb555, 0xFFFF0000, 0x7C00},
    {"555 green", ColorFormat::Rgb555, 0xFF00FF00, 0x03E0},
    {"555 blue", ColorFormat::Rgb555, 0xFF0000FF, 0x001F},
    {"555 grey rounds", ColorFormat::Rgb555, 0xFF808080, 0x4210},
    {"1555 opaque red", ColorFormat::Argb1555, 0x80FF0000, 0xFC00},
    {"1555 clear red", ColorFormat::Argb1555, 0x7FFF0000, 0x7C00},
    {"565 red", ColorFormat::Rgb565, 0xFFFF0000, 0xF800},
    {"565 green", ColorFormat::Rgb565, 0xFF00FF00, 0x07E0},
    {"565 blue", ColorFormat::Rgb565, 0xFF0000FF, 0x001F},
    {"565 grey rounds", ColorFormat::Rgb565, 0xFF808080, 0x8410},
    {"888", ColorFormat::Rgb888, 0xFF123456, 0x123456},
    {"x888", ColorFormat::Xrgb8888, 0x80123456, 0x00123456},
    {"8888", ColorFormat::Argb8888, 0x80123456, 0x80123456},
    {"x bgr", ColorFormat::Xbgr8888, 0xFF123456, 0x00563412},
    {"palette red", ColorFormat::Palette8, 0xFFF01010, 1},
    {"palette grey", ColorFormat::Palette8, 0xFF707878, 5},
    {"palette white", ColorFormat::Palette8, 0xFFF0F0FF, 4},
};

TEST(TargetFormat, DrawnPixelsHoldThePackedColour) {
  for (const FormatCase& c : kFormatCases) {
    Canvas canvas(5, 3, c.format, &TestPalette());
    Renderer r;
    Bind(r, canvas);
    // The right and bottom edges are exclusive: the quad covers x 1..3 and y 1..2. The checks
    // below take two opposite corners inside it and two pixels outside.
    const auto quad = Quad(1, 1, 4, 3, c.color);
    r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(quad));
    EXPECT_EQ(canvas.Raw(1, 1), c.packed) << c.name;
    EXPECT_EQ(canvas.Raw(3, 2), c.packed) << c.name;
    EXPECT_EQ(canvas.Raw(0, 0), 0u) << c.name;
    EXPECT_EQ(canvas.Raw(4, 2), 0u) << c.name;
    EXPECT_TRUE(canvas.PaddingIntact()) << c.name;
    EXPECT_EQ(PackColor(c.format, c.color, &TestPalette()), c.packed) << c.name;
  }
}

// Blending reads the target back: in every format, adding a colour to what
// is there gives the sum (values chosen to be exact in 5 bits).
TEST(TargetFormat, BlendingReadsEachFormatBack) {
  // Palette8 is left out because it needs a colour table; it has its own check after the loop.
  const ColorFormat formats[] = {ColorFormat::Rgb555,   ColorFormat::Argb1555, ColorFormat::Rgb565,
                                 ColorFormat::Rgb888,   ColorFormat::Xrgb8888, ColorFormat::Argb8888,
                                 ColorFormat::Xbgr8888};
  for (const ColorFormat format : formats) {
    Canvas canvas(3, 3, format);
    Renderer r;
    Bind(r, canvas);
    r.ClearColor(0xFF420000 | 0x0000FF);  // red 0x42 (66), blue full
    CountHits(r);
    const auto quad = Quad(0, 0, 3, 3, 0xFF210800);  // red 0x21 (33), green 8
    r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(quad));
    const Argb got = canvas.At(1, 1);
    // In 5 bits, 66 is stored as 8 and 33 amounts to 4; their sum 12 expands to about 98.7. The
    // tolerance of 4 is about half a 5-bit step (255 / 31 = 8.2).
    EXPECT_NEAR(static_cast<int>(RedOf(got)), 99, 4) << static_cast<int>(format);
    EXPECT_NEAR(static_cast<int>(GreenOf(got)), 8, 4) << static_cast<int>(format);
    // Exact, because the quad adds no blue: a full 5-bit field has to read back as 255, not 248.
    EXPECT_EQ(BlueOf(got), 255u) << static_cast<int>(format);
  }
  // A palette target reads its entries back: red + blue finds magenta.
  const Argb entries[] = {0x000000, 0xFF0000, 0x0000FF, 0xFF00FF};
  const NearestColorTable table(entries);
  Canvas canvas(2, 2, ColorFormat::Palette8, &table);
  Renderer r;
  Bind(r, canvas);
  r.ClearColor(0xFFFF0000);
  CountHits(r);
  const auto quad = Quad(0, 0, 2, 2, 0xFF0000FF);
  r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(quad));
  // 0xFF0000 + 0x0000FF = 0xFF00FF, which is entry 3.
  EXPECT_EQ(canvas.Raw(1, 1), 3u);
}

TEST(TargetFormat, ClearFillsTheRectangleWithThePackedColour) {
  for (const FormatCase& c : kFormatCases) {
    Canvas canvas(6, 4, c.format, &TestPalette());
    Renderer r;
    Bind(r, canvas);
    // Left, top, right, bottom, with the last two exclusive. The right edge of 20 lies far beyond
    // the width of 6, so an unclipped fill would run past the row's end.
    const PixelRect rect{1, 1, 20, 3};  // clipped to the target
    r.ClearColor(c.color, &rect);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x)
        EXPECT_EQ(canvas.Raw(x, y), x >= 1 && y >= 1 && y < 3 ? c.packed : 0u) << c.name << " " << x << "," << y;
    EXPECT_TRUE(canvas.PaddingIntact()) << c.name;
  }
}

TEST(TargetFormat, MasksNameTheFormats) {
  struct Case {
    int bits;
    std::uint32_t r, g, b, a;
    ColorFormat expected;
  };
  // Some rows differ in one input only: the alpha mask separates Rgb555 from Argb1555, and the bit
  // count separates Rgb888 from Xrgb8888. Known depths with other layouts, such as 4-4-4-4, must
  // give Unsupported.
  const Case cases[] = {
      {16, 0x7C00, 0x03E0, 0x001F, 0, ColorFormat::Rgb555},
      {16, 0x7C00, 0x03E0, 0x001F, 0x8000, ColorFormat::Argb1555},
      {16, 0xF800, 0x07E0, 0x001F, 0, ColorFormat::Rgb565},
      {24, 0xFF0000, 0xFF00, 0xFF, 0, ColorFormat::Rgb888},
      {32, 0xFF0000, 0xFF00, 0xFF, 0, ColorFormat::Xrgb8888},
      {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, ColorFormat::Argb8888},
      {32, 0xFF, 0xFF00, 0xFF0000, 0, ColorFormat::Xbgr8888},
      {8, 0, 0, 0, 0, ColorFormat::Palette8},
      {16, 0x0F00, 0x00F0, 0x000F, 0xF000, ColorFormat::Unsupported},
      {32, 0xFF000000, 0xFF0000, 0xFF00, 0, ColorFormat::Unsupported},
      {4, 0, 0, 0, 0, ColorFormat::Unsupported},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColorFormatFromMasks(c.bits, c.r, c.g, c.b, c.a), c.expected) << c.bits << " " << std::hex << c.r;
}

TEST(TargetFormat, UnusableTargetsAreRefused) {
  std::vector<std::uint8_t> memory(64);
  Renderer r;
  // Four pixels of 4 bytes need exactly the pitch of 16, and four such rows fill the 64 bytes. The
  // bad targets below each break one requirement.
  ColorTarget target{memory.data(), 16, 4, 4, ColorFormat::Xrgb8888, nullptr};
  EXPECT_TRUE(r.SetColorTarget(target));
  ColorTarget narrowPitch = target;
  narrowPitch.pitch = 12;
  EXPECT_FALSE(r.SetColorTarget(narrowPitch));
  // A pitch of 4 is enough for four one-byte pixels, so the null palette is the only reason to
  // refuse.
  ColorTarget noPalette{memory.data(), 4, 4, 4, ColorFormat::Palette8, nullptr};
  EXPECT_FALSE(r.SetColorTarget(noPalette));
  ColorTarget unsupported = target;
  unsupported.format = ColorFormat::Unsupported;
  EXPECT_FALSE(r.SetColorTarget(unsupported));
  // Nothing bound: drawing does nothing rather than writing anywhere.
  const auto quad = Quad(0, 0, 4, 4);
  r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(quad));
}

TEST(TargetFormat, BottomUpMemoryIsDrawnTopDown) {
  // A negative pitch with `bits` at the last row of memory, as a bottom-up DIB.
  std::vector<std::uint32_t> memory(4 * 3, 0);
  // Row y starts at memory[8 - 4 * y]: the pitch is in bytes, so -16 steps back four pixels. Row 0
  // is at index 8 and row 2 at index 0.
  ColorTarget target{memory.data() + 8, -16, 4, 3, ColorFormat::Xrgb8888, nullptr};
  Renderer r;
  ASSERT_TRUE(r.SetColorTarget(target));
  // This test does not go through Bind, so it turns lighting off itself to get the vertex colour
  // unchanged.
  r.States().lighting = false;
  const auto quad = Quad(0, 0, 4, 1, 0xFF112233);  // the top row only
  r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(quad));
  EXPECT_EQ(memory[8], 0x112233u);
  EXPECT_EQ(memory[0], 0u);
}

// With dithering a colour between two 5-bit steps comes out as a mix of
// both whose average is the colour; without it, as the nearest step.
TEST(TargetFormat, OrderedDitherAveragesToTheTrueColour) {
  const std::uint32_t grey = 100;  // 100 * 31 / 255 = 12.16 in 5 bits
  for (const ColorFormat format : {ColorFormat::Rgb555, ColorFormat::Rgb565}) {
    for (const bool dither : {false, true}) {
      Canvas canvas(8, 8, format);
      Renderer r;
      Bind(r, canvas);
      r.States().dither = dither;
      const auto quad = Quad(0, 0, 8, 8, MakeArgb(255, grey, grey, grey));
      r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(quad));
      const int blueShift = 0;
      double sum = 0;
      // Both start outside the 5-bit range 0..31, so the first pixel replaces them.
      int lowest = 99, highest = -1;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          // Blue is the lowest 5 bits in both formats, so one mask serves 555 and 565.
          const int blue = static_cast<int>((canvas.Raw(x, y) >> blueShift) & 31);
          sum += blue;
          lowest = std::min(lowest, blue);
          highest = std::max(highest, blue);
        }
      const double exact = grey * 31.0 / 255.0;
      if (dither) {
        // The exact value 12.157 corresponds to about 10 of the 64 pixels at 13 and the others at
        // 12. The tolerance accepts 7 to 14 such pixels.
        EXPECT_NEAR(sum / 64, exact, 1.0 / 16) << static_cast<int>(format);
        EXPECT_EQ(lowest, 12);
        EXPECT_EQ(highest, 13);
      } else {
        EXPECT_EQ(lowest, 12);
        EXPECT_EQ(highest, 12);
      }
    }
  }
}

TEST(TargetFormat, PaletteTargetsDitherThroughTheNearestColour) {
  // A black-and-white palette: mid grey dithers into a mix of both.
  const Argb entries[] = {0x000000, 0xFFFFFF};
  const NearestColorTable table(entries);
  Canvas canvas(4, 4, ColorFormat::Palette8, &table);
  Renderer r;
  Bind(r, canvas);
  r.States().dither = true;
  const auto quad = Quad(0, 0, 4, 4, 0xFF808080);
  r.Draw(PrimitiveType::TriangleList, std::span<const ScreenVertex>(quad));
  int white = 0;
  // Black is index 0 and white index 1, so the sum of the raw values is the number of white
  // pixels.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) white += static_cast<int>(canvas.Raw(x, y));
  EXPECT_GT(white, 0);
  // Fewer than all 16 pixels, so at least one stayed black.
  EXPECT_LT(white, 16);
}

}  // namespace
}  // namespace raster::testing
