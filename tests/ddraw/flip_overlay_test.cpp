// Flipping chains and overlays, seen through the scan-out.
#include "ddraw_fixture.h"

namespace ddraw_test {
namespace {

using FlipTest = DirectDrawTest;

// Builds flipping chains and overlays through the fixture and checks them from two sides: Seen
// reads what the scan-out shows, while PixelAt reads what one surface holds. The flip tests give
// each buffer its own colour, flip, and look at which colour now sits behind which interface, so a
// rotation appears as colours moving between fixed pointers. The overlay tests start the fixture
// with an adapter that offers an overlay, lay a chain over the primary with UpdateOverlay and
// compare points inside and outside the keyed area.
TEST_F(FlipTest, PrimaryChainFlipChangesWhatTheScreenShows) {
  HWND top = Window(0, 0, 64, 48);
  // DirectDraw hands out a flippable primary only at the exclusive level, so this has to come
  // before Create.
  ASSERT_EQ(dd_->SetCooperativeLevel(top, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  // A primary takes its size from the display mode, so only the caps and the back buffer count are
  // marked as valid.
  DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT);
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  d.dwBackBufferCount = 1;
  auto front = Create(d);
  ASSERT_TRUE(front);
  DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
  Ref<IDirectDrawSurface4> back;
  ASSERT_EQ(front->GetAttachedSurface(&caps, back.out()), DD_OK);
  DDSCAPS2 backCaps{};
  back->GetCaps(&backCaps);
  EXPECT_TRUE(backCaps.dwCaps & DDSCAPS_BACKBUFFER);
  EXPECT_FALSE(backCaps.dwCaps & DDSCAPS_PRIMARYSURFACE);

  Fill(front.get(), 0x0000FF);
  Fill(back.get(), 0xFF0000);
  EXPECT_EQ(Seen(5, 5), 0x0000FFu);
  ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(Seen(5, 5), 0xFF0000u);
  EXPECT_EQ(PixelAt(back.get(), 5, 5), 0x0000FFu);  // the old front is behind now
  // Only the front of a chain can start a flip.
  EXPECT_EQ(back->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);

  // A locked back buffer holds the flip up.
  DDSURFACEDESC2 locked = Desc();
  ASSERT_EQ(back->Lock(nullptr, &locked, 0, nullptr), DD_OK);
  EXPECT_EQ(front->Flip(nullptr, 0), DDERR_SURFACEBUSY);
  back->Unlock(nullptr);
  // Both references must be gone before the byte count is read, as it has to fall to zero for the
  // whole chain.
  back.reset();
  front.reset();
  EXPECT_EQ(ddraw::VideoMemoryInUse(), 0u);
  dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
}

// Two back buffers make a ring: front, b1, b2 and round to the front. One plain flip turns the
// colours 1, 2, 3 into 2, 3, 1, as each interface takes the memory of the next and the front's
// goes to the end.
TEST_F(FlipTest, OffScreenChainRotatesThroughItsBuffers) {
  DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_BACKBUFFERCOUNT);
  d.dwWidth = 2;
  d.dwHeight = 2;
  d.dwBackBufferCount = 2;
  d.ddsCaps.dwCaps = DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
  auto front = Create(d);
  ASSERT_TRUE(front);
  // The later links are asked for by DDSCAPS_FLIP, because the last one leads to the front, which
  // is no back buffer.
  DDSCAPS2 backCaps{DDSCAPS_BACKBUFFER, 0, 0, 0}, flipCaps{DDSCAPS_FLIP, 0, 0, 0};
  Ref<IDirectDrawSurface4> b1, b2, wraps;
  ASSERT_EQ(front->GetAttachedSurface(&backCaps, b1.out()), DD_OK);
  ASSERT_EQ(b1->GetAttachedSurface(&flipCaps, b2.out()), DD_OK);
  ASSERT_EQ(b2->GetAttachedSurface(&flipCaps, wraps.out()), DD_OK);
  EXPECT_EQ(wraps.get(), front.get());
  Fill(front.get(), 1);
  Fill(b1.get(), 2);
  Fill(b2.get(), 3);
  ASSERT_EQ(front->Flip(nullptr, 0), DD_OK);
  EXPECT_EQ(PixelAt(front.get(), 0, 0), 2u);
  EXPECT_EQ(PixelAt(b1.get(), 0, 0), 3u);
  EXPECT_EQ(PixelAt(b2.get(), 0, 0), 1u);
  // b2 holds 1 at this point, so naming it brings 1 forward at once; a second plain flip would
  // have brought 3.
  ASSERT_EQ(front->Flip(b2.get(), 0), DD_OK);  // straight to that buffer
  EXPECT_EQ(PixelAt(front.get(), 0, 0), 1u);
}

class OverlayTest : public DirectDrawTest {
 protected:
  // The true turns overlay support on; 1u << 20 gives the adapter 1048576 bytes of video memory.
  void SetUp() override { Start(win32::ScreenMode{64, 48, 32, 400, 300}, {1u << 20, true}); }

  Ref<IDirectDrawSurface4> OverlayChain(int w, int h) {
    DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_BACKBUFFERCOUNT);
    d.dwWidth = static_cast<DWORD>(w);
    d.dwHeight = static_cast<DWORD>(h);
    d.dwBackBufferCount = 1;
    d.ddsCaps.dwCaps = DDSCAPS_OVERLAY | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
    return Create(d);
  }

  // Low and high end of the key are the same value, so exactly one colour matches.
  static DDOVERLAYFX KeyFx(DWORD key) {
    DDOVERLAYFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dckDestColorkey = DDCOLORKEY{key, key};
    return fx;
  }
};

TEST_F(OverlayTest, ShowsOnlyWhereThePrimaryHoldsTheKey) {
  auto primary = Primary();
  auto overlay = OverlayChain(8, 8);
  ASSERT_TRUE(overlay);
  Fill(overlay.get(), 0x00FF00);
  Fill(primary.get(), 0x202020);
  // Right and bottom edges are exclusive: the key fills x and y from 10 to 13.
  RECT keyed{10, 10, 14, 14};
  Fill(primary.get(), 0x800080, &keyed);

  // Source and destination are both 8 x 8, so nothing is stretched. The overlay covers 8 to 15
  // each way, which puts (11, 11) on the key and (9, 9) beside it.
  RECT src{0, 0, 8, 8}, dst{8, 8, 16, 16};
  DDOVERLAYFX fx = KeyFx(0x800080);
  // DDOVER_KEYDESTOVERRIDE takes the key from the effects record, and DDOVER_DDFX says that the
  // record is there. The primary needs no key of its own for this.
  ASSERT_EQ(overlay->UpdateOverlay(&src, primary.get(), &dst, DDOVER_SHOW | DDOVER_KEYDESTOVERRIDE | DDOVER_DDFX,
                                   &fx),
            DD_OK);
  EXPECT_EQ(Seen(11, 11), 0x00FF00u);
  EXPECT_EQ(Seen(9, 9), 0x202020u);   // inside the overlay, but no key there
  EXPECT_EQ(Seen(20, 20), 0x202020u);  // outside the overlay
  // What the primary holds is unchanged: the overlay is only in the scan-out.
  EXPECT_EQ(PixelAt(primary.get(), 11, 11), 0x800080u);

  // Flipping the chain shows the back buffer's pixels.
  DDSCAPS2 caps{DDSCAPS_OVERLAY | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY, 0, 0, 0};
  Ref<IDirectDrawSurface4> back;
  ASSERT_EQ(overlay->GetAttachedSurface(&caps, back.out()), DD_OK);
  Fill(back.get(), 0xFF00FF);
  ASSERT_EQ(overlay->Flip(nullptr, DDFLIP_NOVSYNC), DD_OK);
  EXPECT_EQ(Seen(11, 11), 0xFF00FFu);

  LONG x = 0, y = 0;
  // The size stays 8 x 8, so the overlay now covers 30 to 37 each way and (11, 11) shows the
  // primary's key colour itself.
  ASSERT_EQ(overlay->SetOverlayPosition(30, 30), DD_OK);
  overlay->GetOverlayPosition(&x, &y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(Seen(11, 11), 0x800080u);

  ASSERT_EQ(overlay->UpdateOverlay(nullptr, primary.get(), nullptr, DDOVER_HIDE, nullptr), DD_OK);
  EXPECT_EQ(overlay->SetOverlayPosition(0, 0), DDERR_OVERLAYNOTVISIBLE);
}

// DDOVER_KEYDEST reads the key stored on the primary, so the same call fails until SetColorKey has
// set one.
TEST_F(OverlayTest, KeyDestUsesThePrimarysOverlayKeyAndStretches) {
  auto primary = Primary();
  auto overlay = OverlayChain(2, 2);
  // The right column is green and the left one blue. Stretched from 2 to 8 pixels, each source
  // column covers four: x = 3 comes from column 0 and x = 4 from column 1.
  RECT right{1, 0, 2, 2};
  Fill(overlay.get(), 0x0000FF);
  Fill(overlay.get(), 0x00FF00, &right);
  Fill(primary.get(), 0x010101);
  RECT dst{0, 0, 8, 8};
  EXPECT_EQ(overlay->UpdateOverlay(nullptr, primary.get(), &dst, DDOVER_SHOW | DDOVER_KEYDEST, nullptr),
            DDERR_NOCOLORKEY);
  DDCOLORKEY key{0x010101, 0x010101};
  ASSERT_EQ(primary->SetColorKey(DDCKEY_DESTOVERLAY, &key), DD_OK);
  ASSERT_EQ(overlay->UpdateOverlay(nullptr, primary.get(), &dst, DDOVER_SHOW | DDOVER_KEYDEST, nullptr), DD_OK);
  EXPECT_EQ(Seen(3, 3), 0x0000FFu);
  EXPECT_EQ(Seen(4, 3), 0x00FF00u);
}

TEST_F(OverlayTest, OneOverlayAtATimeAndOnlyOnThePrimary) {
  auto primary = Primary();
  auto first = OverlayChain(4, 4);
  auto second = OverlayChain(4, 4);
  auto plain = Plain(4, 4);
  ASSERT_EQ(first->UpdateOverlay(nullptr, primary.get(), nullptr, DDOVER_SHOW, nullptr), DD_OK);
  EXPECT_EQ(second->UpdateOverlay(nullptr, primary.get(), nullptr, DDOVER_SHOW, nullptr), DDERR_OUTOFCAPS);
  // The first overlay still holds the only slot, yet the error names the target: the surface types
  // are checked before the free slot.
  EXPECT_EQ(second->UpdateOverlay(nullptr, plain.get(), nullptr, DDOVER_SHOW, nullptr), DDERR_INVALIDSURFACETYPE);
  EXPECT_EQ(plain->UpdateOverlay(nullptr, primary.get(), nullptr, DDOVER_SHOW, nullptr), DDERR_NOTAOVERLAYSURFACE);
  DDCAPS caps{};
  caps.dwSize = sizeof(caps);
  ASSERT_EQ(dd_->GetCaps(&caps, nullptr), DD_OK);
  EXPECT_TRUE(caps.dwCaps & DDCAPS_OVERLAY);
  EXPECT_EQ(caps.dwMaxVisibleOverlays, 1u);
  EXPECT_EQ(caps.dwCurrVisibleOverlays, 1u);
  // Dropping the last reference frees the slot without a DDOVER_HIDE.
  first.reset();  // a released overlay no longer shows
  EXPECT_EQ(second->UpdateOverlay(nullptr, primary.get(), nullptr, DDOVER_SHOW, nullptr), DD_OK);
}

TEST_F(FlipTest, WithoutOverlayHardwareCapsSayNoOverlay) {
  DDCAPS caps{};
  caps.dwSize = sizeof(caps);
  DDCAPS emulation{};
  // The second record announces a smaller layout, and its size field has to come back unchanged.
  emulation.dwSize = kDdCapsSizeDx5;
  ASSERT_EQ(dd_->GetCaps(&caps, &emulation), DD_OK);
  EXPECT_FALSE(caps.dwCaps & DDCAPS_OVERLAY);
  EXPECT_FALSE(caps.ddsCaps.dwCaps & DDSCAPS_OVERLAY);
  EXPECT_TRUE(caps.dwCaps & DDCAPS_BLTSTRETCH);
  EXPECT_TRUE(caps.dwZBufferBitDepths & DDBD_16);
  EXPECT_EQ(emulation.dwSize, kDdCapsSizeDx5);
  // A size that belongs to no known layout is refused instead of being filled in part.
  caps.dwSize = 200;
  EXPECT_EQ(dd_->GetCaps(&caps, nullptr), DDERR_INVALIDPARAMS);
}

}  // namespace
}  // namespace ddraw_test
