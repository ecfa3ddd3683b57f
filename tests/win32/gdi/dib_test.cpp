// DIB sections, device-dependent bitmaps and the conversions to and from a
// BITMAPINFO.
#include <gtest/gtest.h>

#include <win32/gdi.h>
#include <win32/gdi_device.h>

#include "gdi_test_support.h"

namespace {

using gdi_test::Canvas;
using gdi_test::Describe;
using gdi_test::DibInfo;

TEST(DibSection, BottomUpMemoryStartsWithTheBottomRow) {
  Canvas c(2, 3, 32);
  SetPixel(c.dc, 0, 2, RGB(0x11, 0x22, 0x33));  // bottom row
  SetPixel(c.dc, 1, 0, RGB(0x44, 0x55, 0x66));  // top row
  const auto* p = static_cast<const std::uint32_t*>(c.bits);
  // DIB memory holds 0x00RRGGBB while COLORREF is 0x00BBGGRR, so red ends up in the high byte
  // here.
  EXPECT_EQ(p[0], 0x112233u);
  // The top row is the third in memory: two rows of two pixels are skipped, then one more pixel
  // for x = 1.
  EXPECT_EQ(p[2 * 2 + 1], 0x445566u);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectA(c.bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBits, c.bits);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 8);
  EXPECT_EQ(ds.dsBmih.biHeight, 3);
  EXPECT_EQ(ds.dsBmih.biSizeImage, 24u);
}

TEST(DibSection, TopDownMemoryStartsWithTheTopRow) {
  Canvas c(Describe(3, -2, 24));
  SetPixel(c.dc, 0, 0, RGB(1, 2, 3));
  const auto* p = static_cast<const std::uint8_t*>(c.bits);
  EXPECT_EQ(p[0], 3);  // blue first
  EXPECT_EQ(p[2], 1);
  BITMAP bm{};
  GetObjectA(c.bitmap, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidthBytes, 12);  // 9 bytes padded to 4
  // BITMAP gives the height as a positive number; the top-down sign survives only in the
  // DIBSECTION header checked below.
  EXPECT_EQ(bm.bmHeight, 2);
  DIBSECTION ds{};
  GetObjectA(c.bitmap, sizeof ds, &ds);
  EXPECT_EQ(ds.dsBmih.biHeight, -2);
}

TEST(DibSection, BitfieldsDescribeTheirMasks) {
  Canvas c(Describe(4, 4, 16, 0xF800, 0x07E0, 0x001F));
  DIBSECTION ds{};
  GetObjectA(c.bitmap, sizeof ds, &ds);
  EXPECT_EQ(ds.dsBmih.biCompression, static_cast<DWORD>(BI_BITFIELDS));
  EXPECT_EQ(ds.dsBitfields[0], 0xF800u);
  EXPECT_EQ(ds.dsBitfields[1], 0x07E0u);
}

TEST(DibSection, RejectsMalformedDescriptions) {
  HDC dc = CreateCompatibleDC(nullptr);
  // Starts out non-null so that the helper can tell a failed call that cleared the pointer from
  // one that left it alone.
  void* bits = reinterpret_cast<void*>(1);
  auto fails = [&](DibInfo info) {
    HBITMAP b = CreateDIBSection(dc, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    // Frees the bitmap if a bad description is accepted, so a failing check does not also leak.
    if (b) DeleteObject(b);
    return b == nullptr && bits == nullptr;
  };
  EXPECT_TRUE(fails(Describe(0, 4, 32)));
  EXPECT_TRUE(fails(Describe(4, 0, 32)));
  EXPECT_TRUE(fails(Describe(4, 4, 7)));
  // 100000 x 100000 x 4 is 40,000,000,000 bytes, which does not fit in 32 bits; a wrapped size
  // could look acceptable.
  EXPECT_TRUE(fails(Describe(100000, 100000, 32)));
  // 0xF000 and 0x1F00 share bit 0x1000.
  EXPECT_TRUE(fails(Describe(4, 4, 16, 0xF000, 0x1F00, 0x00FF)));  // overlapping masks
  EXPECT_TRUE(fails(Describe(4, 4, 32, 0xFF00FF, 0x00FF00, 0)));   // gap in a mask, zero mask
  DibInfo small = Describe(4, 4, 32);
  small.header.biSize = 12;
  EXPECT_TRUE(fails(small));
  EXPECT_EQ(CreateDIBSection(dc, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  DeleteDC(dc);
}

TEST(DibSection, ColourTablesCanBeReadAndChanged) {
  Canvas c(4, 4, 8, 0, 0, 0, {RGB(1, 2, 3), RGB(4, 5, 6)});
  RGBQUAD table[256];
  // The table holds all 256 entries although only two were given; the rest read as zero.
  ASSERT_EQ(GetDIBColorTable(c.dc, 0, 256, table), 256u);
  EXPECT_EQ(table[1].rgbRed, 4);
  EXPECT_EQ(table[2].rgbRed, 0);  // beyond biClrUsed
  const RGBQUAD green{0, 255, 0, 0};
  EXPECT_EQ(SetDIBColorTable(c.dc, 1, 1, &green), 1u);
  static_cast<std::uint8_t*>(c.bits)[0] = 1;
  // Byte 0 of a bottom-up section is the left pixel of the bottom row, which is y = 3 in a canvas
  // of height 4.
  EXPECT_EQ(GetPixel(c.dc, 0, 3), RGB(0, 255, 0));
  // A start index past the table yields no entries, and neither does a direct format, which has no
  // table.
  EXPECT_EQ(GetDIBColorTable(c.dc, 300, 1, table), 0u);
  Canvas direct(1, 1, 32);
  EXPECT_EQ(GetDIBColorTable(direct.dc, 0, 1, table), 0u);
}

TEST(DibSection, PaletteColourTables) {
  std::vector<unsigned char> storage(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(storage.data());
  log->palVersion = 0x300;
  log->palNumEntries = 2;
  log->palPalEntry[0] = {10, 20, 30, 0};
  log->palPalEntry[1] = {40, 50, 60, 0};
  HPALETTE palette = CreatePalette(log);
  HDC dc = CreateCompatibleDC(nullptr);
  // The palette must be in the DC before the section is created, because DIB_PAL_COLORS indices
  // are resolved through that DC.
  SelectPalette(dc, palette, FALSE);
  DibInfo info = Describe(1, 1, 8);
  info.header.biClrUsed = 2;
  const WORD indices[2] = {1, 0};
  // With DIB_PAL_COLORS the colour area holds 16-bit palette indices rather than RGBQUADs, so two
  // WORDs are copied over its start.
  std::memcpy(info.colors, indices, sizeof indices);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, info.get(), DIB_PAL_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  // The first index is 1, so table entry 0 takes palette entry 1, whose red is 40.
  EXPECT_EQ(win32::GetBitmapBuffer(bitmap)->colorTable[0].rgbRed, 40);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DeleteObject(palette);
}

TEST(DeviceBitmaps, CreateBitmapReadsWordAlignedRows) {
  // The highest bit is the leftmost pixel: 0xA0 starts 1010 and 0x50 starts 0101. Rows run top to
  // bottom, so the second begins at byte 2.
  const std::uint8_t rows[4] = {0xA0, 0x00, 0x50, 0x00};  // two 4-pixel rows, 2 bytes each
  HBITMAP mono = CreateBitmap(4, 2, 1, 1, rows);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, mono);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
  BITMAP bm{};
  GetObjectA(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidthBytes, 2);
  EXPECT_EQ(bm.bmBits, nullptr);
  // Deleting the DC first releases the selected bitmap, which can then be deleted.
  DeleteDC(dc);
  DeleteObject(mono);
  EXPECT_EQ(CreateBitmap(4, 4, 2, 8, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 3, nullptr), nullptr);
}

TEST(BitmapDimension, RecordedAndReadBack) {
  HBITMAP b = CreateBitmap(32, 32, 1, 32, nullptr);
  // Seeded with -1 so that the zeros below prove the call wrote them.
  SIZE size{-1, -1};
  EXPECT_TRUE(GetBitmapDimensionEx(b, &size));
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(size.cy, 0);
  SIZE previous{};
  EXPECT_TRUE(SetBitmapDimensionEx(b, 10, 20, &previous));
  GetBitmapDimensionEx(b, &size);
  EXPECT_EQ(size.cx, 10);
  EXPECT_EQ(size.cy, 20);
  DeleteObject(b);
  EXPECT_FALSE(GetBitmapDimensionEx(b, &size));
}

TEST(DibBits, HeaderQueryDescribesTheBitmap) {
  Canvas c(Describe(5, 3, 16, 0xF800, 0x07E0, 0x001F));
  // Only biSize is filled in. A zero bit count and null bits ask GetDIBits to describe the bitmap
  // instead of copying pixels.
  DibInfo info;
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  ASSERT_TRUE(GetDIBits(c.dc, c.bitmap, 0, 0, nullptr, info.get(), DIB_RGB_COLORS));
  EXPECT_EQ(info.header.biWidth, 5);
  EXPECT_EQ(info.header.biHeight, 3);
  EXPECT_EQ(info.header.biBitCount, 16);
  EXPECT_EQ(info.header.biCompression, static_cast<DWORD>(BI_BITFIELDS));
  // Five 2-byte pixels take 10 bytes, padded to 12 per row.
  EXPECT_EQ(info.header.biSizeImage, 12u * 3u);
}

TEST(DibBits, GetAndSetConvertScanLinesInDibOrder) {
  Canvas c(2, 3, 32);
  // Rows 0, 1 and 2 get blue values 10, 20 and 30, and blue is the first byte of a 24-bit pixel,
  // so one byte identifies the row.
  for (int y = 0; y < 3; ++y) SetPixel(c.dc, 0, y, RGB(0, 0, 10 * (y + 1)));
  // Read the bottom two scan lines as 24-bit bottom-up.
  DibInfo info = Describe(2, 3, 24);
  // Two 3-byte pixels take 6 bytes, padded to 8 per scan line.
  std::uint8_t bits[8 * 2] = {};
  EXPECT_EQ(GetDIBits(c.dc, c.bitmap, 0, 2, bits, info.get(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(bits[0], 30);      // scan line 0 is the bottom row (y = 2)
  EXPECT_EQ(bits[8 + 0], 20);  // then y = 1
  // Write one top-down scan line into the top row.
  DibInfo top = Describe(2, -3, 32);
  const std::uint32_t row[2] = {0x00FF0000, 0x0000FF00};
  EXPECT_EQ(SetDIBits(c.dc, c.bitmap, 0, 1, row, top.get(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(c.dc, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(c.dc, 0, 1), RGB(0, 0, 20));
}

TEST(DibBits, IndexedRequestsGetATable) {
  Canvas c(2, 1, 8, 0, 0, 0, {RGB(0, 0, 0), RGB(9, 9, 9)});
  static_cast<std::uint8_t*>(c.bits)[1] = 1;
  DibInfo info = Describe(2, 1, 8);
  std::uint8_t bits[4] = {};
  EXPECT_EQ(GetDIBits(c.dc, c.bitmap, 0, 1, bits, info.get(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(bits[1], 1);
  EXPECT_EQ(info.colors[1].rgbRed, 9);  // the bitmap's own table
  DibInfo mono = Describe(2, 1, 1);
  std::uint8_t monoBits[4] = {};
  GetDIBits(c.dc, c.bitmap, 0, 1, monoBits, mono.get(), DIB_RGB_COLORS);
  EXPECT_EQ(mono.colors[1].rgbRed, 255);  // black and white
  // RGB(9, 9, 9) is far closer to black than to white, so both pixels become index 0.
  EXPECT_EQ(monoBits[0], 0x00);          // both near black
}

TEST(DibBits, StretchDibitsCountsBottomUpRowsFromTheBottom) {
  DibInfo info = Describe(1, 2, 32);
  const std::uint32_t pixels[2] = {0x0000FF, 0xFF0000};  // bottom row blue, top row red
  Canvas c(2, 2, 32);
  // The return value counts source scan lines, so it is 1 even though that line is stretched over
  // two rows.
  EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 2, 2, 0, 1, 1, 1, pixels, info.get(), DIB_RGB_COLORS, SRCCOPY), 1);
  EXPECT_EQ(GetPixel(c.dc, 1, 1), RGB(255, 0, 0));  // row 1 from the bottom is the top row
  EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 1, 2, 0, 0, 1, 2, pixels, info.get(), DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(c.dc, 0, 1), RGB(0, 0, 255));
}

TEST(BufferBitmaps, WrapAnExistingBufferWithoutCopying) {
  auto buffer = win32::PixelBuffer::Create(3, 3, win32::PixelFormat::Rgb565(), true);
  HBITMAP bitmap = win32::CreateBitmapOnBuffer(buffer);
  EXPECT_EQ(win32::GetBitmapBuffer(bitmap), buffer);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  SetPixel(dc, 0, 0, RGB(255, 255, 255));
  // Drawing through the DC and then reading the buffer directly shows that both use the same
  // memory. White fills all 16 bits of a 5-6-5 pixel.
  std::uint16_t top;
  std::memcpy(&top, buffer->Row(0), 2);
  EXPECT_EQ(top, 0xFFFF);
  DeleteDC(dc);
  DeleteObject(bitmap);
  EXPECT_EQ(win32::GetBitmapBuffer(bitmap), nullptr);
}

}  // namespace
