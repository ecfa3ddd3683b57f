// Lost surfaces refuse work until they are restored.
#include "ddraw_fixture.h"

namespace ddraw_test {
namespace {

using LossTest = DirectDrawTest;

// Takes surfaces away, either with LoseAllSurfaces or by changing the display mode, and follows
// them through refusal and recovery. A lost surface answers drawing and locking with
// DDERR_SURFACELOST until Restore brings back its memory, and a chain is restored through its
// front. The mode tests add that a primary depends on the mode it was made in, and check which
// modes are offered.
TEST_F(LossTest, LostSurfacesRefuseWorkUntilRestored) {
  auto primary = Primary();
  auto video = Plain(4, 4, DDSCAPS_VIDEOMEMORY);
  auto system = Plain(4, 4, DDSCAPS_SYSTEMMEMORY);
  Fill(video.get(), 0x777777);
  ddraw::LoseAllSurfaces();

  EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(video->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(system->IsLost(), DD_OK);  // system memory is never lost
  EXPECT_EQ(Fill(video.get(), 1), DDERR_SURFACELOST);
  // One lost side is enough to stop a blit, whichever side it is.
  EXPECT_EQ(primary->Blt(nullptr, system.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(system->Blt(nullptr, video.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(system->BltFast(0, 0, video.get(), nullptr, 0), DDERR_SURFACELOST);
  DDSURFACEDESC2 d = Desc();
  EXPECT_EQ(video->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
  HDC dc = nullptr;
  EXPECT_EQ(video->GetDC(&dc), DDERR_SURFACELOST);
  EXPECT_EQ(video->GetSurfaceDesc(&d), DD_OK);  // describing still works

  ASSERT_EQ(video->Restore(), DD_OK);
  EXPECT_EQ(video->IsLost(), DD_OK);
  EXPECT_EQ(PixelAt(video.get(), 1, 1), 0u);  // the memory is back, its content is not
  EXPECT_EQ(Fill(video.get(), 1), DD_OK);
  // Restore acts on the one surface it is called on, so the primary stays lost until
  // RestoreAllSurfaces.
  EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
  ASSERT_EQ(dd_->RestoreAllSurfaces(), DD_OK);
  EXPECT_EQ(primary->IsLost(), DD_OK);
}

TEST_F(LossTest, AFlipChainIsLostAndRestoredAsOne) {
  DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_BACKBUFFERCOUNT);
  d.dwWidth = 4;
  d.dwHeight = 4;
  d.dwBackBufferCount = 1;
  d.ddsCaps.dwCaps = DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
  auto front = Create(d);
  DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
  Ref<IDirectDrawSurface4> back;
  ASSERT_EQ(front->GetAttachedSurface(&caps, back.out()), DD_OK);
  ddraw::LoseAllSurfaces();
  EXPECT_EQ(front->Flip(nullptr, 0), DDERR_SURFACELOST);
  // The back buffer was made along with the front and cannot be restored alone; restoring the
  // front brings both back.
  EXPECT_EQ(back->Restore(), DDERR_IMPLICITLYCREATED);
  ASSERT_EQ(front->Restore(), DD_OK);
  EXPECT_EQ(back->IsLost(), DD_OK);
  EXPECT_EQ(front->Flip(nullptr, 0), DD_OK);
}

TEST_F(LossTest, ADisplayModeChangeLosesSurfacesAndThePrimaryCannotComeBack) {
  HWND top = Window(0, 0, 64, 48);
  // Only a caller at the exclusive level may change the mode, so the first attempt is refused.
  ASSERT_EQ(dd_->SetDisplayMode(32, 24, 16, 0, 0), DDERR_NOEXCLUSIVEMODE);
  ASSERT_EQ(dd_->SetCooperativeLevel(top, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  auto primary = Primary();
  auto video = Plain(4, 4);
  ASSERT_EQ(dd_->SetDisplayMode(32, 24, 16, 0, 0), DD_OK);
  EXPECT_EQ(win32::GetScreenMode().width, 32);
  EXPECT_EQ(video->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
  // The primary was made at 64 x 48 with 32 bits and does not fit 32 x 24 with 16. The other
  // surface is not bound to the screen's mode and comes back.
  EXPECT_EQ(primary->Restore(), DDERR_WRONGMODE);
  EXPECT_EQ(video->Restore(), DD_OK);
  DDSURFACEDESC2 mode = Desc();
  ASSERT_EQ(dd_->GetDisplayMode(&mode), DD_OK);
  EXPECT_EQ(mode.ddpfPixelFormat.dwRGBBitCount, 16u);
  // Green has six bits in 5-6-5, bits 5 to 10, which gives 0x07E0.
  EXPECT_EQ(mode.ddpfPixelFormat.dwGBitMask, 0x07E0u);
  EXPECT_EQ(dd_->SetDisplayMode(32, 24, 12, 0, 0), DDERR_INVALIDMODE);

  ASSERT_EQ(dd_->RestoreDisplayMode(), DD_OK);
  EXPECT_EQ(win32::GetScreenMode().width, 64);
  EXPECT_EQ(primary->Restore(), DD_OK);  // the mode it was made in is back
  dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
}

TEST_F(LossTest, EnumDisplayModesOffersTheCurrentModeAndFilters) {
  // The local type hides the Seen function inside this test.
  struct Seen {
    int all = 0;
    bool current = false;
  } seen;
  // It captures nothing, so it converts to the callback type and serves both enumerations, with
  // the tally passed as context.
  auto count = [](LPDDSURFACEDESC2 d, LPVOID context) -> HRESULT {
    auto* s = static_cast<Seen*>(context);
    ++s->all;
    if (d->dwWidth == 64 && d->dwHeight == 48 && d->ddpfPixelFormat.dwRGBBitCount == 32) s->current = true;
    return DDENUMRET_OK;
  };
  ASSERT_EQ(dd_->EnumDisplayModes(0, nullptr, &seen, count), DD_OK);
  EXPECT_TRUE(seen.current);
  Seen filtered;
  // The flags name the fields that filter. Bit depth is not among them, so 640 x 480 comes back
  // once for each depth.
  DDSURFACEDESC2 filter = Desc(DDSD_WIDTH | DDSD_HEIGHT);
  filter.dwWidth = 640;
  filter.dwHeight = 480;
  ASSERT_EQ(dd_->EnumDisplayModes(0, &filter, &filtered, count), DD_OK);
  EXPECT_EQ(filtered.all, 4);  // 8, 16, 24 and 32 bits
}

}  // namespace
}  // namespace ddraw_test
