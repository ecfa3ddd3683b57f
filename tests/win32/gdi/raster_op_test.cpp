// Raster ops: every standard op against every combination of pattern,
// source and destination bits, and the same ops through BitBlt on real
// pixels.
#include <gtest/gtest.h>

#include "../../../platform/win32/gdi/raster_op.h"
#include "gdi_test_support.h"

namespace {

using gdi_test::Canvas;

// Ties a raster op to an independent formula for its result, used both by the table test and by
// the test that blits real pixels.
struct NamedRop {
  const char* name;
  DWORD rop;
  // The op written out as the documentation states it.
  std::uint32_t (*expected)(std::uint32_t p, std::uint32_t s, std::uint32_t d);
};

// The lambdas capture nothing, so they convert to plain function pointers. An op added here is
// covered by both tests that loop over the list.
const NamedRop kStandardRops[] = {
    {"SRCCOPY", SRCCOPY, [](std::uint32_t, std::uint32_t s, std::uint32_t) { return s; }},
    {"SRCPAINT", SRCPAINT, [](std::uint32_t, std::uint32_t s, std::uint32_t d) { return s | d; }},
    {"SRCAND", SRCAND, [](std::uint32_t, std::uint32_t s, std::uint32_t d) { return s & d; }},
    {"SRCINVERT", SRCINVERT, [](std::uint32_t, std::uint32_t s, std::uint32_t d) { return s ^ d; }},
    {"SRCERASE", SRCERASE, [](std::uint32_t, std::uint32_t s, std::uint32_t d) { return s & ~d; }},
    {"NOTSRCCOPY", NOTSRCCOPY, [](std::uint32_t, std::uint32_t s, std::uint32_t) { return ~s; }},
    {"NOTSRCERASE", NOTSRCERASE, [](std::uint32_t, std::uint32_t s, std::uint32_t d) { return ~(s | d); }},
    {"MERGECOPY", MERGECOPY, [](std::uint32_t p, std::uint32_t s, std::uint32_t) { return p & s; }},
    {"MERGEPAINT", MERGEPAINT, [](std::uint32_t, std::uint32_t s, std::uint32_t d) { return ~s | d; }},
    {"PATCOPY", PATCOPY, [](std::uint32_t p, std::uint32_t, std::uint32_t) { return p; }},
    {"PATPAINT", PATPAINT, [](std::uint32_t p, std::uint32_t s, std::uint32_t d) { return p | ~s | d; }},
    {"PATINVERT", PATINVERT, [](std::uint32_t p, std::uint32_t, std::uint32_t d) { return p ^ d; }},
    {"DSTINVERT", DSTINVERT, [](std::uint32_t, std::uint32_t, std::uint32_t d) { return ~d; }},
    {"BLACKNESS", BLACKNESS, [](std::uint32_t, std::uint32_t, std::uint32_t) { return 0u; }},
    {"WHITENESS", WHITENESS, [](std::uint32_t, std::uint32_t, std::uint32_t) { return ~0u; }},
};

TEST(RasterOpTable, StandardOpsEvaluateAsDocumented) {
  // All zeros and all ones give the eight possible combinations of three bits. The mixed values
  // show that each bit is worked out on its own.
  const std::uint32_t values[] = {0x00000000, 0xFFFFFFFF, 0x00F0F0F0, 0x00123456, 0x00A5C3E1};
  for (const NamedRop& rop : kStandardRops) {
    // The code is a truth table: bit 4p + 2s + d holds the result for those three input bits.
    // SRCCOPY is 0xCC, with bits 2, 3, 6 and 7 set, just where s is 1.
    const std::uint8_t code = win32::DescribeRop(rop.rop).code;
    for (std::uint32_t p : values)
      for (std::uint32_t s : values)
        for (std::uint32_t d : values)
          EXPECT_EQ(win32::EvaluateRop(code, p, s, d), rop.expected(p, s, d))
              << rop.name << " p=" << std::hex << p << " s=" << s << " d=" << d;
  }
}

// An operand counts as used if changing it can change the result. BLACKNESS is constant and uses
// none, while MERGECOPY needs both pattern and source.
TEST(RasterOpTable, KnowsWhichOperandsAnOpReads) {
  const auto srccopy = win32::DescribeRop(SRCCOPY);
  EXPECT_TRUE(srccopy.usesSource);
  EXPECT_FALSE(srccopy.usesDest);
  EXPECT_FALSE(srccopy.usesPattern);
  const auto patinvert = win32::DescribeRop(PATINVERT);
  EXPECT_FALSE(patinvert.usesSource);
  EXPECT_TRUE(patinvert.usesDest);
  EXPECT_TRUE(patinvert.usesPattern);
  const auto blackness = win32::DescribeRop(BLACKNESS);
  EXPECT_FALSE(blackness.usesSource || blackness.usesDest || blackness.usesPattern);
  EXPECT_TRUE(win32::DescribeRop(MERGECOPY).usesPattern);
  EXPECT_TRUE(win32::DescribeRop(MERGECOPY).usesSource);
}

TEST(RasterOpTable, MixModesMapToTernaryCodes) {
  EXPECT_EQ(win32::Rop3FromRop2(R2_COPYPEN), 0xF0);  // the pen is the pattern
  EXPECT_EQ(win32::Rop3FromRop2(R2_BLACK), 0x00);
  EXPECT_EQ(win32::Rop3FromRop2(R2_WHITE), 0xFF);
  EXPECT_EQ(win32::Rop3FromRop2(R2_NOT), 0x55);
  // With the pen in the pattern's place, P is 0xF0 and D is 0xAA in the truth table, so P ^ D is
  // 0x5A.
  EXPECT_EQ(win32::Rop3FromRop2(R2_XORPEN), 0x5A);
  EXPECT_EQ(win32::Rop3FromRop2(R2_NOP), 0xAA);
}

// The ops on 32-bit pixels through BitBlt: each result pixel is the op of
// the brush, source and destination colours, with the unused top byte left 0.
TEST(RasterOpBlit, EachOpCombinesBrushSourceAndDestination) {
  // Source i fills column i and destination j fills row j, so one 4 x 4 blit covers all 16 pairs.
  const COLORREF dests[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0x12, 0x34, 0x56), RGB(0xF0, 0x0F, 0xAA)};
  const COLORREF sources[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0x65, 0x43, 0x21), RGB(0x0F, 0xF0, 0x55)};
  const COLORREF brush = RGB(0xC3, 0x3C, 0x99);
  // Puts red in the high byte, as a 32-bit pixel has it: RGB(0x12, 0x34, 0x56) becomes 0x123456.
  auto rgb = [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
  for (const NamedRop& rop : kStandardRops) {
    // New canvases for each op, so that no result becomes the next op's input.
    Canvas src(4, 4, 32), dst(4, 4, 32);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        SetPixel(src.dc, i, j, sources[i]);
        SetPixel(dst.dc, i, j, dests[j]);
      }
    HBRUSH b = CreateSolidBrush(brush);
    HGDIOBJ old = SelectObject(dst.dc, b);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, rop.rop)) << rop.name;
    // The brush must leave the DC before it is deleted.
    SelectObject(dst.dc, old);
    DeleteObject(b);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        // Ops with a NOT also set the top byte in the formula. The blit leaves it 0, so it is
        // masked off here.
        const std::uint32_t want = rop.expected(rgb(brush), rgb(sources[i]), rgb(dests[j])) & 0xFFFFFF;
        // The DIB is stored bottom row first, so row j of the DC is at row 3 - j in memory: the
        // top row starts at pixel 12.
        const std::uint32_t got = static_cast<const std::uint32_t*>(dst.bits)[(3 - j) * 4 + i];
        EXPECT_EQ(got, want) << rop.name << " at " << i << "," << j;
      }
  }
}

TEST(RasterOpBlit, IndexedTargetsCombineIndices) {
  // On an 8-bit DIB the ops work on palette indices, as on a palette device.
  Canvas src(2, 1, 8), dst(2, 1, 8);
  auto* s = static_cast<std::uint8_t*>(src.bits);
  auto* d = static_cast<std::uint8_t*>(dst.bits);
  s[0] = 0x0F;
  s[1] = 0xF0;
  d[0] = 0x3C;
  d[1] = 0x3C;
  // The indices themselves are XORed: 0x0F ^ 0x3C = 0x33 and 0xF0 ^ 0x3C = 0xCC, whatever colours
  // the table gives them.
  ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, SRCINVERT));
  EXPECT_EQ(d[0], 0x0F ^ 0x3C);
  EXPECT_EQ(d[1], 0xF0 ^ 0x3C);
  ASSERT_TRUE(PatBlt(dst.dc, 0, 0, 2, 1, WHITENESS));
  EXPECT_EQ(d[0], 0xFF);
  // The width is 1, so just the first pixel is inverted, from 0xFF to 0x00.
  ASSERT_TRUE(PatBlt(dst.dc, 0, 0, 1, 1, DSTINVERT));
  EXPECT_EQ(d[0], 0x00);
}

// Inverting or whitening a pixel would set its unused bits as well, and code that compares raw
// pixels would then see a difference where the colours are equal.
TEST(RasterOpBlit, ComputedPixelsLeaveTheBitsOutsideTheColourMasksClear) {
  Canvas c555(1, 1, 16), c32(1, 1, 32);
  PatBlt(c555.dc, 0, 0, 1, 1, DSTINVERT);
  // A 5-5-5 pixel uses 15 bits, so inverting 0 gives 0x7FFF and not 0xFFFF.
  EXPECT_EQ(*static_cast<const std::uint16_t*>(c555.bits), 0x7FFF);
  PatBlt(c32.dc, 0, 0, 1, 1, WHITENESS);
  EXPECT_EQ(*static_cast<const std::uint32_t*>(c32.bits), 0x00FFFFFFu);
  Canvas src(1, 1, 32);
  *static_cast<std::uint32_t*>(src.bits) = 0xFF000000u;  // an alpha byte and black
  // A plain OR with 0xFF000000 would give 0xFFFFFFFF, so the top byte coming from the source has
  // to be dropped too.
  BitBlt(c32.dc, 0, 0, 1, 1, src.dc, 0, 0, SRCPAINT);
  EXPECT_EQ(*static_cast<const std::uint32_t*>(c32.bits), 0x00FFFFFFu);
}

TEST(RasterOpBlit, AnaglyphFilterKeepsOnlyTheTintChannels) {
  // The stereo anaglyph: fill with a tint, SRCAND the eye image, SRCPAINT the
  // other eye's filtered image.
  Canvas left(1, 1, 32), right(1, 1, 32), frame(1, 1, 32);
  SetPixel(left.dc, 0, 0, RGB(200, 100, 50));
  SetPixel(right.dc, 0, 0, RGB(10, 220, 240));
  frame.Fill(RGB(255, 0, 0));  // red for the left eye
  // Red ANDed with (200, 100, 50) leaves (200, 0, 0).
  BitBlt(frame.dc, 0, 0, 1, 1, left.dc, 0, 0, SRCAND);
  Canvas tint(1, 1, 32);
  tint.Fill(RGB(0, 255, 255));  // aqua for the right eye
  // The second image is filtered on a canvas of its own, giving (0, 220, 240). ANDing it into the
  // frame would destroy the first eye's red.
  BitBlt(tint.dc, 0, 0, 1, 1, right.dc, 0, 0, SRCAND);
  // The two results share no channel, so OR puts them side by side without mixing them.
  BitBlt(frame.dc, 0, 0, 1, 1, tint.dc, 0, 0, SRCPAINT);
  EXPECT_EQ(GetPixel(frame.dc, 0, 0), RGB(200, 220, 240));
}

TEST(RasterOpBlit, NullBrushPaintsNothing) {
  Canvas dst(2, 2, 32);
  dst.Fill(RGB(1, 2, 3));
  HGDIOBJ old = SelectObject(dst.dc, GetStockObject(NULL_BRUSH));
  // A null brush means there is nothing to paint, which counts as success and leaves the pixels
  // alone.
  EXPECT_TRUE(PatBlt(dst.dc, 0, 0, 2, 2, PATCOPY));
  EXPECT_EQ(GetPixel(dst.dc, 1, 1), RGB(1, 2, 3));
  SelectObject(dst.dc, old);
}

TEST(RasterOpBlit, SourceOpsNeedASource) {
  Canvas dst(2, 2, 32);
  // A null source DC fails if the op reads the source. PatBlt has no source at all, so it refuses
  // SRCCOPY, while BLACKNESS reads none and works with null.
  EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
  EXPECT_FALSE(PatBlt(dst.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 2, 2, nullptr, 0, 0, BLACKNESS));
}

}  // namespace
