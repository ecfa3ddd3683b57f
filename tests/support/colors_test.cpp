/*
 * Pins down how a TColor, which keeps red in its low byte and blue in its third, becomes the
 * colour forms Direct3D works with: a packed value with alpha on top, a vector of unit floats, and
 * a colour value. A further set of cases packs such a value into a pixel through the channel masks
 * of a DDPIXELFORMAT. The packed conversion looks system colours up, with the button face as an
 * exception, while the vector one reads their low bytes as they stand. The last test feeds one
 * conversion into the other, which works because the packing ignores the alpha byte.
 */
#include <support/service3d.h>

#include <win32/sys_color.h>

#include <gtest/gtest.h>

namespace {

// In 0x00123456 red is 0x56, green 0x34 and blue 0x12, so with alpha 0 the result is 0x00563412.
// The outer channels trade places and green stays.
TEST(TColor2RGBA, MovesRedAboveBlueAndAddsAlpha) {
  EXPECT_EQ(TColor2RGBA(clRed, 128), 0x80FF0000u);
  EXPECT_EQ(TColor2RGBA(clBlue, 255), 0xFF0000FFu);
  EXPECT_EQ(TColor2RGBA(0x00123456, 0), 0x00563412u);
  EXPECT_EQ(TColor2RGBA(clWhite, 0x7F), 0x7FFFFFFFu);
}

// A special case ahead of the system lookup: the button face gives opaque black, whatever colour
// the desktop has for it.
TEST(TColor2RGBA, ButtonFaceStandsForBlack) { EXPECT_EQ(TColor2RGBA(clBtnFace, 255), 0xFF000000u); }

TEST(TColor2RGBA, LooksUpOtherSystemColours) {
  // The button face is left out of this list because it does not follow the lookup.
  for (int index : {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, COLOR_INFOBK}) {
    const DWORD c = GetSysColor(index);
    // Built from the live system colour, so the test holds under whatever colours the desktop
    // uses.
    const D3DCOLOR expected = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    EXPECT_EQ(TColor2RGBA(clSystemColor | static_cast<TColor>(index), 255), expected) << "index " << index;
  }
}

struct VectorCase {
  TColor color;
  D3DVECTOR expected;
};
class TColor2D3DVECTORTest : public ::testing::TestWithParam<VectorCase> {};

// For 0x00336699 the low byte 0x99 is red, so x is 153 / 255 = 0.6.
TEST_P(TColor2D3DVECTORTest, ScalesChannelsToUnits) {
  const D3DVECTOR v = TColor2D3DVECTOR(GetParam().color);
  EXPECT_FLOAT_EQ(v.x, GetParam().expected.x);
  EXPECT_FLOAT_EQ(v.y, GetParam().expected.y);
  EXPECT_FLOAT_EQ(v.z, GetParam().expected.z);
}

INSTANTIATE_TEST_SUITE_P(Colours, TColor2D3DVECTORTest,
                         ::testing::Values(VectorCase{clBlue, {0, 0, 1}}, VectorCase{clRed, {1, 0, 0}},
                                           VectorCase{clLime, {0, 1, 0}}, VectorCase{clWhite, {1, 1, 1}},
                                           VectorCase{clBlack, {0, 0, 0}},
                                           VectorCase{0x00336699, {0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f}},
                                           // System colours are read by their low bytes, not looked up.
                                           VectorCase{clBtnFace, {15 / 255.0f, 0, 0}}));

// Compares exactly, not within a few rounding steps: a full channel must not end just below or
// above one.
TEST(TColor2D3DVECTOR, FullChannelIsExactlyOne) {
  EXPECT_EQ(TColor2D3DVECTOR(clWhite).x, 1.0f);
  EXPECT_EQ(TColor2D3DVECTOR(clWhite).z, 1.0f);
}

TEST(TColor2COLORVALUE, IsTheVectorWithAlphaZero) {
  const D3DCOLORVALUE value = TColor2COLORVALUE(0x00FF8000);
  EXPECT_FLOAT_EQ(value.r, 0.0f);
  EXPECT_FLOAT_EQ(value.g, 128 / 255.0f);
  EXPECT_FLOAT_EQ(value.b, 1.0f);
  EXPECT_EQ(value.a, 0.0f);
}

// Fields not set here stay zero from the braces, so no format claims an alpha mask.
DDPIXELFORMAT Format(DWORD bits, DWORD red, DWORD green, DWORD blue) {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof pf;
  pf.dwFlags = DDPF_RGB;
  pf.dwRGBBitCount = bits;
  pf.dwRBitMask = red;
  pf.dwGBitMask = green;
  pf.dwBBitMask = blue;
  return pf;
}

struct PackCase {
  const char* name;
  DDPIXELFORMAT format;
  DWORD rgb;
  DWORD packed;
};
class RGB2BitMaskTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(RGB2BitMaskTest, Packs) { EXPECT_EQ(RGB2BitMask(GetParam().format, GetParam().rgb), GetParam().packed); }

// Green has six bits here and five in k555. For 0xFF8040, k565 gives 31 << 11, 32 << 5 and 8,
// together 0xFC08; k555 gives 31 << 10, 16 << 5 and 8, together 0x7E08.
const DDPIXELFORMAT k565 = Format(16, 0xF800, 0x07E0, 0x001F);
const DDPIXELFORMAT k555 = Format(16, 0x7C00, 0x03E0, 0x001F);
const DDPIXELFORMAT k888 = Format(32, 0xFF0000, 0x00FF00, 0x0000FF);
const DDPIXELFORMAT kBgr = Format(32, 0x0000FF, 0x00FF00, 0xFF0000);

INSTANTIATE_TEST_SUITE_P(Formats, RGB2BitMaskTest,
                         ::testing::Values(PackCase{"White565", k565, 0xFFFFFF, 0xFFFF},
                                           PackCase{"White555", k555, 0xFFFFFF, 0x7FFF},
                                           PackCase{"Mixed565", k565, 0xFF8040, 0xFC08},
                                           PackCase{"Mixed555", k555, 0xFF8040, 0x7E08},
                                           // Bits below a channel's width are dropped.
                                           PackCase{"LowBits555", k555, 0x070707, 0x0000},
                                           PackCase{"Green565", k565, 0x00FF00, 0x07E0},
                                           PackCase{"Identity888", k888, 0x123456, 0x123456},
                                           PackCase{"Swapped888", kBgr, 0x123456, 0x563412},
                                           // Alpha never reaches the pixel.
                                           PackCase{"AlphaDropped", k888, 0xFF102030, 0x102030},
                                           PackCase{"NoMasks", Format(8, 0, 0, 0), 0xFFFFFF, 0}),
                         [](const auto& info) { return info.param.name; });

TEST(RGB2BitMask, TakesTheResultOfTColor2RGBA) {
  EXPECT_EQ(RGB2BitMask(k565, TColor2RGBA(clRed, 0)), 0xF800u);
  EXPECT_EQ(RGB2BitMask(k555, TColor2RGBA(clBlue, 255)), 0x001Fu);
}

}  // namespace
