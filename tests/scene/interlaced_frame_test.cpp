// Stereo interlace end to end: a scene whose eyes see different things,
// rendered through the device window, carries the left eye's image on the
// even rows and the right eye's on the odd rows.
#include "scene_window_fixture.h"

#include <gmock/gmock.h>

namespace scene_test {
namespace {

constexpr int kNarrow = 64;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

class InterlacedFrame : public SceneWindowTest, public ::testing::WithParamInterface<int> {
 protected:
  // Eyes 8 units apart, each looking straight at a square of its own: red
  // in front of the left eye, blue in front of the right one, each outside
  // the other eye's view.
  void MakeTwoEyedScene(int height) {
    MakeWindowAndScene(height, kNarrow);
    LightFully();
    IDirect3DRMMeshBuilder3* red = NewSquare(1, 0xFFFF0000);
    IDirect3DRMMeshBuilder3* blue = NewSquare(1, 0xFF0000FF);
    Place(red, {-4, 0, 0});
    Place(blue, {4, 0, 0});
    red->Release();
    blue->Release();
    window_->I_SetStereoBaseAndDistanse(8, 500);
  }
};

TEST_P(InterlacedFrame, EvenRowsShowTheLeftEyeAndOddRowsTheRightEye) {
  const int height = GetParam();
  MakeTwoEyedScene(height);
  ASSERT_EQ(window_->I_StartSI(), 0);
  ASSERT_EQ(window_->I_Draw(), 1);
  EXPECT_TRUE(win32::RecordedMessageBoxes().empty());

  int redRows = 0, blueRows = 0;
  // The last row holds the interleave's scratch copy.
  for (int y = 0; y < height - 1; ++y) {
    const std::uint32_t centre = Row(y)[kNarrow / 2];
    if (y % 2 == 0) {
      EXPECT_THAT(centre, ::testing::AnyOf(kRed, kBackgroundPixel)) << "row " << y;
      redRows += centre == kRed;
    } else {
      EXPECT_THAT(centre, ::testing::AnyOf(kBlue, kBackgroundPixel)) << "row " << y;
      blueRows += centre == kBlue;
    }
  }
  // Each eye's square covers about 13 rows of the frame, half of them its own.
  EXPECT_GE(redRows, 5);
  EXPECT_GE(blueRows, 5);
  EXPECT_LE(std::abs(redRows - blueRows), 1);
  // Both squares sit around the frame's middle.
  EXPECT_EQ(Row(height / 2 - (height / 2) % 2)[kNarrow / 2], kRed);
  EXPECT_EQ(Row(height / 2 + 1 - (height / 2) % 2)[kNarrow / 2], kBlue);
  EXPECT_EQ(Row(2)[kNarrow / 2], kBackgroundPixel);
  ASSERT_EQ(window_->I_StopSI(), 0);
}

INSTANTIATE_TEST_SUITE_P(Heights, InterlacedFrame, ::testing::Values(480, 481, 2100));

TEST_F(InterlacedFrame, AfterStopSIAFrameIsOneImageAgain) {
  MakeTwoEyedScene(480);
  ASSERT_EQ(window_->I_StartSI(), 0);
  ASSERT_EQ(window_->I_Draw(), 1);
  ASSERT_EQ(window_->I_StopSI(), 0);
  ASSERT_EQ(window_->I_Draw(), 1);
  // One camera in the middle: the two squares left and right of the centre
  // on every row they cover, and nothing at the centre.
  const auto middle = Row(240);
  EXPECT_EQ(middle[kNarrow / 2], kBackgroundPixel);
  EXPECT_THAT(middle, ::testing::Contains(kRed));
  EXPECT_THAT(middle, ::testing::Contains(kBlue));
  EXPECT_EQ(Row(241), middle);
}

}  // namespace
}  // namespace scene_test
