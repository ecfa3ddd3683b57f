// The device window's depth helpers: DDBD flags, pixel formats by depth,
// and which formats index a palette.
#include <device/pixel_format_from_bpp.h>
#include <device/rm_window.h>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace {

TEST(BppToDdbd, MapsEachSupportedDepthToItsFlag) {
  const std::pair<int, DWORD> cases[] = {{1, DDBD_1},  {2, DDBD_2},  {4, DDBD_4}, {8, DDBD_8},
                                         {16, DDBD_16}, {24, DDBD_24}, {32, DDBD_32}};
  for (auto [bpp, flag] : cases) EXPECT_EQ(RMWindow::bppToddbd(bpp), flag) << bpp;
  // An unlisted depth yields no flag at all, and 15 is not rounded up to 16.
  for (int bpp : {0, 3, 12, 15, 64, -8}) EXPECT_EQ(RMWindow::bppToddbd(bpp), 0u) << bpp;
}

TEST(IsPalettized, IsTrueForTheFourIndexedLayoutsOnly) {
  EXPECT_FALSE(RMWindow::isPalettized(nullptr));
  DDPIXELFORMAT format{};
  for (DWORD flag : {DDPF_PALETTEINDEXED1, DDPF_PALETTEINDEXED2, DDPF_PALETTEINDEXED4, DDPF_PALETTEINDEXED8}) {
    // DDPF_RGB is set beside the index flag, so the check has to test bits; comparing the whole
    // field with one flag would fail here.
    format.dwFlags = DDPF_RGB | flag;
    EXPECT_TRUE(RMWindow::isPalettized(&format)) << flag;
  }
  for (DWORD flags : {DWORD{DDPF_RGB}, DWORD{DDPF_RGB | DDPF_PALETTEINDEXEDTO8}, DWORD{DDPF_ZBUFFER}, DWORD{0}}) {
    format.dwFlags = flags;
    EXPECT_FALSE(RMWindow::isPalettized(&format)) << flags;
  }
}

// One row of expected results: a depth with the flags and colour masks it must produce. Indexed
// depths have zero masks because their pixels are palette indices, not colours.
struct DepthCase {
  int bpp;
  DWORD flags;
  DWORD red, green, blue;
};

constexpr DepthCase kDepths[] = {
    {1, DDPF_RGB | DDPF_PALETTEINDEXED1, 0, 0, 0},
    {2, DDPF_RGB | DDPF_PALETTEINDEXED2, 0, 0, 0},
    {4, DDPF_RGB | DDPF_PALETTEINDEXED4, 0, 0, 0},
    {8, DDPF_RGB | DDPF_PALETTEINDEXED8, 0, 0, 0},
    {16, DDPF_RGB, 0x7C00, 0x03E0, 0x001F},  // 5-5-5
    {24, DDPF_RGB, 0xFF0000, 0x00FF00, 0x0000FF},
    {32, DDPF_RGB, 0xFF0000, 0x00FF00, 0x0000FF},
};

TEST(PixelFormatFromBpp, DescribesEachSupportedDepth) {
  for (const DepthCase& depth : kDepths) {
    DDPIXELFORMAT format;
    // The 0xAB fill makes a field that was never written stand out, so the zeros expected below
    // must have been stored by the call.
    std::memset(&format, 0xAB, sizeof format);
    ASSERT_TRUE(PixelFormatFromBpp(depth.bpp, &format)) << depth.bpp;
    // Eight four-byte fields make the 32 bytes.
    EXPECT_EQ(format.dwSize, 32u);
    EXPECT_EQ(format.dwFlags, depth.flags) << depth.bpp;
    EXPECT_EQ(format.dwFourCC, 0u);
    EXPECT_EQ(format.dwRGBBitCount, static_cast<DWORD>(depth.bpp));
    EXPECT_EQ(format.dwRBitMask, depth.red) << depth.bpp;
    EXPECT_EQ(format.dwGBitMask, depth.green) << depth.bpp;
    EXPECT_EQ(format.dwBBitMask, depth.blue) << depth.bpp;
    EXPECT_EQ(format.dwRGBAlphaBitMask, 0u) << depth.bpp;
  }
}

// A refused depth must return false before touching the caller's structure: the flags still read
// 0xABABABAB, four bytes of the fill. 15 is refused even though the 16-bit layout uses only 15
// colour bits.
TEST(PixelFormatFromBpp, RefusesOtherDepthsAndLeavesTheFormatAlone) {
  for (int bpp : {0, 3, 12, 15, 48, -16}) {
    DDPIXELFORMAT format;
    std::memset(&format, 0xAB, sizeof format);
    EXPECT_FALSE(PixelFormatFromBpp(bpp, &format)) << bpp;
    EXPECT_EQ(format.dwFlags, 0xABABABABu);
  }
  // The depth is a supported one, so the null pointer alone causes the refusal.
  EXPECT_FALSE(PixelFormatFromBpp(16, nullptr));
}

}  // namespace
