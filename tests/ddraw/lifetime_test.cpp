// Reference counts and the video memory budget.
#include "ddraw_fixture.h"

namespace ddraw_test {
namespace {

using LifetimeTest = DirectDrawTest;

// Watches ownership from outside, through the bytes that VideoMemoryInUse reports and the counts
// that Release returns. Surfaces are made against a known budget, tied to palettes, clippers,
// z-buffers and back buffers, and then released in different orders to see what stays alive and
// what goes. Most sums build on this constant: a 16 x 16 surface at 4 bytes a pixel takes 1024
// bytes.
constexpr std::uint64_t kBytes16x16 = 16 * 16 * 4;

TEST_F(LifetimeTest, ASurfaceTakesItsBytesAndGivesThemBackWhenReleased) {
  auto s = Plain(16, 16, DDSCAPS_VIDEOMEMORY);
  EXPECT_EQ(ddraw::VideoMemoryInUse(), kBytes16x16);
  DDSCAPS2 caps{DDSCAPS_VIDEOMEMORY, 0, 0, 0};
  DWORD total = 0, free = 0;
  ASSERT_EQ(dd_->GetAvailableVidMem(&caps, &total, &free), DD_OK);
  // 1048576 - 12288 leaves 1036288 in total, and 1035264 free once the surface has taken its 1024.
  EXPECT_EQ(total, (1u << 20) - 64 * 48 * 4);  // the screen's pixels count too
  EXPECT_EQ(free, total - kBytes16x16);
  s->AddRef();
  EXPECT_EQ(s->Release(), 1u);
  s.reset();
  EXPECT_EQ(ddraw::VideoMemoryInUse(), 0u);
}

TEST_F(LifetimeTest, RunningOutOfVideoMemoryAndGettingItBack) {
  // 12288 bytes for the screen plus 3072 make room for exactly three surfaces, so the fourth
  // explicit request fails.
  ddraw::OverrideAdapterCapabilities({64 * 48 * 4 + 3 * kBytes16x16, false});
  std::vector<Ref<IDirectDrawSurface4>> held;
  for (int i = 0; i < 3; ++i) held.push_back(Plain(16, 16, DDSCAPS_VIDEOMEMORY));
  Plain(16, 16, DDSCAPS_VIDEOMEMORY, nullptr, DDERR_OUTOFVIDEOMEMORY);
  // Without a memory request the surface goes to system memory instead.
  auto fallback = Plain(16, 16);
  DDSCAPS2 caps{};
  fallback->GetCaps(&caps);
  EXPECT_TRUE(caps.dwCaps & DDSCAPS_SYSTEMMEMORY);
  EXPECT_FALSE(caps.dwCaps & DDSCAPS_VIDEOMEMORY);
  held.pop_back();
  // The surface is a temporary, released at the end of this statement, so it leaves the budget as
  // it was.
  EXPECT_TRUE(Plain(16, 16, DDSCAPS_VIDEOMEMORY));
  // A flipping chain needs room for all its buffers at once.
  held.clear();
  DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_BACKBUFFERCOUNT);
  d.dwWidth = d.dwHeight = 16;
  // Front and three back buffers need 4096 bytes where 3072 are free. The failed call must not
  // keep the buffers that did fit, so the count returns to zero.
  d.dwBackBufferCount = 3;
  d.ddsCaps.dwCaps = DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
  Create(d, DDERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(ddraw::VideoMemoryInUse(), 0u);
}

TEST_F(LifetimeTest, ASurfaceKeepsItsPaletteAndClipperAlive) {
  DDPIXELFORMAT pf = Indexed8();
  auto s = Plain(4, 4, 0, &pf);
  std::vector<PALETTEENTRY> entries(256);
  Ref<IDirectDrawPalette> palette;
  ASSERT_EQ(dd_->CreatePalette(DDPCAPS_8BIT, entries.data(), palette.out(), nullptr), DD_OK);
  Ref<IDirectDrawClipper> clipper;
  ASSERT_EQ(dd_->CreateClipper(0, clipper.out(), nullptr), DD_OK);
  ASSERT_EQ(s->SetPalette(palette.get()), DD_OK);
  ASSERT_EQ(s->SetClipper(clipper.get()), DD_OK);
  EXPECT_EQ(RefCount(palette.get()), 2u);
  EXPECT_EQ(RefCount(clipper.get()), 2u);
  // release() gives up the pointer without lowering the count, so the next line drops that
  // reference by hand. The raw pointer stays valid only because the surface holds the palette.
  IDirectDrawPalette* kept = palette.release();
  EXPECT_EQ(kept->Release(), 1u);  // the surface's reference is left
  Ref<IDirectDrawPalette> again;
  ASSERT_EQ(s->GetPalette(again.out()), DD_OK);
  EXPECT_EQ(again.get(), kept);
  again.reset();
  s->SetClipper(nullptr);
  EXPECT_EQ(RefCount(clipper.get()), 1u);
}

TEST_F(LifetimeTest, AttachedSurfacesLiveAsLongAsTheirSurface) {
  auto render = Plain(8, 8, DDSCAPS_VIDEOMEMORY);
  DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT);
  d.dwWidth = d.dwHeight = 8;
  d.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY;
  d.ddpfPixelFormat = ZBuffer(16);
  auto z = Create(d);
  ASSERT_EQ(render->AddAttachedSurface(z.get()), DD_OK);
  EXPECT_EQ(render->AddAttachedSurface(z.get()), DDERR_SURFACEALREADYATTACHED);
  auto plain = Plain(8, 8);
  EXPECT_EQ(plain->AddAttachedSurface(z.get()), DDERR_SURFACEALREADYDEPENDENT);
  auto wrongSize = Plain(4, 4);
  // The z-buffer already has an owner, yet the error is about the mismatch: the size is checked
  // before the existing attachment.
  EXPECT_EQ(wrongSize->AddAttachedSurface(z.get()), DDERR_CANNOTATTACHSURFACE);
  IDirectDrawSurface4* zKept = z.release();
  EXPECT_EQ(zKept->Release(), 1u);  // held by the render surface
  DDSCAPS2 caps{DDSCAPS_ZBUFFER, 0, 0, 0};
  Ref<IDirectDrawSurface4> found;
  ASSERT_EQ(render->GetAttachedSurface(&caps, found.out()), DD_OK);
  EXPECT_EQ(found.get(), zKept);
  found.reset();

  int enumerated = 0;
  // The callback gets each surface with a reference of its own and has to release it. A lambda
  // without captures converts to a plain function pointer, so the counter travels through the
  // context argument.
  render->EnumAttachedSurfaces(&enumerated, [](LPDIRECTDRAWSURFACE4 s, LPDDSURFACEDESC2 desc, LPVOID c) -> HRESULT {
    ++*static_cast<int*>(c);
    EXPECT_TRUE(desc->ddsCaps.dwCaps & DDSCAPS_ZBUFFER);
    s->Release();
    return DDENUMRET_OK;
  });
  EXPECT_EQ(enumerated, 1);
  // Two other surfaces are still alive, so the drop is measured against this value: 256 bytes for
  // the render surface and 128 for the 16-bit z-buffer.
  const std::uint64_t before = ddraw::VideoMemoryInUse();
  render.reset();  // the z-buffer goes with it
  EXPECT_EQ(ddraw::VideoMemoryInUse(), before - 8 * 8 * 4 - 8 * 8 * 2);
}

TEST_F(LifetimeTest, BackBuffersGoWithTheirFrontEvenWhenStillReferenced) {
  DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_BACKBUFFERCOUNT);
  d.dwWidth = d.dwHeight = 16;
  d.dwBackBufferCount = 1;
  d.ddsCaps.dwCaps = DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
  auto front = Create(d);
  EXPECT_EQ(ddraw::VideoMemoryInUse(), 2 * kBytes16x16);
  DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
  Ref<IDirectDrawSurface4> back;
  ASSERT_EQ(front->GetAttachedSurface(&caps, back.out()), DD_OK);
  // One reference belongs to the chain and one to the caller.
  EXPECT_EQ(RefCount(back.get()), 2u);
  EXPECT_EQ(front->DeleteAttachedSurface(0, back.get()), DDERR_CANNOTDETACHSURFACE);
  // The caller's reference keeps the back buffer's object callable but not its memory. It cannot
  // be restored by itself either, since it was made as part of the chain.
  front.reset();
  EXPECT_EQ(ddraw::VideoMemoryInUse(), 0u);
  EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(Fill(back.get(), 0), DDERR_SURFACELOST);
  EXPECT_EQ(back->Restore(), DDERR_IMPLICITLYCREATED);
  EXPECT_EQ(RefCount(back.get()), 1u);
}

TEST_F(LifetimeTest, SurfacesKeepTheirDirectDrawObjectAlive) {
  auto s = Plain(2, 2);
  // Taking the pointer out of the fixture leaves the surface as the only holder after the Release
  // below.
  IDirectDraw4* dd = dd_.release();
  EXPECT_EQ(dd->Release(), 1u);  // the surface's reference
  EXPECT_EQ(Fill(s.get(), 3), DD_OK);
  Ref<IDirectDraw> owner;
  ASSERT_EQ(s->GetDDInterface(reinterpret_cast<void**>(owner.out())), DD_OK);
  EXPECT_EQ(RefCount(owner.get()), 2u);
}

}  // namespace
}  // namespace ddraw_test
