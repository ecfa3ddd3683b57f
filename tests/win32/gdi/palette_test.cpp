// Logical palettes, nearest colours and realization on an 8-bit screen.
#include <gtest/gtest.h>

#include <win32/gdi.h>
#include <win32/gdi_device.h>
#include <win32/screen.h>

#include <vector>

namespace {

// A LOGPALETTE with room for `n` entries.
class Palette {
 public:
  explicit Palette(std::vector<PALETTEENTRY> entries) {
    // LOGPALETTE already contains one entry, so this leaves room for one more than needed and
    // stays valid for an empty list.
    storage_.resize(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(storage_.data());
    log->palVersion = 0x300;
    log->palNumEntries = static_cast<WORD>(entries.size());
    // palPalEntry is declared with one element. The copy runs on into the storage reserved behind
    // the header.
    std::copy(entries.begin(), entries.end(), log->palPalEntry);
    handle = CreatePalette(log);
  }
  ~Palette() { DeleteObject(handle); }
  HPALETTE handle;

 private:
  std::vector<unsigned char> storage_;
};

// Covers lookup by colour and by index, and checks that a changed entry takes part in later
// searches.
TEST(Palettes, EntriesAndNearestIndex) {
  Palette p({{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {250, 0, 0, 0}});
  ASSERT_NE(p.handle, nullptr);
  EXPECT_EQ(GetPaletteEntries(p.handle, 0, 0, nullptr), 4u);
  WORD count = 0;
  // For a palette, GetObjectA writes just the entry count, as a 2-byte WORD.
  EXPECT_EQ(GetObjectA(p.handle, sizeof count, &count), 2);
  EXPECT_EQ(count, 4);
  // Entry 3 (250, 0, 0) is 50 away in red and entry 1 (255, 0, 0) is 55, with green and blue
  // equal, so 3 wins.
  EXPECT_EQ(GetNearestPaletteIndex(p.handle, RGB(200, 30, 30)), 3u);
  EXPECT_EQ(GetNearestPaletteIndex(p.handle, RGB(255, 0, 0)), 1u);
  EXPECT_EQ(GetNearestPaletteIndex(p.handle, RGB(10, 10, 10)), 0u);
  // PALETTEINDEX names the entry directly, so no colour search is made.
  EXPECT_EQ(GetNearestPaletteIndex(p.handle, PALETTEINDEX(2)), 2u);
  const PALETTEENTRY blue{0, 0, 255, 0};
  EXPECT_EQ(SetPaletteEntries(p.handle, 3, 1, &blue), 1u);
  EXPECT_EQ(GetNearestPaletteIndex(p.handle, RGB(0, 0, 200)), 3u);
  PALETTEENTRY out[8];
  // Eight entries are asked for from index 2 on, but just two remain. out[1] is thus entry 3, the
  // blue set above.
  EXPECT_EQ(GetPaletteEntries(p.handle, 2, 8, out), 2u);
  EXPECT_EQ(out[1].peBlue, 255);
  EXPECT_EQ(GetNearestPaletteIndex(nullptr, 0), CLR_INVALID);
}

TEST(Palettes, EqualDistancesPickTheLowestIndex) {
  Palette p({{100, 0, 0, 0}, {0, 0, 0, 0}, {200, 0, 0, 0}});
  // 150 is 50 away from both 100 at index 0 and 200 at index 2. The first one found is kept.
  EXPECT_EQ(GetNearestPaletteIndex(p.handle, RGB(150, 0, 0)), 0u);
}

TEST(Palettes, DefaultPaletteHoldsTheTwentyStaticColours) {
  HPALETTE p = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  ASSERT_EQ(GetPaletteEntries(p, 0, 0, nullptr), 20u);
  PALETTEENTRY e[20];
  GetPaletteEntries(p, 0, 20, e);
  EXPECT_EQ(e[7].peRed, 192);
  EXPECT_EQ(e[19].peGreen, 255);
  // Returns 0 entries set. The stock palette is shared, so a change would reach every DC that uses
  // it.
  EXPECT_EQ(SetPaletteEntries(p, 0, 1, e), 0u);  // stock palettes do not change
}

// On a 32-bit DC a palette entry is turned into its colour when it is drawn, so the logical
// palette works without being realized.
TEST(Palettes, PaletteColoursOnADirectDc) {
  Palette p({{10, 20, 30, 0}, {40, 50, 60, 0}});
  HDC dc = CreateCompatibleDC(nullptr);
  auto buffer = win32::PixelBuffer::Create(2, 1, win32::PixelFormat::Rgb32());
  HBITMAP bm = win32::CreateBitmapOnBuffer(buffer);
  HGDIOBJ old = SelectObject(dc, bm);
  HPALETTE oldPal = SelectPalette(dc, p.handle, FALSE);
  EXPECT_EQ(oldPal, GetStockObject(DEFAULT_PALETTE));
  SetPixel(dc, 0, 0, PALETTEINDEX(1));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(40, 50, 60));
  // PALETTERGB asks for the nearest entry. (12, 22, 28) is 2 away from entry 0 in each channel, so
  // that entry's colour is drawn and not the one given.
  SetPixel(dc, 1, 0, PALETTERGB(12, 22, 28));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(10, 20, 30));
  EXPECT_EQ(RealizePalette(dc), 0u);  // not a palette device
  // The old palette and bitmap go back first, so that neither of ours is still selected when it is
  // deleted.
  SelectPalette(dc, oldPal, FALSE);
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
}

// Switches the shared screen to 8 bits per pixel for one test and back to the default mode
// afterwards, so that later tests do not inherit a palette screen.
class EightBitScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(win32::ResetScreen(win32::ScreenMode{32, 32, 8, 400, 300}));
    screen = win32::CreateScreenDC();
  }
  void TearDown() override {
    DeleteDC(screen);
    win32::ResetScreen(win32::ScreenMode{});
  }
  // Reads one system palette entry. It stays all zero if the call fails.
  PALETTEENTRY System(int i) {
    PALETTEENTRY e{};
    GetSystemPaletteEntries(screen, static_cast<UINT>(i), 1, &e);
    return e;
  }
  HDC screen = nullptr;
};

TEST_F(EightBitScreen, RealizingPlacesNewColoursBetweenTheStaticOnes) {
  Palette p({{0, 0, 0, 0}, {1, 2, 3, 0}, {4, 5, 6, 0}, {255, 255, 255, 0}});
  SelectPalette(screen, p.handle, FALSE);
  // The 20 static colours sit at 0 to 9 and 246 to 255. The two new colours take the first free
  // places, 10 and 11.
  EXPECT_EQ(RealizePalette(screen), 2u);  // black and white collapse onto static entries
  EXPECT_EQ(System(10).peRed, 1);
  EXPECT_EQ(System(11).peBlue, 6);
  EXPECT_EQ(RealizePalette(screen), 0u);  // nothing new the second time
  // Palette-relative colours now reach the realized entries.
  SetPixel(screen, 0, 0, PALETTEINDEX(2));
  // Logical entry 2 is (4, 5, 6), which was realized at 11, so 11 is the byte stored on the
  // screen.
  EXPECT_EQ(win32::GetScreenBuffer()->Row(0)[0], 11);
  EXPECT_EQ(GetPixel(screen, 0, 0), RGB(4, 5, 6));
  EXPECT_EQ(GetNearestColor(screen, RGB(2, 3, 4)), RGB(1, 2, 3));
}

TEST_F(EightBitScreen, ABackgroundPaletteTakesOnlyFreeEntries) {
  std::vector<PALETTEENTRY> many;
  // 256 - 20 = 236 entries fill all the free places. Red makes them distinct, and the blue of 77
  // marks them for the check below.
  for (int i = 0; i < 236; ++i) many.push_back(PALETTEENTRY{static_cast<BYTE>(i), 1, 77, 0});
  Palette foreground(many);
  SelectPalette(screen, foreground.handle, FALSE);
  EXPECT_EQ(RealizePalette(screen), 236u);
  HDC other = CreateCompatibleDC(screen);
  Palette background({{9, 99, 199, 0}});
  // TRUE forces the palette into the background, where it may not displace entries of the
  // foreground palette.
  SelectPalette(other, background.handle, TRUE);
  EXPECT_EQ(RealizePalette(other), 0u);  // no free entry: mapped to the nearest
  for (int i = 10; i < 246; ++i) EXPECT_EQ(System(i).peBlue, 77) << i;
  DeleteDC(other);
}

TEST_F(EightBitScreen, TheControlsPaletteCopiesTheSystemPalette) {
  // What the stereo control does on a palette display.
  std::vector<unsigned char> storage(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(storage.data());
  log->palVersion = 0x300;
  log->palNumEntries = 256;
  ASSERT_TRUE(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE);
  // The system entries are read straight into the LOGPALETTE, whose count has already been set to
  // 256.
  ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, log->palPalEntry), 256u);
  HPALETTE p = CreatePalette(log);
  EXPECT_EQ(GetPaletteEntries(p, 0, 0, nullptr), 256u);
  // Pure blue is one of the ten static colours at the top, the seventh from 246, hence 252.
  EXPECT_EQ(GetNearestPaletteIndex(p, RGB(0, 0, 255)), 252u);
  DeleteObject(p);
}

}  // namespace
