// Blits whose geometry is awkward: sub-byte pixels at odd offsets, DC
// origins on the source side, mirrored stretches that run off the source,
// and stretches inside one bitmap under a clip region.
#include <gtest/gtest.h>

#include <win32/gdi_device.h>

#include "gdi_test_support.h"

namespace {

using gdi_test::Canvas;

class SubBytePixels : public ::testing::TestWithParam<int> {};

// Every start and length within two bytes: only the covered pixels change.
TEST_P(SubBytePixels, BlitsAtAnyOffsetTouchOnlyTheirPixels) {
  const int bits = GetParam();
  const std::vector<COLORREF> table = bits == 1 ? std::vector<COLORREF>{RGB(0, 0, 0), RGB(255, 255, 255)}
                                                : std::vector<COLORREF>(16, RGB(0, 0, 0));
  std::vector<COLORREF> full = table;
  if (bits == 4) full[5] = RGB(255, 255, 255);
  for (int start = 0; start < 9; ++start)
    for (int length = 1; start + length <= 17; length += 3) {
      Canvas target(17, 1, bits, 0, 0, 0, full), ink(17, 1, 32);
      ink.Fill(RGB(255, 255, 255));
      ASSERT_TRUE(BitBlt(target.dc, start, 0, length, 1, ink.dc, 0, 0, SRCCOPY));
      for (int x = 0; x < 17; ++x) {
        const bool covered = x >= start && x < start + length;
        EXPECT_EQ(GetPixel(target.dc, x, 0), covered ? RGB(255, 255, 255) : RGB(0, 0, 0))
            << bits << " bits, start " << start << ", length " << length << ", x " << x;
      }
    }
}

TEST_P(SubBytePixels, ReadsFromAnyOffset) {
  const int bits = GetParam();
  std::vector<COLORREF> table(std::size_t{1} << bits, RGB(0, 0, 0));
  table[1] = RGB(255, 0, 0);
  Canvas source(17, 1, bits, 0, 0, 0, table);
  SetPixel(source.dc, 9, 0, RGB(255, 0, 0));
  Canvas target(4, 1, 32);
  BitBlt(target.dc, 0, 0, 4, 1, source.dc, 7, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(target.dc, 2, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(target.dc, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(target.dc, 3, 0), RGB(0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Depths, SubBytePixels, ::testing::Values(1, 4));

TEST(DcOrigins, SourceCoordinatesGoThroughTheSourceDcsMapping) {
  Canvas source(4, 4, 32), target(4, 4, 32);
  SetPixel(source.dc, 3, 2, RGB(1, 2, 3));
  SetWindowOrgEx(source.dc, 10, 10, nullptr);  // logical (13, 12) is pixel (3, 2)
  BitBlt(target.dc, 0, 0, 1, 1, source.dc, 13, 12, SRCCOPY);
  EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(1, 2, 3));
}

TEST(MirroredStretch, PixelsWhoseSourceIsMissingStayAsTheyWere) {
  Canvas source(4, 1, 32), target(8, 1, 32);
  for (int x = 0; x < 4; ++x) SetPixel(source.dc, x, 0, RGB(10 * (x + 1), 0, 0));
  target.Fill(RGB(0, 0, 99));
  // Mirror source columns -2..5 (only 0..3 exist) onto 8 pixels.
  StretchBlt(target.dc, 8, 0, -8, 1, source.dc, -2, 0, 8, 1, SRCCOPY);
  const int expected[8] = {-1, -1, 40, 30, 20, 10, -1, -1};
  for (int x = 0; x < 8; ++x) {
    const COLORREF c = GetPixel(target.dc, x, 0);
    EXPECT_EQ(GetBValue(c) == 99 ? -1 : GetRValue(c), expected[x]) << x;
  }
}

TEST(SameBufferStretch, ReadsTheOriginalUnderAClipRegion) {
  Canvas c(8, 1, 24);
  for (int x = 0; x < 8; ++x) SetPixel(c.dc, x, 0, RGB(x * 10, 0, 0));
  HRGN clip = CreateRectRgn(2, 0, 6, 1);
  SelectClipRgn(c.dc, clip);
  StretchBlt(c.dc, 0, 0, 8, 1, c.dc, 0, 0, 4, 1, SRCCOPY);  // double the first half in place
  SelectClipRgn(c.dc, nullptr);
  DeleteObject(clip);
  const int expected[8] = {0, 10, 10, 10, 20, 20, 60, 70};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(GetRValue(GetPixel(c.dc, x, 0)), expected[x]) << x;
}

TEST(Extents, ZeroAndNegativeBitBltExtents) {
  Canvas source(4, 4, 32), target(4, 4, 32);
  source.Fill(RGB(5, 5, 5));
  target.Fill(RGB(0, 0, 0));
  EXPECT_TRUE(BitBlt(target.dc, 0, 0, 0, 4, source.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(0, 0, 0));
  // A negative width in both rectangles is the same rectangle drawn
  // leftwards: pixels 1..2.
  EXPECT_TRUE(BitBlt(target.dc, 3, 0, -2, 1, source.dc, 3, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(target.dc, 1, 0), RGB(5, 5, 5));
  EXPECT_EQ(GetPixel(target.dc, 2, 0), RGB(5, 5, 5));
  EXPECT_EQ(GetPixel(target.dc, 3, 0), RGB(0, 0, 0));
}

}  // namespace

namespace {

// Blits between bare buffers, as surfaces make them.
class BufferBlits : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int x = 0; x < 4; ++x) Put(*source, x, 0, x == 1 ? 0u : 0x100000u * (x + 1));
    for (int x = 0; x < 4; ++x) Put(*target, x, 0, 0x0000AAu);
  }
  static void Put(win32::PixelBuffer& b, int x, int y, std::uint32_t v) {
    reinterpret_cast<std::uint32_t*>(b.Row(y))[x] = v;
  }
  static std::uint32_t At(const win32::PixelBuffer& b, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(b.Row(y))[x];
  }
  win32::PixelBufferPtr source = win32::PixelBuffer::Create(4, 1, win32::PixelFormat::Rgb32());
  win32::PixelBufferPtr target = win32::PixelBuffer::Create(4, 1, win32::PixelFormat::Rgb32());
};

TEST_F(BufferBlits, SourceColourKeyLeavesKeyedPixelsOut) {
  win32::BufferBlit blit;
  blit.width = blit.srcWidth = 4;
  blit.height = blit.srcHeight = 1;
  blit.sourceKey = win32::ColorKey{0, 0};  // black is transparent
  ASSERT_TRUE(win32::BlitBuffer(*target, source.get(), blit));
  EXPECT_EQ(At(*target, 0, 0), 0x100000u);
  EXPECT_EQ(At(*target, 1, 0), 0x0000AAu);
  EXPECT_EQ(At(*target, 2, 0), 0x300000u);
}

TEST_F(BufferBlits, DestinationColourKeyWritesOnlyOverTheKey) {
  Put(*target, 2, 0, 0x800080u);  // the overlay's purple
  win32::BufferBlit blit;
  blit.width = blit.srcWidth = 4;
  blit.height = blit.srcHeight = 1;
  blit.destKey = win32::ColorKey{0x800080u, 0x800080u};
  ASSERT_TRUE(win32::BlitBuffer(*target, source.get(), blit));
  EXPECT_EQ(At(*target, 0, 0), 0x0000AAu);
  EXPECT_EQ(At(*target, 2, 0), 0x300000u);
}

TEST_F(BufferBlits, ClipsStretchesAndConverts) {
  auto small = win32::PixelBuffer::Create(2, 1, win32::PixelFormat::Rgb565());
  win32::BufferBlit blit;
  blit.width = 2;
  blit.height = 1;
  blit.srcWidth = 4;
  blit.srcHeight = 1;
  blit.clip = std::vector<RECT>{RECT{1, 0, 2, 1}};
  ASSERT_TRUE(win32::BlitBuffer(*small, source.get(), blit));
  std::uint16_t pixels[2];
  std::memcpy(pixels, small->Row(0), 4);
  EXPECT_EQ(pixels[0], 0);                  // clipped away
  EXPECT_EQ(pixels[1], (0x30 >> 3) << 11);  // source pixel 2, red 0x30
  win32::BufferBlit fill;
  fill.width = 4;
  fill.height = 1;
  fill.rop = PATCOPY;
  fill.pattern = RGB(0, 0, 255);
  ASSERT_TRUE(win32::BlitBuffer(*target, nullptr, fill));
  EXPECT_EQ(At(*target, 3, 0), 0x0000FFu);
  EXPECT_FALSE(win32::BlitBuffer(*target, nullptr, win32::BufferBlit{}));  // SRCCOPY needs a source
}

// Two 8-bit buffers whose tables put red at different indices: GDI keeps the
// colour, DirectDraw's rule keeps the index.
TEST(IndexedBufferBlits, KeepTheColourUnlessAskedForTheIndex) {
  const auto format = win32::PixelFormat::Indexed(8);
  auto source = win32::PixelBuffer::Create(1, 1, format);
  auto target = win32::PixelBuffer::Create(1, 1, format);
  source->colorTable[1] = RGBQUAD{0, 0, 255, 0};  // red
  target->colorTable[1] = RGBQUAD{0, 255, 0, 0};  // green
  target->colorTable[2] = RGBQUAD{0, 0, 255, 0};  // red
  source->Row(0)[0] = 1;
  win32::BufferBlit blit;
  blit.width = blit.height = blit.srcWidth = blit.srcHeight = 1;
  ASSERT_TRUE(win32::BlitBuffer(*target, source.get(), blit));
  EXPECT_EQ(target->Row(0)[0], 2) << "the target's red";
  blit.indexValues = true;
  ASSERT_TRUE(win32::BlitBuffer(*target, source.get(), blit));
  EXPECT_EQ(target->Row(0)[0], 1) << "the same index";
}

}  // namespace

namespace {

TEST(AbsurdGeometry, HugeOrOverflowingRectanglesAreRefused) {
  gdi_test::Canvas source(4, 4, 32), target(4, 4, 32);
  target.Fill(RGB(7, 7, 7));
  EXPECT_FALSE(StretchBlt(target.dc, 0, 0, 2147483647, 4, source.dc, 0, 0, 4, 4, SRCCOPY));
  EXPECT_FALSE(BitBlt(target.dc, 2147483600, 0, 100, 4, source.dc, 0, 0, SRCCOPY));
  EXPECT_FALSE(StretchBlt(target.dc, 0, 0, 4, 4, source.dc, -2147483647, 0, 4, 4, SRCCOPY));
  EXPECT_FALSE(PatBlt(target.dc, 0, 0, -2147483647, -2147483647, BLACKNESS));
  EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(7, 7, 7));
}

TEST(AbsurdGeometry, AVeryWideStretchCostsOnlyTheVisiblePart) {
  gdi_test::Canvas source(2, 1, 32), target(4, 1, 32);
  SetPixel(source.dc, 0, 0, RGB(10, 0, 0));
  SetPixel(source.dc, 1, 0, RGB(20, 0, 0));
  // 1 << 24 pixels wide, starting 2 pixels left of the target: every visible
  // pixel samples source pixel 0.
  ASSERT_TRUE(StretchBlt(target.dc, -2, 0, 1 << 24, 1, source.dc, 0, 0, 2, 1, SRCCOPY));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(target.dc, x, 0), RGB(10, 0, 0)) << x;
  // Mirrored and ending at the target's right edge: the visible pixels are the
  // last of the destination, which show the first source pixel.
  ASSERT_TRUE(StretchBlt(target.dc, 4, 0, -(1 << 24), 1, source.dc, 0, 0, 2, 1, SRCCOPY));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(target.dc, x, 0), RGB(10, 0, 0)) << x;
}

}  // namespace
