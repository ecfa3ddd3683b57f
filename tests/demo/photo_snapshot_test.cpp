// pairdemo --snapshot with photographs: a rendered photograph pair saved as
// JPEG files, an MPO and a JPS shows the same eyes; --fit scales the pair
// with the photo module's resampling; --composition and a mode other than 0
// switch stereo on by themselves.
#include "pairdemo_run.h"
#include "scratch_dir.h"

#include <pairgen/renderer.h>
#include <pairgen/scene.h>
#include <pairgen/stereo_camera.h>
#include <photos/jpeg_codec.h>
#include <photos/multi_picture.h>
#include <photos/resample.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace demo_test {
namespace {

constexpr int kWidth = 320, kHeight = 240;
// The size equals kWidth by kHeight, so a snapshot can be compared with a rendered eye pixel by
// pixel. The cursor position lies far outside the 640 by 480 screen, which keeps the cursor out of
// the pictures.
const std::vector<std::string> kDesk{"--size", "320x240", "--screen", "640x480x32", "--cursor", "-5000,-5000"};

// Scene and camera rig are the same for each call, so at equal size two pictures differ only by
// the eye.
photos::Picture Rendered(pairgen::Eye eye, int width, int height) {
  const pairgen::EyeImage image =
      pairgen::RenderEye(pairgen::Scene::Standard(), pairgen::StereoRig{}, eye, width, height);
  photos::Picture picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.pixels = image.pixels;
  return picture;
}

photos::Picture PictureOf(const Image& image) {
  photos::Picture picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.pixels = image.pixels;
  return picture;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WritePicture(const std::filesystem::path& path, const photos::Picture& picture) {
  WriteBmp(path, picture.width, picture.height, [&](int x, int y) { return picture.At(x, y); });
}

// Gives the average difference per colour channel, from 0 to 255. Pictures of unequal size count
// as 255, the largest possible value, so the empty picture of a failed snapshot cannot pass for a
// close match. A single pixel 0x030000 against black gives 3 / 3 = 1.
double MeanDifference(const photos::Picture& a, const photos::Picture& b) {
  if (a.width != b.width || a.height != b.height) return 255;
  long long sum = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift : {0, 8, 16})
      sum += std::abs(static_cast<int>(a.pixels[i] >> shift & 0xFF) - static_cast<int>(b.pixels[i] >> shift & 0xFF));
  return static_cast<double>(sum) / (3.0 * static_cast<double>(a.pixels.size()));
}

class PhotoSnapshot : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = duopanel::test::ScratchDir(); }

  // A failed run is recorded but does not end the test; a missing or unreadable PNG becomes an
  // empty picture, which the caller's comparison then rejects.
  photos::Picture Take(std::vector<std::string> options) {
    std::vector<std::string> arguments{"--snapshot", "out.png"};
    arguments.insert(arguments.end(), kDesk.begin(), kDesk.end());
    arguments.insert(arguments.end(), options.begin(), options.end());
    const RunResult run = RunPairdemo(arguments, folder_);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return PictureOf(ReadPng(folder_ / "out.png").value_or(Image{}));
  }

  std::filesystem::path folder_;
};

TEST_F(PhotoSnapshot, AJpegPairAnMpoAndAJpsOfAPhotographShowTheSameEyes) {
  const photos::Picture left = Rendered(pairgen::Eye::Left, kWidth, kHeight);
  const photos::Picture right = Rendered(pairgen::Eye::Right, kWidth, kHeight);
  const std::vector<std::uint8_t> leftJpeg = photos::EncodeJpeg(left, 92);
  const std::vector<std::uint8_t> rightJpeg = photos::EncodeJpeg(right, 92);
  WriteBytes(folder_ / "left.jpg", leftJpeg);
  WriteBytes(folder_ / "right.jpg", rightJpeg);
  WriteBytes(folder_ / "photo.mpo", photos::JoinMultiPicture(leftJpeg, rightJpeg));
  // The JPS picture is stored crossed, with the right eye in the left half: column 0 comes from
  // the right eye and column 320 from the left eye's column 0.
  photos::Picture crossed = photos::Picture::OfSize(2 * kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      crossed.At(x, y) = right.At(x, y);
      crossed.At(kWidth + x, y) = left.At(x, y);
    }
  WriteBytes(folder_ / "photo.jps", photos::EncodeJpeg(crossed, 92));

  const std::vector<std::vector<std::string>> inputs{
      {"--left", "left.jpg", "--right", "right.jpg"}, {"--pair", "photo.mpo"}, {"--pair", "photo.jps"}};
  std::vector<photos::Picture> seenLeft, seenRight;
  for (const auto& input : inputs) {
    std::vector<std::string> options = input;
    // The page number must stay the last option, because options.back() below replaces it to take
    // the second eye of the same input.
    options.insert(options.end(), {"--mono-page", "0"});
    seenLeft.push_back(Take(options));
    options.back() = "1";
    seenRight.push_back(Take(options));
    // JPEG loses detail, so closeness is judged by the mean and not by equal pixels. input[1]
    // names the file in the message.
    EXPECT_LT(MeanDifference(seenLeft.back(), left), 2.5) << input[1];
    EXPECT_LT(MeanDifference(seenRight.back(), right), 2.5) << input[1];
    // The two eyes resemble each other, so a small difference alone would not rule out swapped
    // eyes. The picture must also be more than twice as far from the other eye.
    EXPECT_GT(MeanDifference(seenLeft.back(), right), 2 * MeanDifference(seenLeft.back(), left)) << input[1];
  }
  // The MPO holds the pair's own JPEG files.
  EXPECT_EQ(seenLeft[1].pixels, seenLeft[0].pixels);
  EXPECT_EQ(seenRight[1].pixels, seenRight[0].pixels);
}

TEST_F(PhotoSnapshot, FitScalesThePairToTheControlWithThePhotoResampling) {
  // At 640 by 480 the pair is exactly twice the control's size. It is stored as BMP, without loss,
  // so the snapshot can be required to equal the resampled original pixel for pixel.
  const photos::Picture left = Rendered(pairgen::Eye::Left, 2 * kWidth, 2 * kHeight);
  const photos::Picture right = Rendered(pairgen::Eye::Right, 2 * kWidth, 2 * kHeight);
  WritePicture(folder_ / "left.bmp", left);
  WritePicture(folder_ / "right.bmp", right);
  EXPECT_EQ(Take({"--fit"}).pixels, photos::Resample(left, photos::Size{kWidth, kHeight}).pixels);
  EXPECT_EQ(Take({"--fit", "--mono-page", "1"}).pixels, photos::Resample(right, photos::Size{kWidth, kHeight}).pixels);
  // Without --fit the view shows the photo's corner at its own size.
  const photos::Picture corner = Take({});
  // The first and last pixels of the view match the same coordinates of the photo, which rules out
  // both scaling and centring.
  EXPECT_EQ(corner.At(0, 0), left.At(0, 0));
  EXPECT_EQ(corner.At(kWidth - 1, kHeight - 1), left.At(kWidth - 1, kHeight - 1));
}

TEST_F(PhotoSnapshot, ACompositionOrAStereoModeSwitchesStereoOnUnlessInactive) {
  const photos::Picture left = Rendered(pairgen::Eye::Left, kWidth, kHeight);
  const photos::Picture right = Rendered(pairgen::Eye::Right, kWidth, kHeight);
  WritePicture(folder_ / "left.bmp", left);
  WritePicture(folder_ / "right.bmp", right);

  const photos::Picture columns = Take({"--composition", "columns"});
  ASSERT_EQ(columns.width, kWidth);
  // Even columns come from the left eye and odd ones from the right, each at its own position:
  // column 160 is left, 161 is right. The sample points include the edges.
  for (int y : {0, 117, kHeight - 1})
    for (int x : {0, 1, 160, 161, kWidth - 1})
      EXPECT_EQ(columns.At(x, y), (x % 2 == 0 ? left : right).At(x, y)) << x << ", " << y;
  // --inactive overrides the composition, and the plain left picture is seen.
  EXPECT_EQ(Take({"--composition", "columns", "--inactive"}).pixels, left.pixels);

  // Over/under without --active: the left eye's top half on top.
  const photos::Picture overUnder = Take({"--mode", "2"});
  EXPECT_EQ(overUnder.At(10, 10), left.At(10, 10));
  // The lower half starts at row 120, so row 130 shows the right eye's row 10. The rows are not
  // squeezed: each half shows the top of its picture at full size.
  EXPECT_EQ(overUnder.At(10, kHeight / 2 + 10), right.At(10, 10));
}

}  // namespace
}  // namespace demo_test
