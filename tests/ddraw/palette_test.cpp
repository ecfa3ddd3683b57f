// Palettes: 8-bit surfaces and the primary of an 8-bit screen.
#include "ddraw_fixture.h"

namespace ddraw_test {
namespace {

// Checks how palettes tie 8-bit indices to colours. Surfaces are filled with indices, palettes are
// attached to them, and the results are read as indices with PixelAt or as screen colours with
// Seen. Blits move indices alone, while GDI and the scan-out go through the attached palette. A
// second fixture with a 16-bit screen shows the direct-colour case, where palettes are refused.
class PaletteTest : public DirectDrawTest {
 protected:
  void SetUp() override { Start(win32::ScreenMode{32, 16, 8, 400, 300}, {1u << 20, false}); }

  // Entry i is grey i, so an index and its brightness are the same number. DDPCAPS_ALLOW256 opens
  // entries 0 and 255 as well, which otherwise stay black and white.
  Ref<IDirectDrawPalette> Greys() {
    std::vector<PALETTEENTRY> entries(256);
    for (int i = 0; i < 256; ++i) entries[i] = PALETTEENTRY{BYTE(i), BYTE(i), BYTE(i), 0};
    Ref<IDirectDrawPalette> palette;
    EXPECT_EQ(dd_->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries.data(), palette.out(), nullptr), DD_OK);
    return palette;
  }
};

TEST_F(PaletteTest, ThePrimarysPaletteSetsTheSystemPalette) {
  auto primary = Primary();
  DDPIXELFORMAT pf{};
  primary->GetPixelFormat(&pf);
  EXPECT_TRUE(pf.dwFlags & DDPF_PALETTEINDEXED8);
  auto palette = Greys();
  ASSERT_EQ(primary->SetPalette(palette.get()), DD_OK);
  const std::vector<PALETTEENTRY> system = win32::GetSystemPalette();
  EXPECT_EQ(system[100].peRed, 100);
  // The system keeps ten static colours at each end, so 245 is the last index the palette can set.
  EXPECT_EQ(system[245].peGreen, 245);
  EXPECT_EQ(system[255].peRed, 255);  // static white stays

  // Index 100 on the primary is seen as grey 100.
  RECT r{0, 0, 1, 1};
  Fill(primary.get(), 100, &r);
  // 100 is 0x64, repeated for red, green and blue.
  EXPECT_EQ(Seen(0, 0), 0x646464u);

  // Changing the entries changes what the screen shows.
  PALETTEENTRY red{255, 0, 0, 0};
  // The palette is still attached, so the change reaches the screen without another SetPalette or
  // any new pixels.
  ASSERT_EQ(palette->SetEntries(0, 100, 1, &red), DD_OK);
  EXPECT_EQ(Seen(0, 0), 0xFF0000u);
  PALETTEENTRY back{};
  ASSERT_EQ(palette->GetEntries(0, 100, 1, &back), DD_OK);
  EXPECT_EQ(back.peRed, 255);
  // Ten entries from 250 would end at 260, past the 256 there are; the range is refused, not
  // shortened.
  EXPECT_EQ(palette->GetEntries(0, 250, 10, &back), DDERR_INVALIDPARAMS);
}

TEST_F(PaletteTest, AnEightBitSurfaceDrawsThroughItsPalette) {
  auto s = Plain(4, 4);  // the screen's format: 8 bits
  auto palette = Greys();
  ASSERT_EQ(s->SetPalette(palette.get()), DD_OK);
  HDC dc = nullptr;
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  HBRUSH brush = CreateSolidBrush(RGB(200, 200, 200));
  RECT r{0, 0, 4, 4};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  s->ReleaseDC(dc);
  // GDI turns grey 200 into the entry that matches it, which is index 200 in this palette.
  EXPECT_EQ(PixelAt(s.get(), 2, 2), 200u);

  Ref<IDirectDrawPalette> got;
  ASSERT_EQ(s->GetPalette(got.out()), DD_OK);
  EXPECT_EQ(got.get(), palette.get());
  ASSERT_EQ(s->SetPalette(nullptr), DD_OK);
  EXPECT_EQ(s->GetPalette(got.out()), DDERR_NOPALETTEATTACHED);
}

TEST_F(PaletteTest, BlitsBetweenEightBitSurfacesCopyIndicesWhateverTheirPalettes) {
  std::vector<PALETTEENTRY> reversed(256);
  // Here index i is grey 255 - i. A blit that matched colours would turn grey 100 into index 155,
  // while one that copies indices leaves 100.
  for (int i = 0; i < 256; ++i) reversed[i] = PALETTEENTRY{BYTE(255 - i), BYTE(255 - i), BYTE(255 - i), 0};
  Ref<IDirectDrawPalette> other;
  ASSERT_EQ(dd_->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, reversed.data(), other.out(), nullptr), DD_OK);
  auto greys = Greys();
  auto source = Plain(2, 1);
  auto dest = Plain(2, 1);
  ASSERT_EQ(source->SetPalette(greys.get()), DD_OK);
  ASSERT_EQ(dest->SetPalette(other.get()), DD_OK);
  Fill(source.get(), 100);
  ASSERT_EQ(dest->Blt(nullptr, source.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(PixelAt(dest.get(), 1, 0), 100u) << "index 100, though it is grey 155 in the destination's palette";
  // Cleared so that the 100 read below can only come from BltFast.
  Fill(dest.get(), 0);
  ASSERT_EQ(dest->BltFast(0, 0, source.get(), nullptr, DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(PixelAt(dest.get(), 0, 0), 100u);
}

TEST_F(PaletteTest, PalettesFitOnlyIndexedSurfacesOfTheirSize) {
  DDPIXELFORMAT f16 = Rgb(16, 0x7C00, 0x03E0, 0x001F);
  auto rgb = Plain(2, 2, 0, &f16);
  auto palette = Greys();
  EXPECT_EQ(rgb->SetPalette(palette.get()), DDERR_NOTPALETTIZED);
  std::vector<PALETTEENTRY> entries(256);
  Ref<IDirectDrawPalette> bad;
  // Two sizes at once contradict each other.
  EXPECT_EQ(dd_->CreatePalette(DDPCAPS_4BIT | DDPCAPS_8BIT, entries.data(), bad.out(), nullptr),
            DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd_->CreatePalette(DDPCAPS_8BIT, nullptr, bad.out(), nullptr), DDERR_INVALIDPARAMS);
  Ref<IDirectDrawPalette> small;
  ASSERT_EQ(dd_->CreatePalette(DDPCAPS_4BIT, entries.data(), small.out(), nullptr), DD_OK);
  DWORD caps = 0;
  small->GetCaps(&caps);
  EXPECT_EQ(caps, static_cast<DWORD>(DDPCAPS_4BIT));
}

class SixteenBitScreenTest : public DirectDrawTest {
 protected:
  void SetUp() override { Start(win32::ScreenMode{32, 16, 16, 400, 300}, {1u << 20, false}); }
};

// A row of 32 pixels at 2 bytes gives the pitch of 64. The blit needs no conversion, and the
// scan-out widens the six full green bits to 0xFF.
TEST_F(SixteenBitScreenTest, PrimaryAndSurfacesAreFiveSixFive) {
  auto primary = Primary();
  DDSURFACEDESC2 d = Desc();
  primary->GetSurfaceDesc(&d);
  EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, 16u);
  EXPECT_EQ(d.ddpfPixelFormat.dwRBitMask, 0xF800u);
  EXPECT_EQ(d.lPitch, 64);
  auto s = Plain(4, 4);
  Fill(s.get(), 0x07E0);  // full green in 5-6-5
  RECT to{2, 2, 6, 6};
  ASSERT_EQ(primary->Blt(&to, s.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Seen(3, 3), 0x00FF00u);
  // Even a null palette is refused, so the format is checked before the argument.
  EXPECT_EQ(primary->SetPalette(nullptr), DDERR_NOTPALETTIZED);
}

}  // namespace
}  // namespace ddraw_test
