/*
 * Checks the built-in icon pictures. Each icon from AllIconShapes must have a sizeable opaque
 * part, two opposite corners transparent and at least two colours, and the error icon is also
 * sampled at two points.
 */
#include <win32/standard_icons.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace win32 {
namespace {

constexpr int kSize = IconImage::kSize;

class EveryIcon : public ::testing::TestWithParam<IconShape> {
 protected:
  const IconImage& image_ = StandardIcon(GetParam());
};

TEST_P(EveryIcon, IsAPictureOnATransparentGround) {
  int opaque = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // A set AND bit keeps the screen pixel and the colour is then XORed onto it, so anything but
      // 0 would alter the screen.
      if (image_.AndBit(x, y)) {
        // Where the screen shows through, the image adds nothing.
        EXPECT_EQ(image_.ColorAt(x, y), 0u) << x << "," << y;
      } else {
        ++opaque;
      }
    }
  EXPECT_GT(opaque, kSize * kSize / 4);
  EXPECT_TRUE(image_.AndBit(0, 0));  // corners are ground
  EXPECT_TRUE(image_.AndBit(kSize - 1, kSize - 1));
}

TEST_P(EveryIcon, HasMoreThanOneColour) {
  // Ground pixels are left out, or their 0 could count as a second colour.
  std::set<COLORREF> colours;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (!image_.AndBit(x, y)) colours.insert(image_.ColorAt(x, y));
  EXPECT_GE(colours.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(StandardIcons, EveryIcon, ::testing::ValuesIn(AllIconShapes()),
                         [](const auto& info) { return std::string(IconShapeName(info.param)); });

TEST(StandardIcons, ErrorIconIsRedWithAWhiteCrossInTheMiddle) {
  const IconImage& error = StandardIcon(IconShape::Error);
  EXPECT_EQ(error.ColorAt(16, 16), RGB(255, 255, 255));
  EXPECT_EQ(error.ColorAt(16, 6), RGB(255, 0, 0));
}

}  // namespace
}  // namespace win32
