// DcPixels: rows written straight into the visible parts a DC gives land
// where an SRCCOPY BitBlt of the same pixels would, with the DC's origin,
// clip region and device clip, and nothing is written outside them.
#include <gtest/gtest.h>

#include <win32/gdi_device.h>
#include <win32/gdi_direct.h>

#include <cstring>
#include <vector>

#include "gdi_test_support.h"

namespace {

using gdi_test::Canvas;

// The canvases are 9 by 9, so drawn rectangles such as {-3, -2, 13, 10} reach past every edge and
// the part outside has to be clipped off.
constexpr int kSide = 9;
constexpr COLORREF kBackground = RGB(0, 0, 200);

struct DcSetup {
  const char* name;
  POINT viewport;
  RECT clip;  // logical; empty for none
  std::vector<RECT> deviceClip;  // buffer coordinates; empty for none
  RECT drawn;  // the logical rectangle drawn onto
};

void PrintTo(const DcSetup& setup, std::ostream* os) { *os << setup.name; }

// The order matters. The fill comes first, while no origin or clip is set, so that the background
// covers the whole buffer. The origin comes before the clip because IntersectClipRect takes
// logical coordinates: with viewport {2, 1}, the clip {1, 1, 4, 6} covers device pixels {3, 2, 7 -
// 1, 7}.
void Prepare(const Canvas& target, const DcSetup& setup) {
  target.Fill(kBackground);
  SetViewportOrgEx(target.dc, setup.viewport.x, setup.viewport.y, nullptr);
  // Intersecting with an empty rectangle would hide everything, so an empty one is skipped to mean
  // no clip.
  if (setup.clip.right > setup.clip.left)
    IntersectClipRect(target.dc, setup.clip.left, setup.clip.top, setup.clip.right, setup.clip.bottom);
  if (!setup.deviceClip.empty()) win32::SetDeviceClip(target.dc, setup.deviceClip);
}

// A pattern that names its logical pixel.
std::uint32_t PatternAt(int x, int y) { return 0x400000u | static_cast<std::uint32_t>((y + 16) << 8 | (x + 16)); }

// Rows of 32-bit pixels have no padding, so 81 words hold the whole bitmap. The rows come in
// memory order, which is the same for both canvases.
std::vector<std::uint32_t> Pixels(const Canvas& canvas) {
  std::vector<std::uint32_t> pixels(kSide * kSide);
  std::memcpy(pixels.data(), canvas.bits, pixels.size() * sizeof(std::uint32_t));
  return pixels;
}

class DcPixelsTest : public ::testing::TestWithParam<DcSetup> {};

TEST_P(DcPixelsTest, RowsLandWhereABlitPutsThem) {
  const DcSetup& setup = GetParam();
  const RECT& r = setup.drawn;
  const int w = r.right - r.left, h = r.bottom - r.top;
  // The negative height makes the source top-down, so row y starts at word y * w. The destinations
  // are bottom-up.
  Canvas source(w, -h, 32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) static_cast<std::uint32_t*>(source.bits)[y * w + x] = PatternAt(r.left + x, r.top + y);

  Canvas blitted(kSide, kSide, 32), written(kSide, kSide, 32);
  Prepare(blitted, setup);
  Prepare(written, setup);
  ASSERT_TRUE(BitBlt(blitted.dc, r.left, r.top, w, h, source.dc, 0, 0, SRCCOPY));
  {
    win32::DcPixels pixels(written.dc);
    ASSERT_TRUE(pixels.Locked());
    EXPECT_EQ(pixels.Format(), win32::PixelFormat::Rgb32());
    for (const RECT& part : pixels.Visible(r)) {
      // A part outside the drawn rectangle would make the index into the source below run out of
      // its bounds.
      ASSERT_TRUE(part.left >= r.left && part.top >= r.top && part.right <= r.right && part.bottom <= r.bottom);
      for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x)
          std::memcpy(pixels.At(x, y), &static_cast<std::uint32_t*>(source.bits)[(y - r.top) * w + (x - r.left)], 4);
    }
  }
  // Comparing whole buffers also catches stray writes outside the visible parts.
  EXPECT_EQ(Pixels(written), Pixels(blitted));
}

// In "Everything" the clip becomes {1, 1, 7, 6} on the device. The first device rectangle leaves
// {2, 1, 7, 4} of it and the second, which starts at row 6, leaves nothing.
INSTANTIATE_TEST_SUITE_P(
    Setups, DcPixelsTest,
    ::testing::Values(DcSetup{"Plain", {0, 0}, {}, {}, {0, 0, kSide, kSide}},
                      DcSetup{"PastEveryEdge", {0, 0}, {}, {}, {-3, -2, kSide + 4, kSide + 1}},
                      DcSetup{"Origin", {3, -2}, {}, {}, {-1, 0, 7, 9}},
                      DcSetup{"ClipRegion", {2, 1}, {1, 1, 4, 6}, {}, {0, 0, 8, 8}},
                      DcSetup{"DeviceClip", {0, 0}, {}, {{0, 0, 3, 9}, {5, 2, 9, 6}}, {-1, -1, 10, 10}},
                      DcSetup{"Everything", {1, 1}, {0, 0, 6, 5}, {{2, 0, 9, 4}, {0, 6, 4, 9}}, {-2, -2, 8, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DcPixels, AnUnknownDcLocksNothing) {
  win32::DcPixels pixels(reinterpret_cast<HDC>(0x7FFF1234));
  EXPECT_FALSE(pixels.Locked());
}

}  // namespace
