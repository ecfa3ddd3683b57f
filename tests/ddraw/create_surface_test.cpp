// Making surfaces: formats, descriptions, the primary, and what is refused.
#include "ddraw_fixture.h"

namespace ddraw_test {
namespace {

using CreateSurfaceTest = DirectDrawTest;

// One row of the format table. The name becomes the end of the test's name, and zBuffer chooses
// the capability bit the surface is asked for with.
struct FormatCase {
  const char* name;
  DDPIXELFORMAT format;
  bool zBuffer;
  LONG pitchOf10;  // pitch of a 10-pixel-wide surface
};

// Every table row runs as a test of its own, with the fixture set up and torn down around it.
class SurfaceFormats : public DirectDrawTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SurfaceFormats, DescriptionReportsTheFormatAndItsPitch) {
  const FormatCase& c = GetParam();
  DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT);
  d.dwWidth = 10;
  d.dwHeight = 4;
  d.ddsCaps.dwCaps = c.zBuffer ? DDSCAPS_ZBUFFER : DDSCAPS_OFFSCREENPLAIN;
  d.ddpfPixelFormat = c.format;
  auto s = Create(d);
  ASSERT_TRUE(s);
  DDSURFACEDESC2 got = Desc();
  ASSERT_EQ(s->GetSurfaceDesc(&got), DD_OK);
  EXPECT_EQ(got.dwWidth, 10u);
  EXPECT_EQ(got.dwHeight, 4u);
  EXPECT_EQ(got.lPitch, c.pitchOf10);
  EXPECT_EQ(got.ddpfPixelFormat.dwRGBBitCount, c.format.dwRGBBitCount);
  // DDPF_RGB is masked out on both sides, so a difference in that bit alone doesn't fail the test.
  // The other flags, such as the palette and z-buffer ones, must match.
  EXPECT_EQ(got.ddpfPixelFormat.dwFlags & ~DDPF_RGB, c.format.dwFlags & ~DDPF_RGB);
  EXPECT_EQ(got.ddpfPixelFormat.dwRBitMask, c.format.dwRBitMask);
  // The request names no kind of memory, and video memory is where the surface is expected to
  // land.
  EXPECT_TRUE(got.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY);
  DDPIXELFORMAT pf{};
  ASSERT_EQ(s->GetPixelFormat(&pf), DD_OK);
  EXPECT_EQ(pf.dwFlags, got.ddpfPixelFormat.dwFlags);
}

// Rows are padded to a multiple of four bytes. Ten pixels of one byte take 10 and become 12, ten
// of three bytes take 30 and become 32, while 20 and 40 need no padding. A 24-bit depth takes four
// bytes per pixel, so its pitch is 40.
INSTANTIATE_TEST_SUITE_P(
    All, SurfaceFormats,
    ::testing::Values(FormatCase{"Indexed8", Indexed8(), false, 12},
                      FormatCase{"Rgb555", Rgb(16, 0x7C00, 0x03E0, 0x001F), false, 20},
                      FormatCase{"Rgb565", Rgb(16, 0xF800, 0x07E0, 0x001F), false, 20},
                      FormatCase{"Rgb24", Rgb(24, 0xFF0000, 0xFF00, 0xFF), false, 32},
                      FormatCase{"Rgb32", Rgb(32, 0xFF0000, 0xFF00, 0xFF), false, 40},
                      FormatCase{"Z16", ZBuffer(16), true, 20},
                      FormatCase{"Z24StoredIn32Bits", ZBuffer(24), true, 40},
                      FormatCase{"Z32", ZBuffer(32), true, 40}),
    [](const auto& info) { return std::string(info.param.name); });

// The flags decide which of the other fields count. NoHeight carries a height of 8 but lacks
// DDSD_HEIGHT, and is refused as if none were given.
struct RefusalCase {
  const char* name;
  DWORD flags;
  DWORD caps;
  DWORD width, height;
  DDPIXELFORMAT format;
  HRESULT expected;
};

class SurfaceRefusals : public DirectDrawTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SurfaceRefusals, GiveTheirCode) {
  const RefusalCase& c = GetParam();
  DDSURFACEDESC2 d = Desc(c.flags);
  d.ddsCaps.dwCaps = c.caps;
  d.dwWidth = c.width;
  d.dwHeight = c.height;
  d.ddpfPixelFormat = c.format;
  // Create compares the code itself; the check after it makes sure that no surface came back with
  // the error.
  auto s = Create(d, c.expected);
  EXPECT_FALSE(s);
}

// The flags for a surface with a size; cases add to them with an OR when they need a format or a
// back buffer count.
constexpr DWORD kSized = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;

// Each case is meant to have one fault, so that its code is unambiguous. In OverlappingMasks,
// 0xFC00 and 0x07E0 share the bit 0x0400. An empty format is ignored unless DDSD_PIXELFORMAT is
// set, but a z-buffer can't do without one.
INSTANTIATE_TEST_SUITE_P(
    All, SurfaceRefusals,
    ::testing::Values(
        RefusalCase{"NoHeight", DDSD_CAPS | DDSD_WIDTH, DDSCAPS_OFFSCREENPLAIN, 8, 8, {}, DDERR_INVALIDPARAMS},
        RefusalCase{"ZeroWidth", kSized, DDSCAPS_OFFSCREENPLAIN, 0, 8, {}, DDERR_INVALIDPARAMS},
        RefusalCase{"TooWide", kSized, DDSCAPS_OFFSCREENPLAIN, 20000, 8, {}, DDERR_TOOBIGWIDTH},
        RefusalCase{"BothMemories", kSized, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY, 8,
                    8, {}, DDERR_INVALIDCAPS},
        RefusalCase{"BackBufferAsked", kSized, DDSCAPS_BACKBUFFER, 8, 8, {}, DDERR_INVALIDCAPS},
        RefusalCase{"FlipWithoutComplex", kSized | DDSD_BACKBUFFERCOUNT, DDSCAPS_FLIP, 8, 8, {},
                    DDERR_INVALIDCAPS},
        RefusalCase{"PrimaryWithSize", kSized, DDSCAPS_PRIMARYSURFACE, 8, 8, {}, DDERR_INVALIDPARAMS},
        RefusalCase{"PrimaryInSystemMemory", DDSD_CAPS, DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY, 0, 0, {},
                    DDERR_INVALIDCAPS},
        RefusalCase{"PrimaryFlipInNormalMode", DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                    DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX, 0, 0, {}, DDERR_NOEXCLUSIVEMODE},
        RefusalCase{"Rgb8Bits", kSized | DDSD_PIXELFORMAT, DDSCAPS_OFFSCREENPLAIN, 8, 8, Rgb(8, 0xE0, 0x1C, 0x3),
                    DDERR_INVALIDPIXELFORMAT},
        RefusalCase{"OverlappingMasks", kSized | DDSD_PIXELFORMAT, DDSCAPS_OFFSCREENPLAIN, 8, 8,
                    Rgb(16, 0xFC00, 0x07E0, 0x001F), DDERR_INVALIDPIXELFORMAT},
        RefusalCase{"ZBufferWithoutDepth", kSized, DDSCAPS_ZBUFFER, 8, 8, {}, DDERR_INVALIDPIXELFORMAT},
        RefusalCase{"ZBufferOf12Bits", kSized | DDSD_PIXELFORMAT, DDSCAPS_ZBUFFER, 8, 8, ZBuffer(12),
                    DDERR_INVALIDPIXELFORMAT},
        RefusalCase{"OverlayWithoutOverlayHardware", kSized, DDSCAPS_OVERLAY, 8, 8, {}, DDERR_NOOVERLAYHW}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CreateSurfaceTest, DescriptionSizeIsChecked) {
  DDSURFACEDESC2 d = Desc(DDSD_CAPS);
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  // The size is the only fault here: the same request with the right size is what Primary makes
  // below. The size is checked on descriptions to be filled in as well, as the second half shows.
  d.dwSize = 120;
  Ref<IDirectDrawSurface4> s;
  EXPECT_EQ(dd_->CreateSurface(&d, s.out(), nullptr), DDERR_INVALIDPARAMS);
  auto primary = Primary();
  DDSURFACEDESC2 got = Desc();
  got.dwSize = 108;
  EXPECT_EQ(primary->GetSurfaceDesc(&got), DDERR_INVALIDPARAMS);
}

TEST_F(CreateSurfaceTest, NothingBeforeACooperativeLevel) {
  // The fixture's own object already has its level from Start, so the test needs a new one.
  Ref<IDirectDraw> fresh;
  ASSERT_EQ(DirectDrawCreate(nullptr, fresh.out(), nullptr), DD_OK);
  DDSURFACEDESC d{};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  Ref<IDirectDrawSurface> s;
  EXPECT_EQ(fresh->CreateSurface(&d, s.out(), nullptr), DDERR_NOCOOPERATIVELEVELSET);
}

TEST_F(CreateSurfaceTest, PrimaryIsTheScreenInItsFormat) {
  auto primary = Primary();
  ASSERT_TRUE(primary);
  DDSURFACEDESC2 d = Desc();
  ASSERT_EQ(primary->GetSurfaceDesc(&d), DD_OK);
  EXPECT_EQ(d.dwWidth, 64u);
  EXPECT_EQ(d.dwHeight, 48u);
  EXPECT_EQ(d.lPitch, 64 * 4);
  EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, 32u);
  EXPECT_EQ(d.ddpfPixelFormat.dwRBitMask, 0xFF0000u);
  EXPECT_TRUE(d.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE);
  EXPECT_TRUE(d.ddsCaps.dwCaps & DDSCAPS_VISIBLE);

  // A fill of the primary is a fill of the screen.
  RECT r{10, 10, 12, 12};
  // The area covers x and y 10 to 11, so (12, 12) is the first point past its corner and stays
  // black.
  ASSERT_EQ(Fill(primary.get(), 0x00FF8000, &r), DD_OK);
  EXPECT_EQ(Seen(10, 10), 0xFF8000u);
  EXPECT_EQ(Seen(12, 12), 0u);

  // GetGDISurface hands out the same object.
  Ref<IDirectDrawSurface4> gdi;
  ASSERT_EQ(dd_->GetGDISurface(gdi.out()), DD_OK);
  EXPECT_EQ(gdi.get(), primary.get());
}

TEST_F(CreateSurfaceTest, NormalModeAllowsSeveralPrimariesExclusiveModeOne) {
  auto first = Primary();
  auto second = Primary();
  EXPECT_TRUE(second);
  HWND top = Window(0, 0, 64, 48);
  ASSERT_EQ(dd_->SetCooperativeLevel(top, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  DDSURFACEDESC2 d = Desc(DDSD_CAPS);
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  // The primaries made in normal mode still count after the switch, so another is refused until
  // both are released.
  Create(d, DDERR_PRIMARYSURFACEALREADYEXISTS);
  first.reset();
  second.reset();
  // The returned reference is a temporary, so this primary is released again at the end of the
  // statement.
  EXPECT_TRUE(Create(d));

  // Only one object of the process may be exclusive.
  Ref<IDirectDraw> other;
  ASSERT_EQ(DirectDrawCreate(nullptr, other.out(), nullptr), DD_OK);
  EXPECT_EQ(other->SetCooperativeLevel(top, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DDERR_EXCLUSIVEMODEALREADYSET);
  // Exclusive without fullscreen is an invalid combination, and that is reported even though dd_
  // holds exclusive mode at this point.
  EXPECT_EQ(other->SetCooperativeLevel(top, DDSCL_EXCLUSIVE), DDERR_INVALIDPARAMS);
  // Leaves exclusive mode before the window goes away in TearDown. Normal mode accepts a null
  // window, as in Start.
  EXPECT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
}

TEST_F(CreateSurfaceTest, TheTwoGenerationsAreOneObject) {
  auto s = Plain(8, 8);
  Ref<IDirectDrawSurface> v1;
  ASSERT_EQ(s->QueryInterface(IID_IDirectDrawSurface, reinterpret_cast<void**>(v1.out())), DD_OK);
  Ref<IDirectDrawSurface4> back;
  ASSERT_EQ(v1->QueryInterface(IID_IDirectDrawSurface4, reinterpret_cast<void**>(back.out())), DD_OK);
  // Going to the old interface and back must give the very same pointer, not just an equal
  // surface.
  EXPECT_EQ(back.get(), s.get());
  DDSURFACEDESC old{};
  old.dwSize = sizeof(old);
  ASSERT_EQ(v1->GetSurfaceDesc(&old), DD_OK);
  EXPECT_EQ(old.dwWidth, 8u);
  // Starts out non-null on purpose, so the check below proves that a failed query clears the
  // pointer.
  void* none = &old;
  EXPECT_EQ(s->QueryInterface(IID_IDirectDrawClipper, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);

  // GetDDInterface leads back to the DirectDraw object.
  Ref<IDirectDraw> owner;
  ASSERT_EQ(s->GetDDInterface(reinterpret_cast<void**>(owner.out())), DD_OK);
  // The owner comes back as the old interface. It is turned into an IDirectDraw4 first, so that
  // two pointers of the same interface are compared.
  Ref<IDirectDraw4> owner4;
  ASSERT_EQ(owner->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(owner4.out())), DD_OK);
  EXPECT_EQ(owner4.get(), dd_.get());
}

TEST_F(CreateSurfaceTest, OldDescriptionsMakeZBuffersFromTheirDepth) {
  Ref<IDirectDraw> dd1;
  ASSERT_EQ(dd_->QueryInterface(IID_IDirectDraw, reinterpret_cast<void**>(dd1.out())), DD_OK);
  DDSURFACEDESC d{};
  d.dwSize = sizeof(d);
  // The old description gives the depth in a field and flag of its own instead of a pixel format.
  // The surface must still report a proper z-buffer format with 16 bits.
  d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_ZBUFFERBITDEPTH;
  d.dwWidth = 4;
  d.dwHeight = 4;
  d.dwZBufferBitDepth = 16;
  d.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;
  Ref<IDirectDrawSurface> z;
  ASSERT_EQ(dd1->CreateSurface(&d, z.out(), nullptr), DD_OK);
  DDPIXELFORMAT pf{};
  ASSERT_EQ(z->GetPixelFormat(&pf), DD_OK);
  EXPECT_EQ(pf.dwFlags, static_cast<DWORD>(DDPF_ZBUFFER));
  EXPECT_EQ(pf.dwZBufferBitDepth, 16u);
}

TEST_F(CreateSurfaceTest, MipMapChainsHalveDownToOnePixel) {
  DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT);
  d.dwWidth = 8;
  d.dwHeight = 4;
  // No level count is given, so the chain is expected to run to the end: 8 x 4, 4 x 2, 2 x 1, 1 x
  // 1. The height reaches one before the width does and stays there.
  d.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX | DDSCAPS_SYSTEMMEMORY;
  auto top = Create(d);
  ASSERT_TRUE(top);
  std::vector<DWORD> widths;
  Ref<IDirectDrawSurface4> level(top.get());
  // Both top and level release the surface when they go, so level needs a count of its own.
  level->AddRef();
  for (;;) {
    DDSURFACEDESC2 got = Desc();
    level->GetSurfaceDesc(&got);
    widths.push_back(got.dwWidth);
    DDSCAPS2 caps{DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, 0};
    Ref<IDirectDrawSurface4> next;
    // The smallest level has no further one attached, and that failure is what ends the loop.
    if (level->GetAttachedSurface(&caps, next.out()) != DD_OK) break;
    // Moving on drops the reference to the previous level; top keeps the first surface, and the
    // chain with it, alive.
    level = std::move(next);
  }
  EXPECT_EQ(widths, (std::vector<DWORD>{8, 4, 2, 1}));
}

}  // namespace
}  // namespace ddraw_test
