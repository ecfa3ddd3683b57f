// Blt and BltFast moving real pixels: fills, stretches, colour keys,
// conversions and overlapping copies.
#include "ddraw_fixture.h"

namespace ddraw_test {
namespace {

class BltTest : public DirectDrawTest {
 protected:
  // A 4 x 2 source with a distinct pixel in every place.
  Ref<IDirectDrawSurface4> Numbered() {
    auto s = Plain(4, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        // The right and bottom edges are exclusive, so this rectangle covers a single pixel.
        RECT r{x, y, x + 1, y + 1};
        // The red byte holds the row and the low byte the column, both counted from one: (0, 0) is
        // 0x010001 and (3, 1) is 0x020004. No pixel is zero, so a copied pixel differs from a
        // cleared one.
        Fill(s.get(), static_cast<DWORD>(0x010000 * (y + 1) + x + 1), &r);
      }
    return s;
  }
};

TEST_F(BltTest, ColorFillCoversExactlyTheRectangle) {
  auto s = Plain(8, 8);
  ASSERT_EQ(Fill(s.get(), 0x112233), DD_OK);
  // Columns 2 to 4 of row 3 only. The checks take the first and last pixel inside, then the ones
  // just past the right and bottom edges.
  RECT r{2, 3, 5, 4};
  ASSERT_EQ(Fill(s.get(), 0xABCDEF, &r), DD_OK);
  EXPECT_EQ(PixelAt(s.get(), 2, 3), 0xABCDEFu);
  EXPECT_EQ(PixelAt(s.get(), 4, 3), 0xABCDEFu);
  EXPECT_EQ(PixelAt(s.get(), 5, 3), 0x112233u);
  EXPECT_EQ(PixelAt(s.get(), 2, 4), 0x112233u);
}

TEST_F(BltTest, CopyStretchesAndShrinksByNearestPixel) {
  auto source = Numbered();
  auto dest = Plain(8, 4);
  // Null rectangles mean both whole surfaces, so 4 x 2 is doubled to 8 x 4 and each source pixel
  // fills a 2 x 2 block. Destination (7, 3) comes from (3, 1), and (2, 2) from (1, 1).
  ASSERT_EQ(dest->Blt(nullptr, source.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(PixelAt(dest.get(), 0, 0), 0x010001u);
  EXPECT_EQ(PixelAt(dest.get(), 1, 1), 0x010001u);
  EXPECT_EQ(PixelAt(dest.get(), 7, 3), 0x020004u);
  EXPECT_EQ(PixelAt(dest.get(), 2, 2), 0x020002u);

  auto small = Plain(2, 1);
  ASSERT_EQ(small->Blt(nullptr, source.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
  // Halving puts each centre exactly on a pixel boundary, and the pixel before it wins: 1.0 takes
  // column 0 and 3.0 takes column 2.
  EXPECT_EQ(PixelAt(small.get(), 0, 0), 0x010001u);
  EXPECT_EQ(PixelAt(small.get(), 1, 0), 0x010003u);
}

// The same rule as StretchBlt: the source pixel under each destination
// pixel's centre, so a shrink by 3 takes the middle pixel of each three.
TEST_F(BltTest, ShrinkTakesThePixelUnderEachCentreAsGdiDoes) {
  auto source = Plain(6, 1);
  for (int x = 0; x < 6; ++x) {
    RECT r{x, 0, x + 1, 1};
    Fill(source.get(), static_cast<DWORD>(0x10 * (x + 1)), &r);
  }
  auto dest = Plain(2, 1);
  ASSERT_EQ(dest->Blt(nullptr, source.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
  // The centres lie at 1.5 and 4.5 in the source, inside columns 1 and 4, which hold 0x20 and
  // 0x50.
  EXPECT_EQ(PixelAt(dest.get(), 0, 0), 0x20u);
  EXPECT_EQ(PixelAt(dest.get(), 1, 0), 0x50u);
}

TEST_F(BltTest, SourceColorKeyLeavesKeyedPixelsAlone) {
  auto source = Plain(2, 1);
  RECT left{0, 0, 1, 1};
  Fill(source.get(), 0xFF0000);
  // The whole surface is filled red first and the left pixel blackened afterwards; the other order
  // would wipe out the black.
  Fill(source.get(), 0x000000, &left);
  auto dest = Plain(2, 1);
  Fill(dest.get(), 0x00FF00);

  // Asking for the source key before one is set is an error and not a plain copy.
  EXPECT_EQ(dest->Blt(nullptr, source.get(), nullptr, DDBLT_KEYSRC, nullptr), DDERR_COLORKEYNOTSET);
  DDCOLORKEY black{0, 0};
  ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &black), DD_OK);
  ASSERT_EQ(dest->Blt(nullptr, source.get(), nullptr, DDBLT_KEYSRC | DDBLT_WAIT | DDBLT_ASYNC, nullptr), DD_OK);
  // The left source pixel is black and matches the key, so the green underneath stays; the red one
  // is copied.
  EXPECT_EQ(PixelAt(dest.get(), 0, 0), 0x00FF00u);
  EXPECT_EQ(PixelAt(dest.get(), 1, 0), 0xFF0000u);

  // An override key from the effects record: now red is transparent.
  Fill(dest.get(), 0x00FF00);
  DDBLTFX fx = Fx();
  fx.ddckSrcColorkey = DDCOLORKEY{0xFF0000, 0xFF0000};
  // The surface still has its black key, but the override replaces it for this call: black is now
  // written and red is held back.
  ASSERT_EQ(dest->Blt(nullptr, source.get(), nullptr, DDBLT_KEYSRCOVERRIDE, &fx), DD_OK);
  EXPECT_EQ(PixelAt(dest.get(), 0, 0), 0x000000u);
  EXPECT_EQ(PixelAt(dest.get(), 1, 0), 0x00FF00u);
}

TEST_F(BltTest, DestinationColorKeyWritesOnlyOverTheKey) {
  auto source = Plain(2, 1);
  Fill(source.get(), 0x0000FF);
  auto dest = Plain(2, 1);
  RECT left{0, 0, 1, 1};
  Fill(dest.get(), 0x101010);
  Fill(dest.get(), 0x800080, &left);
  DDCOLORKEY purple{0x800080, 0x800080};
  ASSERT_EQ(dest->SetColorKey(DDCKEY_DESTBLT, &purple), DD_OK);
  // The key belongs to the destination here. Only the left pixel holds purple and is overwritten;
  // the right one keeps its grey.
  ASSERT_EQ(dest->Blt(nullptr, source.get(), nullptr, DDBLT_KEYDEST, nullptr), DD_OK);
  EXPECT_EQ(PixelAt(dest.get(), 0, 0), 0x0000FFu);
  EXPECT_EQ(PixelAt(dest.get(), 1, 0), 0x101010u);
}

TEST_F(BltTest, ColorKeysAreRangesWithColorSpace) {
  auto s = Plain(1, 1);
  DDCOLORKEY range{0x10, 0x20};
  ASSERT_EQ(s->SetColorKey(DDCKEY_SRCBLT | DDCKEY_COLORSPACE, &range), DD_OK);
  DDCOLORKEY got{};
  ASSERT_EQ(s->GetColorKey(DDCKEY_SRCBLT, &got), DD_OK);
  EXPECT_EQ(got.dwColorSpaceHighValue, 0x20u);
  // The high value passed in is still 0x20, but it is replaced by the low one, so the key matches
  // a single colour.
  ASSERT_EQ(s->SetColorKey(DDCKEY_SRCBLT, &range), DD_OK);  // without COLORSPACE only the low value
  s->GetColorKey(DDCKEY_SRCBLT, &got);
  EXPECT_EQ(got.dwColorSpaceHighValue, 0x10u);
  // Source and destination keys are kept apart, so setting one does not answer for the other. A
  // call may also set only one kind at a time, as the next line checks.
  EXPECT_EQ(s->GetColorKey(DDCKEY_DESTBLT, &got), DDERR_NOCOLORKEY);
  EXPECT_EQ(s->SetColorKey(DDCKEY_SRCBLT | DDCKEY_DESTBLT, &range), DDERR_INVALIDPARAMS);
}

TEST_F(BltTest, FormatsConvertThroughTheirColours) {
  DDPIXELFORMAT f565 = Rgb(16, 0xF800, 0x07E0, 0x001F);
  auto source = Plain(1, 1, 0, &f565);
  // All five red bits are set. They must widen to 0xFF and not stop at 0xF8, as a bare shift would
  // leave them.
  Fill(source.get(), 0xF800);  // full red
  auto dest = Plain(1, 1);
  ASSERT_EQ(dest->Blt(nullptr, source.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(PixelAt(dest.get(), 0, 0), 0xFF0000u);
}

TEST_F(BltTest, CopyWithinOneSurfaceReadsTheOldPixels) {
  auto s = Numbered();
  // The two rectangles overlap and the target lies one pixel to the right. Copying from left to
  // right in place would read pixels already overwritten and smear 0x010001 along the row.
  RECT to{1, 0, 4, 1}, from{0, 0, 3, 1};
  ASSERT_EQ(s->Blt(&to, s.get(), &from, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(PixelAt(s.get(), 1, 0), 0x010001u);
  EXPECT_EQ(PixelAt(s.get(), 2, 0), 0x010002u);
  EXPECT_EQ(PixelAt(s.get(), 3, 0), 0x010003u);
  // One row onto the next, stretched: still from the old content.
  RECT row0{0, 0, 4, 1}, rows{0, 0, 4, 2};
  ASSERT_EQ(s->Blt(&rows, s.get(), &row0, DDBLT_WAIT, nullptr), DD_OK);
  // The first copy left row 0 as columns 1, 1, 2, 3 of the old numbering, so its last pixel is
  // 0x010003. Row 0 is both source and target of this stretch.
  EXPECT_EQ(PixelAt(s.get(), 3, 1), 0x010003u);
}

// Unstretched copies of one format move raw rows. Within one surface an
// overlapping block moved in any direction must arrive as it was before the
// move, in every depth with whole bytes per pixel.
TEST_F(BltTest, OverlappingBlocksOfOneSurfaceMoveAsTheyWere) {
  // One surface format, given by its depth and colour masks, and the distance to move the block.
  struct Case { int bits; DWORD red, green, blue; int dx, dy; };
  const Case cases[] = {
      {32, 0xFF0000, 0x00FF00, 0x0000FF, 0, 2},  {32, 0xFF0000, 0x00FF00, 0x0000FF, 0, -2},
      {32, 0xFF0000, 0x00FF00, 0x0000FF, 2, 1},  {32, 0xFF0000, 0x00FF00, 0x0000FF, -1, -1},
      {24, 0xFF0000, 0x00FF00, 0x0000FF, 1, 2},  {24, 0xFF0000, 0x00FF00, 0x0000FF, -2, 0},
      {16, 0xF800, 0x07E0, 0x001F, 0, 1},        {16, 0xF800, 0x07E0, 0x001F, 1, -2},
  };
  constexpr int kSide = 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bits << " bits, by (" << c.dx << ", " << c.dy << ")");
    DDPIXELFORMAT format = Rgb(c.bits, c.red, c.green, c.blue);
    auto s = Plain(kSide, kSide, 0, &format);
    auto valueAt = [&](int x, int y) { return static_cast<DWORD>(1 + x + kSide * y) & c.green; };
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        RECT r{x, y, x + 1, y + 1};
        Fill(s.get(), valueAt(x, y), &r);
      }
    // A block of 3 x 3 moved by at most 2 in either direction always overlaps its old place, and
    // it stays within the 8 x 8 surface at both ends.
    RECT from{2, 2, 5, 5};
    RECT to{from.left + c.dx, from.top + c.dy, from.right + c.dx, from.bottom + c.dy};
    ASSERT_EQ(s->Blt(&to, s.get(), &from, DDBLT_WAIT, nullptr), DD_OK);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        // Inside the target the value expected is the one from before the move, found by stepping
        // back by the offset. Outside it the pixel must not have changed, and that includes the
        // part of the old block left uncovered.
        const bool moved = x >= to.left && x < to.right && y >= to.top && y < to.bottom;
        const DWORD expected = moved ? valueAt(x - c.dx, y - c.dy) : valueAt(x, y);
        EXPECT_EQ(PixelAt(s.get(), x, y), expected) << "at (" << x << ", " << y << ")";
      }
  }
}

TEST_F(BltTest, RopsAndRefusedRequests) {
  auto source = Numbered();
  auto dest = Plain(4, 2);
  DDBLTFX fx = Fx();
  fx.dwROP = SRCCOPY;
  // SRCCOPY through the effects record acts as a plain copy.
  ASSERT_EQ(dest->Blt(nullptr, source.get(), nullptr, DDBLT_ROP, &fx), DD_OK);
  EXPECT_EQ(PixelAt(dest.get(), 3, 1), 0x020004u);
  fx.dwROP = WHITENESS;
  // WHITENESS needs no source surface. It sets all 32 bits, including the byte that holds no
  // colour, so the pixel reads 0xFFFFFFFF.
  ASSERT_EQ(dest->Blt(nullptr, nullptr, nullptr, DDBLT_ROP, &fx), DD_OK);
  EXPECT_EQ(PixelAt(dest.get(), 0, 0), 0xFFFFFFFFu);
  // SRCAND would have to combine source and destination, and is refused rather than approximated.
  fx.dwROP = SRCAND;
  EXPECT_EQ(dest->Blt(nullptr, source.get(), nullptr, DDBLT_ROP, &fx), DDERR_NORASTEROPHW);

  // One rectangle runs past the right edge of the 4-pixel surface, one has its left beyond its
  // right, and one is wider than the source. Each is refused as a whole and not clipped to fit.
  RECT outside{2, 0, 6, 2}, inverted{3, 0, 1, 2}, bigSource{0, 0, 5, 2};
  EXPECT_EQ(dest->Blt(&outside, source.get(), nullptr, 0, nullptr), DDERR_INVALIDRECT);
  EXPECT_EQ(dest->Blt(&inverted, source.get(), nullptr, 0, nullptr), DDERR_INVALIDRECT);
  EXPECT_EQ(dest->Blt(nullptr, source.get(), &bigSource, 0, nullptr), DDERR_INVALIDRECT);
  // A fill takes its colour from the effects record, so a null record is an error. So is a call
  // with neither a source nor an operation, as the next line shows.
  EXPECT_EQ(dest->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dest->Blt(nullptr, nullptr, nullptr, 0, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dest->Blt(nullptr, source.get(), nullptr, DDBLT_ALPHASRC, nullptr), DDERR_NOALPHAHW);
}

TEST_F(BltTest, BltFastCopiesWithoutStretchingAndRefusesClippers) {
  auto source = Numbered();
  auto dest = Plain(8, 4);
  Fill(dest.get(), 0);
  RECT part{1, 0, 3, 2};
  // The 2 x 2 part goes to (5, 2) at its own size: destination (5, 2) takes source (1, 0), and (6,
  // 3) takes (2, 1). The pixel to the left stays zero.
  ASSERT_EQ(dest->BltFast(5, 2, source.get(), &part, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(PixelAt(dest.get(), 5, 2), 0x010002u);
  EXPECT_EQ(PixelAt(dest.get(), 6, 3), 0x020003u);
  EXPECT_EQ(PixelAt(dest.get(), 4, 2), 0u);
  // At (7, 3) a 2 x 2 block would reach column 9 and row 5 of an 8 x 4 surface, and it is refused,
  // not cut off.
  EXPECT_EQ(dest->BltFast(7, 3, source.get(), &part, 0), DDERR_INVALIDRECT);

  DDCOLORKEY key{0x010002, 0x010002};
  source->SetColorKey(DDCKEY_SRCBLT, &key);
  Fill(dest.get(), 0);
  ASSERT_EQ(dest->BltFast(0, 0, source.get(), &part, DDBLTFAST_SRCCOLORKEY), DD_OK);
  // The first pixel of the part is 0x010002, which is the key, so the cleared destination shows
  // through; its neighbour is copied.
  EXPECT_EQ(PixelAt(dest.get(), 0, 0), 0u);
  EXPECT_EQ(PixelAt(dest.get(), 1, 0), 0x010003u);

  Ref<IDirectDrawClipper> clipper;
  ASSERT_EQ(dd_->CreateClipper(0, clipper.out(), nullptr), DD_OK);
  ASSERT_EQ(dest->SetClipper(clipper.get()), DD_OK);
  // The source fits at (0, 0), so only the attached clipper can be the reason for the refusal,
  // although no clip list was ever given to it.
  EXPECT_EQ(dest->BltFast(0, 0, source.get(), nullptr, 0), DDERR_BLTFASTCANTCLIP);
}

TEST_F(BltTest, DepthFillWritesTheDepthValue) {
  DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT);
  d.dwWidth = 2;
  d.dwHeight = 2;
  d.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;
  d.ddpfPixelFormat = ZBuffer(16);
  auto z = Create(d);
  DDBLTFX fx = Fx();
  // The value comes from dwFillDepth and not from the fill colour, and 0xFFFF is the largest that
  // 16 bits hold.
  fx.dwFillDepth = 0xFFFF;
  ASSERT_EQ(z->Blt(nullptr, nullptr, nullptr, DDBLT_DEPTHFILL | DDBLT_WAIT, &fx), DD_OK);
  DDSURFACEDESC2 locked = Desc();
  ASSERT_EQ(z->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
  // Depth is read straight from the locked memory as WORDs. Index 1 is the second pixel of the
  // first row, so the fill must have gone beyond the first pixel.
  EXPECT_EQ(static_cast<const WORD*>(locked.lpSurface)[1], 0xFFFF);
  z->Unlock(nullptr);
}

}  // namespace
}  // namespace ddraw_test
