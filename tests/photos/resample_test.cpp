// Resampling for fitting photographs to the view, and the eye pictures put
// into the presenter's bitmaps.
#include <photos/photo_bitmaps.h>
#include <photos/resample.h>

#include <gtest/gtest.h>

namespace photos_test {
namespace {

using photos::Picture;
using photos::Size;

Picture Filled(int width, int height, std::uint32_t (*at)(int x, int y)) {
  Picture picture = Picture::OfSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.At(x, y) = at(x, y);
  return picture;
}

TEST(Resample, ShrinkingAveragesWhatNearestNeighbourWouldAlias) {
  // One-pixel stripes of black and white: halved they are an even grey, not
  // all black or all white.
  const Picture stripes = Filled(64, 8, [](int x, int) -> std::uint32_t { return x % 2 ? 0xFFFFFF : 0x000000; });
  const Picture half = photos::Resample(stripes, Size{32, 4});
  // Inside the picture; at its edges the filter has only one side.
  for (int y = 0; y < 4; ++y)
    for (int x = 1; x < 31; ++x) EXPECT_EQ(half.At(x, y), 0x808080u) << x << ", " << y;
  const Picture third = photos::Resample(stripes, Size{21, 8});
  for (int x = 1; x < 20; ++x) EXPECT_NEAR(static_cast<int>(third.At(x, 3) & 0xFF), 128, 12) << x;
}

TEST(Resample, FlatColourStaysFlatAndGrowingInterpolates) {
  const Picture flat = Filled(7, 5, [](int, int) -> std::uint32_t { return 0x336699; });
  for (const Size size : {Size{3, 2}, Size{7, 5}, Size{20, 13}, Size{1, 1}})
    for (std::uint32_t pixel : photos::Resample(flat, size).pixels) EXPECT_EQ(pixel, 0x336699u);

  // 0 and 200 grown to four pixels: the outer ones keep the ends, the inner
  // ones lie between.
  const Picture two = Filled(2, 1, [](int x, int) -> std::uint32_t { return x ? 200 : 0; });
  const Picture four = photos::Resample(two, Size{4, 1});
  EXPECT_EQ(four.At(0, 0), 0u);
  EXPECT_EQ(four.At(1, 0), 50u);
  EXPECT_EQ(four.At(2, 0), 150u);
  EXPECT_EQ(four.At(3, 0), 200u);
}

TEST(Resample, FitKeepsTheShapeInsideTheView) {
  const struct {
    Size picture, view, fitted;
  } cases[] = {
      {{1282, 1110}, {717, 718}, {717, 621}},
      {{800, 600}, {717, 718}, {717, 538}},
      {{100, 400}, {717, 718}, {180, 718}},
      {{4000, 2}, {100, 100}, {100, 1}},
  };
  for (const auto& c : cases) {
    const Size fitted = photos::FitInto(c.picture, c.view);
    EXPECT_EQ(fitted.width, c.fitted.width) << c.picture.width << "x" << c.picture.height;
    EXPECT_EQ(fitted.height, c.fitted.height) << c.picture.width << "x" << c.picture.height;
  }
  EXPECT_TRUE(photos::LargerThan(Size{718, 10}, Size{717, 718}));
  EXPECT_FALSE(photos::LargerThan(Size{717, 718}, Size{717, 718}));
}

TEST(PhotoBitmaps, PicturesGoIntoBitmapsAndBackAndPairsFitAsOne) {
  const Picture picture = Filled(9, 4, [](int x, int y) -> std::uint32_t { return static_cast<std::uint32_t>(x << 16 | y << 8 | (x ^ y)); });
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  photos::PutIntoBitmap(picture, bitmap);
  EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
  EXPECT_EQ(photos::PictureOf(bitmap).pixels, picture.pixels);

  // Eyes of different sizes scale by one factor: the larger one fits.
  const photos::StereoPhoto pair{Picture::OfSize(400, 300), Picture::OfSize(200, 300)};
  const photos::StereoPhoto fitted = photos::Prepared(pair, Size{200, 200});
  EXPECT_EQ(fitted.left.width, 200);
  EXPECT_EQ(fitted.left.height, 150);
  EXPECT_EQ(fitted.right.width, 100);
  EXPECT_EQ(fitted.right.height, 150);
  EXPECT_EQ(photos::Prepared(pair, std::nullopt).left.width, 400);
}

}  // namespace
}  // namespace photos_test
