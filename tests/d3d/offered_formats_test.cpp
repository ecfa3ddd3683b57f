// The settings that choose which z-buffer and texture formats each device
// offers, and the format choices the system makes from them.
#include <d3d/offered_formats.h>
#include <ddraw/ddraw_flags.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace d3d_test {
namespace {

// Feeds setting texts to the two parsers and compares the format lists they produce for the hal
// and rgb devices, mostly by bit depth and in order. A list without a device prefix goes to both
// devices, and a device the text does not name keeps what it had. Text that cannot be read makes
// the parser return false and leave the lists as they were. The last test replaces the shared
// current formats and then hands them back to the settings.
std::vector<DWORD> Depths(const std::vector<DDPIXELFORMAT>& formats) {
  std::vector<DWORD> out;
  for (const auto& f : formats) out.push_back(f.dwZBufferBitDepth);
  return out;
}

std::vector<DWORD> BitCounts(const std::vector<DDPIXELFORMAT>& formats) {
  std::vector<DWORD> out;
  for (const auto& f : formats) out.push_back(f.dwRGBBitCount);
  return out;
}

TEST(OfferedFormatsTest, DefaultsOfferEveryDepthAndTheCommonTextureFormatsToBothDevices) {
  const d3d::OfferedFormats formats = d3d::DefaultOfferedFormats();
  for (const d3d::DeviceFormats* device : {&formats.hal, &formats.rgb}) {
    EXPECT_EQ(Depths(device->zBuffers), (std::vector<DWORD>{16, 24, 32}));
    // Several formats share a bit count, so this pins down their number and order but not their
    // masks.
    EXPECT_EQ(BitCounts(device->textures), (std::vector<DWORD>{8, 16, 16, 32, 16, 16, 32}));
    for (const auto& z : device->zBuffers) {
      EXPECT_EQ(z.dwSize, sizeof(DDPIXELFORMAT));
      EXPECT_EQ(z.dwFlags, DWORD{DDPF_ZBUFFER});
    }
  }
}

// The expected lists hold depths only, in the order in which the device should offer them.
struct ZCase {
  const char* text;
  std::vector<DWORD> hal;
  std::vector<DWORD> rgb;
};

class ZBufferSettingTest : public ::testing::TestWithParam<ZCase> {};

TEST_P(ZBufferSettingTest, GivesEachDeviceItsListInOrder) {
  // Starting from the defaults shows what a text leaves alone: "hal:16,24" must keep 16, 24, 32
  // for rgb.
  d3d::OfferedFormats formats = d3d::DefaultOfferedFormats();
  ASSERT_TRUE(d3d::ApplyZBufferFormatSetting(GetParam().text, &formats));
  EXPECT_EQ(Depths(formats.hal.zBuffers), GetParam().hal);
  EXPECT_EQ(Depths(formats.rgb.zBuffers), GetParam().rgb);
}

// Spaces and letter case do not matter, and the order written is kept. A prefix with nothing after
// it empties that device's list. "24s8" shows as 32 because the depth includes the stencil bits.
INSTANTIATE_TEST_SUITE_P(Lists, ZBufferSettingTest,
                         ::testing::Values(ZCase{"16,24", {16, 24}, {16, 24}},
                                           ZCase{"32, 16", {32, 16}, {32, 16}},
                                           ZCase{"hal:16,24", {16, 24}, {16, 24, 32}},
                                           ZCase{"HAL:16;rgb:32", {16}, {32}},
                                           ZCase{"rgb:", {16, 24, 32}, {}},
                                           ZCase{"24s8,24", {32, 24}, {32, 24}}));

TEST(OfferedFormatsTest, StencilFormatsCarryTheirStencilBits) {
  // Starts from empty lists, so index 0 is the first format named in the text.
  d3d::OfferedFormats formats;
  ASSERT_TRUE(d3d::ApplyZBufferFormatSetting("24s8,15s1", &formats));
  const DDPIXELFORMAT& wide = formats.hal.zBuffers[0];
  EXPECT_EQ(wide.dwFlags, DWORD{DDPF_ZBUFFER | DDPF_STENCILBUFFER});
  EXPECT_EQ(wide.dwZBufferBitDepth, 32u);
  EXPECT_EQ(wide.dwStencilBitDepth, 8u);
  // Depth takes the upper 24 bits and stencil the lower 8. In the same way 15s1 adds up to a depth
  // of 16 with one stencil bit.
  EXPECT_EQ(wide.dwZBitMask, 0xFFFFFF00u);
  EXPECT_EQ(wide.dwStencilBitMask, 0xFFu);
  EXPECT_EQ(formats.hal.zBuffers[1].dwZBufferBitDepth, 16u);
  EXPECT_EQ(formats.hal.zBuffers[1].dwStencilBitDepth, 1u);
}

TEST(OfferedFormatsTest, TextureNamesGiveTheirMasks) {
  d3d::OfferedFormats formats;
  ASSERT_TRUE(d3d::ApplyTextureFormatSetting("a4r4g4b4, r5g6b5 , P8, R8G8B8", &formats));
  const auto& t = formats.rgb.textures;
  // Fatal on a mismatch, because the lines below index up to element 3.
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].dwFlags, DWORD{DDPF_RGB | DDPF_ALPHAPIXELS});
  EXPECT_EQ(t[0].dwRGBAlphaBitMask, 0xF000u);
  EXPECT_EQ(t[0].dwRBitMask, 0x0F00u);
  EXPECT_EQ(t[1].dwRBitMask, 0xF800u);
  EXPECT_EQ(t[1].dwGBitMask, 0x07E0u);
  EXPECT_EQ(t[2].dwFlags, DWORD{DDPF_RGB | DDPF_PALETTEINDEXED8});
  EXPECT_EQ(t[2].dwRGBBitCount, 8u);
  EXPECT_EQ(t[3].dwRGBBitCount, 24u);
}

class BadSettingTest : public ::testing::TestWithParam<std::string> {};

TEST_P(BadSettingTest, IsRefusedAndChangesNothing) {
  d3d::OfferedFormats formats = d3d::DefaultOfferedFormats();
  // Each text goes to both parsers, so it has to be wrong as a z-buffer list and as a texture
  // list.
  EXPECT_FALSE(d3d::ApplyZBufferFormatSetting(GetParam(), &formats));
  EXPECT_FALSE(d3d::ApplyTextureFormatSetting(GetParam(), &formats));
  EXPECT_EQ(Depths(formats.hal.zBuffers), (std::vector<DWORD>{16, 24, 32}));
  EXPECT_EQ(formats.rgb.textures.size(), 7u);
}

// Among these are an empty item between commas, an unknown device name, a second colon, and a
// semicolon with nothing after it.
INSTANTIATE_TEST_SUITE_P(Texts, BadSettingTest,
                         ::testing::Values("12", "16,,24", "hal=16", "ramp:16", "hal:16;", "R5G5B5X", "rgb:16:24",
                                           "p8;16"));

TEST(OfferedFormatsTest, AnOverrideHoldsUntilTheSettingsAreTakenAgain) {
  d3d::OfferedFormats formats;
  ASSERT_TRUE(d3d::ApplyZBufferFormatSetting("hal:16;rgb:24", &formats));
  d3d::OverrideOfferedFormats(formats);
  EXPECT_EQ(Depths(d3d::CurrentOfferedFormats().hal.zBuffers), (std::vector<DWORD>{16}));
  // Ends the override so that it does not carry over into later tests. The result is compared with
  // a fresh reading, not fixed numbers, because it depends on the settings in force.
  d3d::UseOfferedFormatsFromSettings();
  EXPECT_EQ(Depths(d3d::CurrentOfferedFormats().hal.zBuffers),
            Depths(d3d::OfferedFormatsFromSettings().hal.zBuffers));
}

}  // namespace
}  // namespace d3d_test
