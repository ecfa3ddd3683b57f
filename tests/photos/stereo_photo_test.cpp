// Every way a user's files hold a stereo photograph loads to the same eye
// pictures: a rendered photograph pair saved as BMP, PNG and JPEG pairs,
// written as an MPO (with and without its index) and as a JPS, and split
// from side-by-side and over/under pictures.
#include "photo_fixtures.h"
#include "scratch_dir.h"

#include <photos/jpeg_codec.h>
#include <photos/multi_picture.h>
#include <photos/png_codec.h>

#include <win32/bmp.h>
#include <win32/pixel_buffer.h>

#include <png.h>

#include <gtest/gtest.h>

namespace photos_test {
namespace {

using photos::Picture;
using photos::StereoPhoto;

constexpr int kWidth = 320, kHeight = 240;

// Gives each test a scratch folder, the rendered pair and both eyes as JPEG bytes. The tests build
// their files from these, load them back and compare the result with pair_ or with a direct decode
// of the same bytes.
class StereoPhotoFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = duopanel::test::ScratchDir();
    pair_ = &RenderedPair(kWidth, kHeight);
    leftJpeg_ = photos::EncodeJpeg(pair_->left, kJpegQuality);
    rightJpeg_ = photos::EncodeJpeg(pair_->right, kJpegQuality);
    // An empty result means the encoder failed. Stopping here keeps the tests from building files
    // out of nothing.
    ASSERT_FALSE(leftJpeg_.empty());
    ASSERT_FALSE(rightJpeg_.empty());
  }

  // Both eyes within JPEG's tolerance of the rendered pair.
  void ExpectRenderedPair(const StereoPhoto& photo, const std::string& what) {
    const Difference left = Compare(photo.left, pair_->left);
    const Difference right = Compare(photo.right, pair_->right);
    EXPECT_LT(left.mean, kJpegMeanTolerance) << what << ": left eye";
    EXPECT_LT(right.mean, kJpegMeanTolerance) << what << ": right eye";
    // The eyes are not swapped: each is much nearer its own eye than the other.
    EXPECT_LT(left.mean * 2, Compare(photo.left, pair_->right).mean) << what;
  }

  std::filesystem::path folder_;
  // Not owned: it points into RenderedPair's static map, which outlives every test.
  const StereoPhoto* pair_ = nullptr;
  std::vector<std::uint8_t> leftJpeg_, rightJpeg_;
};

TEST_F(StereoPhotoFiles, AJpegPairAnMpoAndAJpsLoadToTheSameEyePictures) {
  WriteFile(folder_ / "left.jpg", leftJpeg_);
  WriteFile(folder_ / "right.jpg", rightJpeg_);
  WriteFile(folder_ / "pair.mpo", photos::JoinMultiPicture(leftJpeg_, rightJpeg_));
  // A JPS is stored for crossed eyes, with the right eye's picture in the left half, hence the
  // swapped arguments. The capital extension also checks that the file type is recognised whatever
  // its case.
  WriteFile(folder_ / "pair.JPS", photos::EncodeJpeg(SideBySide(pair_->right, pair_->left), kJpegQuality));

  const StereoPhoto fromJpegs = photos::LoadStereoPair(folder_ / "left.jpg", folder_ / "right.jpg");
  const StereoPhoto fromMpo = photos::LoadStereoFile(folder_ / "pair.mpo");
  const StereoPhoto fromJps = photos::LoadStereoFile(folder_ / "pair.JPS");
  ExpectRenderedPair(fromJpegs, "JPEG pair");
  ExpectRenderedPair(fromMpo, "MPO");
  ExpectRenderedPair(fromJps, "JPS");
  // The MPO holds the very JPEG files of the pair.
  EXPECT_EQ(fromMpo.left.pixels, fromJpegs.left.pixels);
  EXPECT_EQ(fromMpo.right.pixels, fromJpegs.right.pixels);
}

TEST_F(StereoPhotoFiles, AnMpoWithoutAUsableIndexIsSplitByItsMarkers) {
  // No index at all: two JPEG files one after the other, some padding between.
  std::vector<std::uint8_t> plain = leftJpeg_;
  // With zeros in between, the second picture does not start right behind the first one's end
  // marker, so the splitter has to search for it.
  plain.insert(plain.end(), {0, 0, 0, 0});
  plain.insert(plain.end(), rightJpeg_.begin(), rightJpeg_.end());
  // An index whose second offset points past the end of the file.
  std::vector<std::uint8_t> broken = photos::JoinMultiPicture(leftJpeg_, rightJpeg_);
  // The sum is 84: start marker 2, APP2 marker 2, segment length 2, MPF signature 4, TIFF header
  // 8, entry count 2, three 12-byte directory entries, next-directory offset 4, the first
  // picture's 16-byte entry, then the 8 bytes of attributes and size that precede the offset in
  // the second. It holds only while JoinMultiPicture puts the index segment first and writes
  // exactly three directory entries.
  const std::size_t secondOffsetAt = 2 + 2 + 2 + 4 + 8 + 2 + 3 * 12 + 4 + 16 + 8;
  broken[secondOffsetAt] = 0x7F;

  for (const auto& [name, bytes] : {std::pair{"plain.mpo", plain}, std::pair{"broken-index.mpo", broken}}) {
    const StereoPhoto photo = photos::DecodeMpo(bytes, name);
    // Decoding the same JPEG bytes directly must give identical pixels, so no tolerance is needed
    // here.
    EXPECT_EQ(photo.left.pixels, photos::DecodeJpeg(leftJpeg_, nullptr)->pixels) << name;
    EXPECT_EQ(photo.right.pixels, photos::DecodeJpeg(rightJpeg_, nullptr)->pixels) << name;
  }
}

TEST_F(StereoPhotoFiles, LosslessPairsLoadExactlyWhateverTheirNames) {
  // A PNG named .jpg and a BMP named .png: the contents decide.
  png_image description{};
  description.version = PNG_IMAGE_VERSION;
  description.width = kWidth;
  description.height = kHeight;
  description.format = PNG_FORMAT_BGRA;
  std::vector<std::uint32_t> opaque = pair_->left.pixels;
  // The pixels go out as BGRA, so the top byte becomes alpha. Setting it to 255 makes the picture
  // fully opaque and leaves the colours as they are.
  for (std::uint32_t& p : opaque) p |= 0xFF000000;
  // The zero row stride tells libpng that the rows are packed without gaps.
  ASSERT_TRUE(png_image_write_to_file(&description, (folder_ / "left.jpg").c_str(), 0, opaque.data(), 0, nullptr));
  const auto buffer = win32::PixelBuffer::Create(kWidth, kHeight, win32::PixelFormat::Rgb24());
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t p = pair_->right.At(x, y);
      // A 24-bit row holds blue, green, red: 0x336699 is stored as 99, 66, 33.
      buffer->Row(y)[3 * x] = static_cast<std::uint8_t>(p);
      buffer->Row(y)[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
      buffer->Row(y)[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
    }
  ASSERT_TRUE(win32::WriteBmpFile(folder_ / "right.png", *buffer).ok());

  const StereoPhoto photo = photos::LoadStereoPair(folder_ / "left.jpg", folder_ / "right.png");
  EXPECT_EQ(photo.left.pixels, pair_->left.pixels);
  EXPECT_EQ(photo.right.pixels, pair_->right.pixels);
}

TEST_F(StereoPhotoFiles, SideBySideAndOverUnderPicturesSplitByTheLayoutGiven) {
  // The left eye fills rows 0 to 239 and the right eye rows 240 to 479.
  Picture overUnder = Picture::OfSize(kWidth, 2 * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      overUnder.At(x, y) = pair_->left.At(x, y);
      overUnder.At(x, kHeight + y) = pair_->right.At(x, y);
    }
  struct Case {
    photos::PairLayout layout;
    Picture picture;
  };
  const Case cases[] = {{photos::PairLayout::kLeftRight, SideBySide(pair_->left, pair_->right)},
                        {photos::PairLayout::kRightLeft, SideBySide(pair_->right, pair_->left)},
                        {photos::PairLayout::kOverUnder, overUnder}};
  for (const Case& c : cases) {
    const StereoPhoto photo = photos::SplitPicture(c.picture, c.layout, "both.png");
    EXPECT_EQ(photo.left.pixels, pair_->left.pixels) << static_cast<int>(c.layout);
    EXPECT_EQ(photo.right.pixels, pair_->right.pixels) << static_cast<int>(c.layout);
  }
  // An odd middle column belongs to neither eye.
  Picture odd = Picture::OfSize(5, 1);
  // Each pixel's value is its column number, so the results below show which columns went where: 0
  // and 1 left, 3 and 4 right, 2 dropped.
  for (int x = 0; x < 5; ++x) odd.At(x, 0) = static_cast<std::uint32_t>(x);
  const StereoPhoto split = photos::SplitPicture(odd, photos::PairLayout::kLeftRight, "odd.png");
  EXPECT_EQ(split.left.pixels, (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(split.right.pixels, (std::vector<std::uint32_t>{3, 4}));

  EXPECT_EQ(photos::LayoutByName("over-under"), photos::PairLayout::kOverUnder);
  EXPECT_EQ(photos::LayoutByName("right-left"), photos::PairLayout::kRightLeft);
  EXPECT_FALSE(photos::LayoutByName("sideways"));
}

// ---- Damaged and hostile files ------------------------------------------------------------

// A JPEG header claiming a picture far larger than any allowed.
std::vector<std::uint8_t> HugeJpeg(std::vector<std::uint8_t> jpeg) {
  // The scan begins behind the two-byte start marker and changes the first SOF0 only; the bound
  // keeps the last size byte, i + 8, inside the data. A JPEG without a SOF0 marker comes back
  // unchanged.
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // SOF0: length, precision, height, width
      jpeg[i + 5] = 0x90;  // 36864 by 36864
      jpeg[i + 6] = 0x00;
      jpeg[i + 7] = 0x90;
      jpeg[i + 8] = 0x00;
      break;
    }
  return jpeg;
}

TEST_F(StereoPhotoFiles, DamagedAndHostileFilesAreRefusedNamingTheFile) {
  const std::vector<std::uint8_t> mpo = photos::JoinMultiPicture(leftJpeg_, rightJpeg_);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // A piece of the reason expected in the error, enough to tell one kind of refusal from
    // another.
    const char* says;
  };
  // The cuts are placed by picture: 300 bytes off the end damage only the second JPEG of the MPO,
  // while keeping just the first 600 leaves the first one incomplete.
  const Case cases[] = {
      {"empty.mpo", {}, "not an MPO file"},
      {"single.mpo", leftJpeg_, "one picture"},
      {"cut.mpo", std::vector<std::uint8_t>(mpo.begin(), mpo.end() - 300), "second picture"},
      {"cut-first.mpo", std::vector<std::uint8_t>(mpo.begin(), mpo.begin() + 600), "first picture"},
      {"text.mpo", std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}, "not an MPO file"},
      {"huge.mpo", [&] { auto b = HugeJpeg(leftJpeg_); b.insert(b.end(), rightJpeg_.begin(), rightJpeg_.end()); return b; }(),
       "larger than"},
      {"cut.jps", std::vector<std::uint8_t>(leftJpeg_.begin(), leftJpeg_.end() - 200), "damaged"},
      {"huge.jps", HugeJpeg(leftJpeg_), "larger than"},
      {"text.jps", std::vector<std::uint8_t>{'h', 'i'}, "not a JPEG"},
  };
  for (const Case& c : cases) {
    WriteFile(folder_ / c.name, c.bytes);
    const std::string path = (folder_ / c.name).string();
    try {
      photos::LoadStereoFile(folder_ / c.name);
      // Reached only if loading did not throw. The failure is recorded and the remaining cases
      // still run.
      ADD_FAILURE() << c.name << " was loaded";
    } catch (const photos::PhotoError& error) {
      const std::string message = error.Message().c_str();
      // The message has to give the full path first and the reason after it.
      EXPECT_NE(message.find("cannot read " + path + ": "), std::string::npos) << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
  }
}

TEST_F(StereoPhotoFiles, APairWithOneBadFileLoadsNothingAndSaysWhich) {
  // The left file is good in every case, so the error has to name the other one.
  WriteFile(folder_ / "left.jpg", leftJpeg_);
  // Only the six signature bytes of a GIF, enough to show that an unsupported format is refused by
  // its contents.
  WriteFile(folder_ / "right.gif", std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a'});
  // The folder has a picture's extension, so the name alone cannot give it away.
  std::filesystem::create_directory(folder_ / "folder.png");
  const std::pair<const char*, const char*> cases[] = {
      {"right.gif", "not a BMP, PNG or JPEG picture"},
      {"missing.png", "cannot read"},
      {"folder.png", "it is a folder"},
  };
  for (const auto& [name, says] : cases) {
    try {
      photos::LoadStereoPair(folder_ / "left.jpg", folder_ / name);
      ADD_FAILURE() << name << " was loaded";
    } catch (const photos::PhotoError& error) {
      const std::string message = error.Message().c_str();
      EXPECT_NE(message.find((folder_ / name).string()), std::string::npos) << message;
      EXPECT_NE(message.find(says), std::string::npos) << message;
    }
  }
  // A stereo file is told by its name; other names need a layout.
  EXPECT_THROW(photos::LoadStereoFile(folder_ / "left.jpg"), photos::PhotoError);
  EXPECT_TRUE(photos::IsStereoFileName("a/b.MPO"));
  EXPECT_FALSE(photos::IsStereoFileName("b.jpg"));
}

}  // namespace
}  // namespace photos_test
