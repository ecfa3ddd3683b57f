/*
 * Checks the built-in cursor pictures pixel by pixel. The EveryShape tests run once for each shape
 * that AllCursorShapes lists and hold the rules common to them: hot spot, ground, black rim and
 * mask bytes. The plain tests after them compare shapes with one another or pin down the look of a
 * single one. The pictures are only read, so the tests need no order.
 */
#include <win32/cursor_shapes.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace win32 {
namespace {

constexpr int kSize = CursorImage::kSize;

class EveryShape : public ::testing::TestWithParam<CursorShape> {
 protected:
  const CursorImage& image_ = StandardCursor(GetParam());

  int Count(CursorPixel kind) const {
    int count = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) count += image_.PixelAt(x, y) == kind;
    return count;
  }
};

TEST_P(EveryShape, HotSpotLiesOnTheDrawnShape) {
  const POINT hot = image_.hotSpot;
  // These stop the test on failure, so that PixelAt below is not asked for a pixel outside the
  // picture.
  ASSERT_GE(hot.x, 0);
  ASSERT_GE(hot.y, 0);
  ASSERT_LT(hot.x, kSize);
  ASSERT_LT(hot.y, kSize);
  EXPECT_NE(image_.PixelAt(hot.x, hot.y), CursorPixel::Transparent);
}

TEST_P(EveryShape, IsAShapeOnATransparentGround) {
  const int transparent = Count(CursorPixel::Transparent);
  EXPECT_GT(transparent, kSize * kSize / 3) << "too little ground";
  EXPECT_GT(kSize * kSize - transparent, 20) << "too little shape";
  // The corner farthest from every hot spot is always ground.
  EXPECT_EQ(image_.PixelAt(kSize - 1, kSize - 1), CursorPixel::Transparent);
}

TEST_P(EveryShape, WhiteIsRimmedWithBlack) {
  // A white pixel next to the ground would vanish on a white background.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (image_.PixelAt(x, y) != CursorPixel::White) continue;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int nx = x + dx, ny = y + dy;
        // A white pixel on the picture's edge fails here, as it has no room for a rim on that
        // side; ASSERT also keeps PixelAt within range. Diagonal neighbours are not tested.
        ASSERT_TRUE(nx >= 0 && ny >= 0 && nx < kSize && ny < kSize) << x << "," << y;
        EXPECT_NE(image_.PixelAt(nx, ny), CursorPixel::Transparent) << x << "," << y;
      }
    }
}

TEST_P(EveryShape, MaskBytesMatchThePixels) {
  const CursorImage::MaskBytes andBytes = image_.AndBytes();
  const CursorImage::MaskBytes xorBytes = image_.XorBytes();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // The masks hold 4 bytes a row with the leftmost pixel in the top bit: x = 10, y = 2 is byte
      // 2 * 4 + 1 = 9, bit 0x80 >> 2 = 0x20.
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
      const std::size_t at = static_cast<std::size_t>(y * 4 + x / 8);
      EXPECT_EQ((andBytes[at] & bit) != 0, image_.AndBit(x, y));
      EXPECT_EQ((xorBytes[at] & bit) != 0, image_.XorBit(x, y));
    }
}

INSTANTIATE_TEST_SUITE_P(StandardCursors, EveryShape, ::testing::ValuesIn(AllCursorShapes()),
                         [](const auto& info) { return std::string(CursorShapeName(info.param)); });

TEST(StandardCursors, EveryShapeHasItsOwnPictureAndName) {
  // Both masks together make up a picture, so two shapes may share one mask but not both. Hot
  // spots are not part of the comparison.
  std::set<std::pair<std::array<std::uint32_t, kSize>, std::array<std::uint32_t, kSize>>> pictures;
  std::set<std::string_view> names;
  for (CursorShape shape : AllCursorShapes()) {
    const CursorImage& image = StandardCursor(shape);
    EXPECT_TRUE(pictures.insert({image.andMask, image.xorMask}).second) << CursorShapeName(shape);
    EXPECT_TRUE(names.insert(CursorShapeName(shape)).second) << CursorShapeName(shape);
  }
  // Fails when a shape is added or removed, so this number must change along with the list.
  EXPECT_EQ(names.size(), 20u);
}

TEST(StandardCursors, ArrowPointsUpLeftFromItsHotSpot) {
  const CursorImage& arrow = StandardCursor(CursorShape::Arrow);
  EXPECT_EQ(arrow.hotSpot.x, 0);
  EXPECT_EQ(arrow.hotSpot.y, 0);
  EXPECT_EQ(arrow.PixelAt(0, 0), CursorPixel::Black);
  EXPECT_EQ(arrow.PixelAt(2, 4), CursorPixel::White);  // inside the head
  EXPECT_EQ(arrow.PixelAt(8, 2), CursorPixel::Transparent);
}

TEST(StandardCursors, IBeamInvertsInsteadOfPainting) {
  const CursorImage& beam = StandardCursor(CursorShape::IBeam);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const CursorPixel pixel = beam.PixelAt(x, y);
      EXPECT_TRUE(pixel == CursorPixel::Inverted || pixel == CursorPixel::Transparent) << x << "," << y;
    }
  // The stem runs through the hot spot.
  for (int y = beam.hotSpot.y - 6; y <= beam.hotSpot.y + 6; ++y)
    EXPECT_EQ(beam.PixelAt(beam.hotSpot.x, y), CursorPixel::Inverted);
}

// The two diagonal size cursors are mirror images about the hot spot's
// column, and the vertical one is the horizontal one turned.
TEST(StandardCursors, SizeArrowsAreOneArrowTurned) {
  const CursorImage& nwse = StandardCursor(CursorShape::SizeNWSE);
  const CursorImage& nesw = StandardCursor(CursorShape::SizeNESW);
  const CursorImage& we = StandardCursor(CursorShape::SizeWE);
  const CursorImage& ns = StandardCursor(CursorShape::SizeNS);
  const int axis = nwse.hotSpot.x;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x <= 2 * axis && x < kSize; ++x) {
      // Columns at equal distance from the axis are paired; the loop's bound x <= 2 * axis keeps
      // the mirrored column from going negative.
      EXPECT_EQ(nwse.PixelAt(x, y), nesw.PixelAt(2 * axis - x, y)) << x << "," << y;
      // Swapping x and y reflects the picture about its main diagonal, which turns a horizontal
      // arrow into a vertical one.
      EXPECT_EQ(we.PixelAt(x, y), ns.PixelAt(y, x)) << x << "," << y;
    }
}

TEST(StandardCursors, CrossArmsMeetAtTheHotSpot) {
  const CursorImage& cross = StandardCursor(CursorShape::Cross);
  const POINT hot = cross.hotSpot;
  for (int d = -10; d <= 10; ++d) {
    EXPECT_EQ(cross.PixelAt(hot.x + d, hot.y), CursorPixel::White) << d;
    EXPECT_EQ(cross.PixelAt(hot.x, hot.y + d), CursorPixel::White) << d;
  }
}

}  // namespace
}  // namespace win32
