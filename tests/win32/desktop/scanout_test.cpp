/*
 * Draws on or writes to the emulated screen, reads a rectangle back through ScanOut and compares
 * the pixels as 0x00RRGGBB. Image coordinates count from the rectangle's corner, not the screen's.
 * Overlays are supplied by registered callbacks, which the tests remove by id once the image is
 * taken.
 */
#include "desktop_fixture.h"

#include <win32/scanout.h>
#include <win32/screen.h>

using namespace desktop_test;

namespace {

class ScanOutTest : public DesktopTest {
 protected:
  void FillScreenRect(RECT r, COLORREF color) { FillThroughDc(nullptr, color, r); }
};

// The two colours use opposite byte orders: a COLORREF keeps red in its low byte, the scan-out
// keeps blue there.
struct DepthCase {
  int bits;
  COLORREF drawn;
  std::uint32_t seen;  // 0x00RRGGBB
};

TEST_F(ScanOutTest, ConvertsEveryDepthToRgb) {
  // In 16 bits, 0x12 keeps its top five bits, 2, which expand to 0x10; 0x34 keeps six, 13, and
  // returns as 0x34; 0x56 keeps five, 10, and expands to 80 + 2 = 0x52. Hence 0x103452.
  const DepthCase cases[] = {
      {8, RGB(255, 0, 0), 0xFF0000},        // a static colour of the system palette
      {8, RGB(0, 0, 255), 0x0000FF},
      {16, RGB(255, 0, 0), 0xFF0000},       // 5-6-5, channels expanded by replication
      {16, RGB(0x12, 0x34, 0x56), 0x103452},
      {24, RGB(0x12, 0x34, 0x56), 0x123456},
      {32, RGB(0x12, 0x34, 0x56), 0x123456},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.bits);
    SetUpScreen(win32::ScreenMode{64, 48, c.bits, 100, 75});
    FillScreenRect(RECT{10, 10, 20, 20}, c.drawn);
    const win32::ScanOutImage image = win32::ScanOut(RECT{5, 5, 25, 25});
    ASSERT_EQ(image.width, 20);
    ASSERT_EQ(image.height, 20);
    // The filled square starts at 10 and the image at 5, so it covers 5 to 14 in the image. The
    // points at 4 and 15 lie just outside and must still be black from the mode change.
    EXPECT_EQ(image.At(5, 5), c.seen);
    EXPECT_EQ(image.At(14, 14), c.seen);
    EXPECT_EQ(image.At(4, 4), 0u);
    EXPECT_EQ(image.At(15, 15), 0u);
  }
}

// Every stored value of every depth, not only the colours GDI draws: the
// scan-out reads whole rows at a time and must agree with GetPixel, pixel
// by pixel, for any bytes the screen holds (odd offsets and widths included).
TEST_F(ScanOutTest, AgreesWithGetPixelForAnyScreenContents) {
  for (const int bits : {8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    SetUpScreen(win32::ScreenMode{67, 23, bits, 100, 75});
    {
      // The inner scope releases the lock before ScanOut and GetPixel read the same screen.
      win32::PixelBufferPtr screen = win32::GetScreenBuffer();
      std::lock_guard lock(screen->mutex);
      std::uint32_t seed = 12345;
      for (int y = 0; y < screen->height; ++y)
        for (int i = 0; i < win32::DibStride(screen->width, bits); ++i) {
          // The fixed seed gives the same bytes on every run, so a failure can be repeated.
          // Unsigned arithmetic wraps by definition, and the bits from 16 up are used because the
          // low ones of such a generator repeat quickly.
          seed = seed * 1103515245u + 12345u;
          screen->Row(y)[i] = static_cast<std::uint8_t>(seed >> 16);
        }
    }
    const RECT area{3, 1, 64, 22};
    const win32::ScanOutImage image = win32::ScanOut(area);
    HDC screenDc = GetDC(nullptr);
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        const COLORREF c = GetPixel(screenDc, x, y);
        // GetPixel returns a COLORREF, so red and blue change places to match the scan-out.
        const std::uint32_t expected = std::uint32_t{GetRValue(c)} << 16 | std::uint32_t{GetGValue(c)} << 8 | GetBValue(c);
        ASSERT_EQ(image.At(x - area.left, y - area.top), expected) << "at " << x << "," << y;
      }
    ReleaseDC(nullptr, screenDc);
  }
}

TEST_F(ScanOutTest, PixelsOutsideTheScreenAreBlack) {
  FillScreenRect(RECT{0, 0, 1000, 1000}, RGB(255, 255, 255));
  // Image pixel (9, 9) is screen pixel (159, 119), the last one of a 160x120 screen; (10, 10) is
  // already beyond it.
  const win32::ScanOutImage image = win32::ScanOut(RECT{150, 110, 170, 130});
  EXPECT_EQ(image.At(9, 9), 0xFFFFFFu);
  EXPECT_EQ(image.At(10, 10), 0u);
  EXPECT_TRUE(win32::ScanOut(RECT{0, 0, 0, 10}).pixels.empty());
  // The width would be 4294967294, more than a signed 32-bit integer can hold, and the result must
  // be empty.
  EXPECT_TRUE(win32::ScanOut(RECT{-2147483647, 0, 2147483647, 10}).pixels.empty()) << "far too wide";
}

TEST_F(ScanOutTest, AnOverlayShowsWhereThePrimaryHoldsItsColourKey) {
  constexpr COLORREF kKey = RGB(255, 0, 255);
  FillScreenRect(RECT{0, 0, 8, 8}, RGB(0, 0, 255));
  FillScreenRect(RECT{2, 2, 6, 6}, kKey);

  // A 2x2 overlay stretched over the 8x8 corner: each source pixel covers 4x4.
  auto overlay = win32::PixelBuffer::Create(2, 2, win32::PixelFormat::Rgb32());
  const std::uint32_t colours[4] = {0x110000, 0x002200, 0x000033, 0x444444};
  // Row by row: the first two colours form the top row, the other two the bottom.
  for (int i = 0; i < 4; ++i) win32::WritePixel(*overlay, i % 2, i / 2, colours[i]);
  const int id = win32::AddOverlayProvider([&] {
    win32::VisibleOverlay v;
    v.source = overlay;
    v.sourceRect = RECT{0, 0, 2, 2};
    v.destRect = RECT{0, 0, 8, 8};
    v.destColorKey = true;
    // Equal bounds make the key a single colour rather than a range.
    v.keyLow = v.keyHigh = 0xFF00FF;  // the key as a 32-bit screen stores it
    return std::vector<win32::VisibleOverlay>{v};
  });
  const win32::ScanOutImage image = win32::ScanOut(RECT{0, 0, 8, 8});
  win32::RemoveOverlayProvider(id);

  EXPECT_EQ(image.At(0, 0), 0x0000FFu) << "no key: the primary shows";
  EXPECT_EQ(image.At(2, 2), 0x110000u);
  // Image column 5 maps to source column 5 * 2 / 8 = 1 and row 2 to row 0, the top right pixel.
  EXPECT_EQ(image.At(5, 2), 0x002200u);
  EXPECT_EQ(image.At(2, 5), 0x000033u);
  EXPECT_EQ(image.At(5, 5), 0x444444u);
  EXPECT_EQ(image.At(6, 6), 0x0000FFu);
  // With the overlay removed, the key colour itself becomes visible, as the primary was not
  // changed.
  EXPECT_EQ(win32::ScanOut(RECT{0, 0, 8, 8}).At(2, 2), 0xFF00FFu) << "the provider is gone";
}

TEST_F(ScanOutTest, AnOverlayWithoutKeyCoversItsRectangle) {
  auto overlay = win32::PixelBuffer::Create(1, 1, win32::PixelFormat::Rgb32());
  win32::WritePixel(*overlay, 0, 0, 0x123456);
  const int id = win32::AddOverlayProvider([&] {
    // The false turns the colour key off, so the two zero key values play no part and the black
    // screen beneath is covered.
    return std::vector<win32::VisibleOverlay>{{overlay, RECT{0, 0, 1, 1}, RECT{3, 3, 5, 5}, false, 0, 0}};
  });
  const win32::ScanOutImage image = win32::ScanOut(RECT{0, 0, 8, 8});
  win32::RemoveOverlayProvider(id);
  EXPECT_EQ(image.At(3, 3), 0x123456u);
  EXPECT_EQ(image.At(4, 4), 0x123456u);
  // The destination ends before 5, so its single source pixel fills only columns and rows 3 and 4.
  EXPECT_EQ(image.At(5, 5), 0u);
}

}  // namespace
