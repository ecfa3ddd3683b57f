// Palettes of indexed surfaces: InitPalette on off-screen surfaces of each
// depth, and SetPalette on the primary of a palette display.
#include <device/palette_layout.h>
#include <device/pixel_format_from_bpp.h>
#include <device/rm_window.h>

#include "device_fixture.h"

#include <win32/palette.h>

#include <gmock/gmock.h>

#include <array>
#include <vector>

namespace {

using ::testing::StartsWith;

// Compares the palette a surface holds, entry by entry, with one worked out in the test. OffScreen
// makes a surface, InitPalette gives it a palette, and EntriesOf reads that back as values that
// can be compared, while FlagsOf and GreyRamp compute what is expected. PaletteTest keeps
// DirectDraw objects of its own; the PrimaryPalette tests go through the primary surface of an
// RMWindow and its SetPalette. Tests that need a palette display call ResetTo(8) before they make
// the surface or window.
struct Entry {
  BYTE red, green, blue, flags;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// Returns nothing and leaves `caps` as it was when no palette is attached, so callers set it to 0
// first and check the size before they index.
std::vector<Entry> EntriesOf(IDirectDrawSurface4* surface, DWORD* caps) {
  IDirectDrawPalette* palette = nullptr;
  if (surface->GetPalette(&palette) != DD_OK) return {};
  palette->GetCaps(caps);
  // The palette's size is told by its depth capability; one that is not 8, 4 or 2 bits is taken as
  // 1 bit, with 2 entries.
  const int count = (*caps & DDPCAPS_8BIT) ? 256 : (*caps & DDPCAPS_4BIT) ? 16 : (*caps & DDPCAPS_2BIT) ? 4 : 2;
  std::vector<PALETTEENTRY> raw(count);
  EXPECT_EQ(palette->GetEntries(0, 0, count, raw.data()), DD_OK);
  // The surface holds the palette alone: the creator kept no reference.
  EXPECT_EQ(palette->Release(), 1u);
  std::vector<Entry> entries;
  for (const PALETTEENTRY& e : raw) entries.push_back({e.peRed, e.peGreen, e.peBlue, e.peFlags});
  return entries;
}

// With 256 entries and 10 fixed at each end, 0 to 9 and 246 to 255 are read-only and 10 to 245 are
// reserved. With 0 fixed, no index passes either test and the whole palette is reserved.
BYTE FlagsOf(int index, int entries, int fixedAtEachEnd) {
  return index < fixedAtEachEnd || index >= entries - fixedAtEachEnd ? kReadOnlyPaletteEntry : PC_RESERVED;
}

// Holds a DirectDraw object independent of any RMWindow, so that InitPalette can be called on
// surfaces the test makes itself.
class PaletteTest : public DeviceWindowTest {
 protected:
  void SetUp() override {
    DeviceWindowTest::SetUp();
    ASSERT_NE(ptrDirectDrawCreate, nullptr);
    ASSERT_EQ(ptrDirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
    ASSERT_EQ(directDraw_->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&directDraw4_)), DD_OK);
    ASSERT_EQ(directDraw4_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  }
  // Runs even when an assertion in SetUp failed, hence the null checks. The surfaces go before the
  // DirectDraw interfaces that made them.
  void TearDown() override {
    for (IDirectDrawSurface4* surface : surfaces_) surface->Release();
    if (directDraw4_ != nullptr) directDraw4_->Release();
    if (directDraw_ != nullptr) directDraw_->Release();
    DeviceWindowTest::TearDown();
  }

  // An off-screen surface in system memory of the given depth, or null
  // when DirectDraw does not make that depth.
  IDirectDrawSurface4* OffScreen(int bpp) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = 8;
    desc.dwHeight = 8;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (!PixelFormatFromBpp(bpp, &desc.ddpfPixelFormat)) return nullptr;
    IDirectDrawSurface4* surface = nullptr;
    if (directDraw4_->CreateSurface(&desc, &surface, nullptr) != DD_OK) return nullptr;
    // The fixture keeps the one reference and releases it in TearDown; a test only borrows the
    // pointer.
    surfaces_.push_back(surface);
    return surface;
  }

  IDirectDraw* directDraw_ = nullptr;
  IDirectDraw4* directDraw4_ = nullptr;
  std::vector<IDirectDrawSurface4*> surfaces_;
};

// Having no palette to make counts as success: InitPalette returns true and attaches nothing.
TEST_F(PaletteTest, ASurfaceWithoutIndexesGetsNoPalette) {
  for (int bpp : {16, 24, 32}) {
    IDirectDrawSurface4* surface = OffScreen(bpp);
    ASSERT_NE(surface, nullptr) << bpp;
    EXPECT_TRUE(RMWindow::InitPalette(directDraw4_, surface)) << bpp;
    IDirectDrawPalette* palette = nullptr;
    EXPECT_EQ(surface->GetPalette(&palette), DDERR_NOPALETTEATTACHED) << bpp;
  }
}

// One indexed depth and the ramp expected for it. `greyStep` is the grey added per index, and
// `fixedAtEachEnd` is passed on to FlagsOf.
struct RampCase {
  int bpp;
  DWORD caps;
  int entries;
  int fixedAtEachEnd;
  int greyStep;
};

// The last greys are 1 * 255 = 255, 15 * 4 = 60 and 255 * 1 = 255, so the 4-bit ramp stops well
// short of white.
constexpr RampCase kRamps[] = {
    {1, DDPCAPS_1BIT, 2, 0, 255},  // black and white
    {4, DDPCAPS_4BIT, 16, 1, 4},
    {8, DDPCAPS_8BIT, 256, 10, 1},
};

std::vector<Entry> GreyRamp(int entries, int fixedAtEachEnd, int greyStep) {
  std::vector<Entry> ramp;
  for (int i = 0; i < entries; ++i) {
    // The narrowing loses nothing for the ramps used here, whose largest product is 255.
    const BYTE grey = static_cast<BYTE>(i * greyStep);
    ramp.push_back({grey, grey, grey, FlagsOf(i, entries, fixedAtEachEnd)});
  }
  return ramp;
}

// Without a system palette (a 32-bit screen) an indexed surface gets a grey
// ramp.
TEST_F(PaletteTest, AnIndexedSurfaceOnATrueColourScreenGetsAGreyRamp) {
  for (const RampCase& ramp : kRamps) {
    IDirectDrawSurface4* surface = OffScreen(ramp.bpp);
    ASSERT_NE(surface, nullptr) << ramp.bpp;
    ASSERT_TRUE(RMWindow::InitPalette(directDraw4_, surface)) << ramp.bpp;
    DWORD caps = 0;
    // EntriesOf also fills `caps`, so this comparison has to come before the check of the depth
    // capability.
    EXPECT_EQ(EntriesOf(surface, &caps), GreyRamp(ramp.entries, ramp.fixedAtEachEnd, ramp.greyStep)) << ramp.bpp;
    EXPECT_TRUE(caps & ramp.caps) << ramp.bpp;
  }
}

// DirectDraw makes no 2-bit surfaces; their palette layout is checked alone.
TEST(PaletteLayout, OfTwoBitsIsAFourEntryRampInStepsOfFifteen) {
  DDPIXELFORMAT format{};
  ASSERT_TRUE(PixelFormatFromBpp(2, &format));
  const auto layout = PaletteLayoutFor(format);
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->caps, static_cast<DWORD>(DDPCAPS_2BIT));
  // Zeroed and larger than the four entries in use, so that a write past the layout would show in
  // entry 4.
  std::array<PALETTEENTRY, kPaletteSize> table{};
  FillGreyRamp(*layout, table.data());
  SetPaletteEntryFlags(*layout, table.data());
  std::vector<Entry> entries;
  for (int i = 0; i < layout->entries; ++i)
    entries.push_back({table[i].peRed, table[i].peGreen, table[i].peBlue, table[i].peFlags});
  // Greys 0, 15, 30 and 45, all of them reserved because no entry is fixed at either end.
  EXPECT_EQ(entries, GreyRamp(4, 0, 15));
  EXPECT_EQ(table[4].peFlags, 0);  // nothing past the layout's entries
}

// A 16-bit format is a valid pixel format but has no layout, which is an empty optional and not a
// layout of zero entries.
TEST(PaletteLayout, IsNoneForTrueColour) {
  DDPIXELFORMAT format{};
  ASSERT_TRUE(PixelFormatFromBpp(16, &format));
  EXPECT_FALSE(PaletteLayoutFor(format).has_value());
}

// Here the colours come from the system palette in place of the grey ramp, while the flags still
// follow the rule of ten fixed entries at each end.
TEST_F(PaletteTest, OnAPaletteDisplayTheSystemPaletteIsCopied) {
  ResetTo(8);
  IDirectDrawSurface4* surface = OffScreen(8);
  ASSERT_NE(surface, nullptr);
  ASSERT_TRUE(RMWindow::InitPalette(directDraw4_, surface));
  const std::vector<PALETTEENTRY> system = win32::GetSystemPalette();
  DWORD caps = 0;
  const std::vector<Entry> entries = EntriesOf(surface, &caps);
  // Stops the test before the loop would index a shorter or empty list.
  ASSERT_EQ(entries.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(entries[i], (Entry{system[i].peRed, system[i].peGreen, system[i].peBlue, FlagsOf(i, 256, 10)}))
        << i;
  }
}

TEST_F(PaletteTest, AMissingSurfaceIsRefused) { EXPECT_FALSE(RMWindow::InitPalette(directDraw4_, nullptr)); }

// Needs no DirectDraw of its own: the surface under test is the primary that each test's RMWindow
// creates.
class PrimaryPalette : public DeviceWindowTest {};

// On such a screen SetPalette succeeds without doing anything: no palette is attached and no error
// is reported.
TEST_F(PrimaryPalette, IsLeftAloneOnATrueColourScreen) {
  RMWindow window(hwnd_, 0, 0, 0, 2, 0);
  const PALETTEENTRY red{255, 0, 0, 0};
  EXPECT_EQ(window.SetPalette(1, &red), 0);
  IDirectDrawPalette* palette = nullptr;
  EXPECT_EQ(window.GetPrimary()->GetPalette(&palette), DDERR_NOPALETTEATTACHED);
  EXPECT_EQ(DebugOutput(), "");
}

TEST_F(PrimaryPalette, TakesTheCallersEntriesOnAPaletteDisplay) {
  ResetTo(8);
  RMWindow window(hwnd_, 0, 0, 0, 2, 0);
  ASSERT_NE(window.GetPrimary(), nullptr);
  std::vector<PALETTEENTRY> given(300);
  // Red and green differ from index to index, so a shifted copy would show: entry 20 is red 20,
  // green 235. Blue is constant. The flags given here are not the ones expected back, which come
  // from FlagsOf.
  for (int i = 0; i < 300; ++i) given[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i % 256), 7, 0x05};
  EXPECT_EQ(window.SetPalette(300, given.data()), 0);  // the first 256 count

  DWORD caps = 0;
  const std::vector<Entry> entries = EntriesOf(window.GetPrimary(), &caps);
  ASSERT_EQ(entries.size(), 256u);
  EXPECT_TRUE(caps & DDPCAPS_8BIT);
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(entries[i], (Entry{given[i].peRed, given[i].peGreen, 7, FlagsOf(i, 256, 10)})) << i;
}

// A short list still yields a full palette of 256 entries. The entries not given become black but
// get their flags by position like the others.
TEST_F(PrimaryPalette, FillsTheRestWithBlack) {
  ResetTo(8);
  RMWindow window(hwnd_, 0, 0, 0, 2, 0);
  const PALETTEENTRY white{255, 255, 255, 0};
  ASSERT_EQ(window.SetPalette(1, &white), 0);
  DWORD caps = 0;
  const std::vector<Entry> entries = EntriesOf(window.GetPrimary(), &caps);
  ASSERT_EQ(entries.size(), 256u);
  EXPECT_EQ(entries[0], (Entry{255, 255, 255, kReadOnlyPaletteEntry}));
  // Index 100 lies in the reserved middle range, 10 to 245, and was not supplied by the caller.
  EXPECT_EQ(entries[100], (Entry{0, 0, 0, PC_RESERVED}));
}

TEST_F(PrimaryPalette, NeedsDirectDrawAndAPrimary) {
  RMWindow window(hwnd_, 0, 0, kRMWindow3D, 2, 12);  // no such depth: fails, holding nothing
  // The failed creation has reported an error of its own, which would otherwise come first in the
  // output matched below.
  win32::ClearDebugOutput();
  const PALETTEENTRY red{255, 0, 0, 0};
  EXPECT_EQ(window.SetPalette(1, &red), APPERR_NOT_INITIALIZED);
  EXPECT_THAT(DebugOutput(), StartsWith("Test app: DD/D3D Error = APPERR_NOT_INITIALIZED\r\nFile = WN_Rmwin, Line = #"));
}

// The screen has not been switched to a palette display, so a null list with a count is refused
// even where valid entries would be ignored.
TEST_F(PrimaryPalette, RefusesEntriesThatAreNotThere) {
  RMWindow window(hwnd_, 0, 0, 0, 2, 0);
  EXPECT_EQ(window.SetPalette(4, nullptr), APPERR_INVALIDPARAMS);
  EXPECT_THAT(DebugOutput(), StartsWith("Test app: DD/D3D Error = APPERR_INVALIDPARAMS\r\n"));
}

}  // namespace
