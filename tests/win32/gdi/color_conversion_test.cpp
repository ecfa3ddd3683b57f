// Colour conversion between DCs of every depth, and the monochrome rules.
#include <gtest/gtest.h>

#include <win32/gdi_device.h>

#include <string>

#include "gdi_test_support.h"

namespace {

using gdi_test::Canvas;
using gdi_test::MonoCanvas;

// One row of the parameter table. All-zero masks make Describe use BI_RGB, which at 16 bits means
// 5-5-5; non-zero masks switch it to BI_BITFIELDS, which is how 5-6-5 is asked for.
struct Depth {
  const char* name;
  int bits;
  DWORD red, green, blue;
};

// Order matters here: ColourPair skips the 1-bit entry with kDepths + 1, and the 16-bit round trip
// takes the two 16-bit formats as kDepths[3] and kDepths[4]. A new row has to keep those positions
// or change both places.
const Depth kDepths[] = {
    {"1", 1, 0, 0, 0},
    {"4", 4, 0, 0, 0},
    {"8", 8, 0, 0, 0},
    {"555", 16, 0, 0, 0},
    {"565", 16, 0xF800, 0x07E0, 0x001F},
    {"24", 24, 0, 0, 0},
    {"32", 32, 0, 0, 0},
};

void PrintTo(const Depth& d, std::ostream* os) { *os << d.name; }

// Colours every format holds exactly: black and white, and for the indexed
// ones whatever their table holds.
const COLORREF kExact[] = {RGB(0, 0, 0), RGB(255, 255, 255)};

// Direct formats get an empty table. The 4-bit and 8-bit tables are padded to their full 16 or 256
// entries with a filler colour; resize only appends, so black, white, red and blue keep indices 0
// to 3.
std::vector<COLORREF> TableFor(int bits) {
  if (bits == 1) return {RGB(0, 0, 0), RGB(255, 255, 255)};
  if (bits > 8) return {};
  std::vector<COLORREF> table = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 255)};
  table.resize(std::size_t{1} << bits, RGB(10, 20, 30));
  return table;
}

// The default 3 by 2 size matches the area that the pair tests blit.
std::unique_ptr<Canvas> Make(const Depth& d, int w = 3, int h = 2) {
  return std::make_unique<Canvas>(w, h, d.bits, d.red, d.green, d.blue, TableFor(d.bits));
}

// The tuple is (source format, target format), so each ordered pair runs and A to B is tested
// apart from B to A.
class EveryPair : public ::testing::TestWithParam<std::tuple<Depth, Depth>> {};

TEST_P(EveryPair, BlackAndWhiteSurviveAnyConversion) {
  const auto& [from, to] = GetParam();
  auto src = Make(from);
  auto dst = Make(to);
  SetPixel(src->dc, 0, 0, kExact[0]);
  SetPixel(src->dc, 1, 0, kExact[1]);
  // A pixel in the last column of the second row catches mistakes in stride or row order that the
  // first row alone would not show.
  SetPixel(src->dc, 2, 1, kExact[1]);
  ASSERT_TRUE(BitBlt(dst->dc, 0, 0, 3, 2, src->dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(dst->dc, 0, 0), kExact[0]);
  EXPECT_EQ(GetPixel(dst->dc, 1, 0), kExact[1]);
  EXPECT_EQ(GetPixel(dst->dc, 2, 1), kExact[1]);
}

class ColourPair : public EveryPair {};

TEST_P(ColourPair, ColoursComeBackWhenTheTargetHoldsThem) {
  const auto& [from, to] = GetParam();
  // Red and blue are in every indexed table here and exact in every direct
  // format.
  auto src = Make(from);
  auto dst = Make(to);
  // SetPixel already converts to the source format, so a colour missing from the source table
  // would be lost here, before the blit.
  SetPixel(src->dc, 0, 0, RGB(255, 0, 0));
  SetPixel(src->dc, 1, 0, RGB(0, 0, 255));
  ASSERT_TRUE(BitBlt(dst->dc, 0, 0, 3, 2, src->dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(dst->dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dst->dc, 1, 0), RGB(0, 0, 255));
}

// Test names must be unique and may hold only letters, digits and underscores, so the two format
// names are joined into something like from4to565.
std::string PairName(const ::testing::TestParamInfo<EveryPair::ParamType>& info) {
  return std::string("from") + std::get<0>(info.param).name + "to" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Depths, EveryPair,
                         ::testing::Combine(::testing::ValuesIn(kDepths), ::testing::ValuesIn(kDepths)),
                         PairName);
// Every depth but 1 bit, which holds black and white only.
INSTANTIATE_TEST_SUITE_P(Depths, ColourPair,
                         ::testing::Combine(::testing::ValuesIn(kDepths + 1, std::end(kDepths)),
                                            ::testing::ValuesIn(kDepths + 1, std::end(kDepths))),
                         PairName);

TEST(DirectFormats, SixteenBitValuesAreExact) {
  Canvas c555(1, 1, 16), c565(1, 1, 16, 0xF800, 0x07E0, 0x001F);
  // The canvases are one pixel in size, so the first 16-bit word of the DIB memory is the whole
  // image.
  auto word = [](const Canvas& c) { return *static_cast<const std::uint16_t*>(c.bits); };
  SetPixel(c555.dc, 0, 0, RGB(0xFF, 0x80, 0x08));
  // Each channel keeps its top five bits: 0xFF >> 3 is 0x1F, 0x80 >> 3 is 0x10 and 0x08 >> 3 is
  // 0x01.
  EXPECT_EQ(word(c555), (0x1F << 10) | (0x10 << 5) | 0x01);
  SetPixel(c565.dc, 0, 0, RGB(0xFF, 0x80, 0x08));
  // Green has six bits in this format, so 0x80 >> 2 gives 0x20, and red moves up to bit 11.
  EXPECT_EQ(word(c565), (0x1F << 11) | (0x20 << 5) | 0x01);
  // Reading widens by repeating the bits: 5-bit 0x10 is 0x84, 6-bit 0x20 is 0x82.
  EXPECT_EQ(GetPixel(c555.dc, 0, 0), RGB(0xFF, 0x84, 0x08));
  EXPECT_EQ(GetPixel(c565.dc, 0, 0), RGB(0xFF, 0x82, 0x08));
}

TEST(DirectFormats, SixteenBitRoundTripsThroughThirtyTwoBitsLosslessly) {
  for (const Depth& d : {kDepths[3], kDepths[4]}) {
    Canvas src(64, 1, 16, d.red, d.green, d.blue), wide(64, 1, 32), back(64, 1, 16, d.red, d.green, d.blue);
    auto* words = static_cast<std::uint16_t*>(src.bits);
    // The unused top bit carries no colour and could not come back from 32 bits, so it is kept out
    // of the input; otherwise the byte comparison below would fail on it.
    const unsigned colourBits = d.red == 0 ? 0x7FFF : 0xFFFF;  // 5-5-5 leaves the top bit
    // The step of 1021 changes several channels at once, giving 0x0007, 0x0404, 0x0801 and so on,
    // so the 64 words cover many different channel values.
    for (int i = 0; i < 64; ++i) words[i] = static_cast<std::uint16_t>((i * 1021 + 7) & colourBits);
    BitBlt(wide.dc, 0, 0, 64, 1, src.dc, 0, 0, SRCCOPY);
    BitBlt(back.dc, 0, 0, 64, 1, wide.dc, 0, 0, SRCCOPY);
    // 64 pixels of 2 bytes make 128 bytes, already a multiple of 4, so no row padding enters the
    // comparison.
    EXPECT_EQ(std::memcmp(src.bits, back.bits, 128), 0) << d.name;
  }
}

TEST(DirectFormats, TwentyFourAndThirtyTwoBitsRoundTrip) {
  Canvas c24(5, 1, 24), c32(5, 1, 32), again(5, 1, 24);
  auto* bytes = static_cast<std::uint8_t*>(c24.bits);
  // The values run from 3 to 241 without wrapping, so all 15 bytes differ and a swapped channel or
  // shifted pixel cannot go unnoticed.
  for (int i = 0; i < 15; ++i) bytes[i] = static_cast<std::uint8_t>(i * 17 + 3);
  BitBlt(c32.dc, 0, 0, 5, 1, c24.dc, 0, 0, SRCCOPY);
  // Pixel 1 starts at byte 3 and is stored blue, green, red. With 54, 71 and 88 there the expected
  // word is 0x00583647, which also requires the top byte to be zero.
  EXPECT_EQ(static_cast<const std::uint32_t*>(c32.bits)[1],
            static_cast<std::uint32_t>((bytes[5] << 16) | (bytes[4] << 8) | bytes[3]));
  BitBlt(again.dc, 0, 0, 5, 1, c32.dc, 0, 0, SRCCOPY);
  // Only the 15 pixel bytes are compared; the row is padded to 16 and the last byte is not part of
  // the image.
  EXPECT_EQ(std::memcmp(c24.bits, again.bits, 15), 0);
}

TEST(IndexedFormats, ConversionPicksTheNearestTableEntry) {
  Canvas src(2, 1, 32), dst(2, 1, 8, 0, 0, 0, {RGB(0, 0, 0), RGB(250, 10, 10), RGB(10, 10, 250)});
  // No table entry matches exactly. By squared distance this colour is 2500 + 900 + 400 = 3800
  // from entry 1 but 42500 from black, so index 1 is the clear choice.
  SetPixel(src.dc, 0, 0, RGB(200, 40, 30));
  SetPixel(src.dc, 1, 0, RGB(20, 30, 180));
  BitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, SRCCOPY);
  const auto* index = static_cast<const std::uint8_t*>(dst.bits);
  EXPECT_EQ(index[0], 1);
  EXPECT_EQ(index[1], 2);
}

TEST(IndexedFormats, DifferentTablesMapThroughColours) {
  // Green is index 1 in the source table and index 2 in the target table. Copying the raw index
  // would turn the pixel black, so the result shows that the colour was looked up.
  Canvas src(1, 1, 8, 0, 0, 0, {RGB(0, 0, 0), RGB(0, 255, 0)});
  Canvas dst(1, 1, 4, 0, 0, 0, {RGB(255, 0, 0), RGB(0, 0, 0), RGB(0, 255, 0)});
  static_cast<std::uint8_t*>(src.bits)[0] = 1;
  BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, SRCCOPY);
  // Two pixels share a byte at 4 bits, the left one in the high half.
  EXPECT_EQ(static_cast<const std::uint8_t*>(dst.bits)[0] >> 4, 2);
}

TEST(MonochromeRules, MonoSourceTakesTheTargetsTextAndBackgroundColours) {
  MonoCanvas mono(2, 1);
  SetPixel(mono.dc, 0, 0, RGB(0, 0, 0));        // bit 0
  SetPixel(mono.dc, 1, 0, RGB(255, 255, 255));  // bit 1
  Canvas colour(2, 1, 32);
  // Neither colour is black or white, so a blit that merely copied the mono pixels as colours
  // would fail both checks.
  SetTextColor(colour.dc, RGB(10, 20, 30));
  SetBkColor(colour.dc, RGB(200, 100, 50));
  BitBlt(colour.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(colour.dc, 0, 0), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(colour.dc, 1, 0), RGB(200, 100, 50));
}

TEST(MonochromeRules, ColourToMonoUsesTheSourcesBackgroundColour) {
  Canvas colour(3, 1, 24);
  SetPixel(colour.dc, 0, 0, RGB(1, 2, 3));
  SetPixel(colour.dc, 1, 0, RGB(255, 255, 255));
  SetPixel(colour.dc, 2, 0, RGB(0, 0, 0));
  // The background colour is set on the source DC, not on the mono target. Pixels equal to it
  // become 1 and all others 0, however bright they are.
  SetBkColor(colour.dc, RGB(1, 2, 3));
  MonoCanvas mono(3, 1);
  BitBlt(mono.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono.dc, 0, 0), RGB(255, 255, 255));  // the background colour: 1
  EXPECT_EQ(GetPixel(mono.dc, 1, 0), RGB(0, 0, 0));        // even white: 0
  EXPECT_EQ(GetPixel(mono.dc, 2, 0), RGB(0, 0, 0));
}

TEST(MonochromeRules, MonoToMonoCopiesBits) {
  MonoCanvas a(9, 1), b(9, 1);
  // Nine pixels need a second byte, so x = 8 checks that the copy goes on past the first eight
  // bits.
  for (int x = 0; x < 9; ++x) SetPixel(a.dc, x, 0, x % 3 ? RGB(255, 255, 255) : RGB(0, 0, 0));
  SetTextColor(b.dc, RGB(255, 0, 0));  // not used between two monochrome bitmaps
  BitBlt(b.dc, 0, 0, 9, 1, a.dc, 0, 0, SRCCOPY);
  for (int x = 0; x < 9; ++x) EXPECT_EQ(GetPixel(b.dc, x, 0), GetPixel(a.dc, x, 0)) << x;
}

TEST(MonochromeRules, OneBitDibSectionUsesItsColourTable) {
  // This is a 1-bit DIB section with its own red and blue table, unlike the device-dependent
  // bitmap in MonoCanvas.
  Canvas dib(2, 1, 1, 0, 0, 0, {RGB(255, 0, 0), RGB(0, 0, 255)});
  static_cast<std::uint8_t*>(dib.bits)[0] = 0x40;  // pixel 0 -> index 0, pixel 1 -> index 1
  Canvas colour(2, 1, 32);
  // If the text colour were applied as for a mono bitmap, pixel 0 would come out as RGB(1, 1, 1)
  // instead of red.
  SetTextColor(colour.dc, RGB(1, 1, 1));
  BitBlt(colour.dc, 0, 0, 2, 1, dib.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(colour.dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(colour.dc, 1, 0), RGB(0, 0, 255));
}

TEST(ColourHelpers, ContractConvertsLikeTheBlits) {
  auto buffer = win32::PixelBuffer::Create(1, 1, win32::PixelFormat::Rgb565());
  EXPECT_EQ(win32::ColorToPixel(RGB(255, 255, 255), *buffer), 0xFFFFu);
  EXPECT_EQ(win32::PixelToColor(0xF800, *buffer), RGB(255, 0, 0));
  auto indexed = win32::PixelBuffer::Create(1, 1, win32::PixelFormat::Indexed(8));
  // RGBQUAD lists blue, green, red, reserved, so this entry is pure red.
  indexed->colorTable[7] = RGBQUAD{0, 0, 255, 0};
  EXPECT_EQ(win32::ColorToPixel(RGB(250, 0, 0), *indexed), 7u);
  // PALETTEINDEX names an entry directly, so 9 comes back without any colour matching.
  EXPECT_EQ(win32::ColorToPixel(PALETTEINDEX(9), *indexed), 9u);
  // Without a buffer: a surface's format.
  EXPECT_EQ(win32::ColorToPixel(RGB(0, 255, 0), win32::PixelFormat::Rgb555(), {}), 0x03E0u);
  EXPECT_EQ(win32::PixelToColor(0x001F, win32::PixelFormat{16, 0xF800, 0x07E0, 0x001F}, {}), RGB(0, 0, 255));
  // The second quad reads as blue 3, green 2, red 1, hence RGB(1, 2, 3).
  EXPECT_EQ(win32::PixelToColor(1, win32::PixelFormat::Indexed(8), {RGBQUAD{}, RGBQUAD{3, 2, 1, 0}}), RGB(1, 2, 3));
}

}  // namespace
