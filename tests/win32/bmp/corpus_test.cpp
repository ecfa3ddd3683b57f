// Replays the fuzzer's corpus through the reader. Seeds are valid files and
// must decode, and survive a write and a second read unchanged; files named
// crash-* once broke the reader and need only be handled: decoded, or
// refused with a message.
#include "pixel_probe.h"

#include <win32/bmp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(DUOPANEL_FIXTURES) / "bmp" / "corpus";

std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kCorpus))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

bool IsCrasher(const fs::path& file) { return file.filename().string().starts_with("crash-"); }

TEST(BmpCorpus, HasSeeds) {
  const auto files = CorpusFiles();
  EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const fs::path& f) { return !IsCrasher(f); }))
      << "no seed files in " << kCorpus;
}

TEST(BmpCorpus, EveryFileIsHandled) {
  for (const fs::path& file : CorpusFiles()) {
    SCOPED_TRACE(file.filename().string());
    auto image = win32::ReadBmpFile(file);
    if (!IsCrasher(file)) {
      ASSERT_TRUE(image.ok()) << image.error();
    } else if (!image.ok()) {
      EXPECT_FALSE(image.error().empty());
    }
  }
}

TEST(BmpCorpus, SeedsSurviveAWriteAndARead) {
  for (const fs::path& file : CorpusFiles()) {
    if (IsCrasher(file)) continue;
    SCOPED_TRACE(file.filename().string());
    auto image = win32::ReadBmpFile(file);
    ASSERT_TRUE(image.ok()) << image.error();
    const win32::PixelBuffer& first = *image->pixels;
    const bool alpha = image->info.alphaMask != 0 && first.format.bitCount == 32;
    auto bytes = win32::EncodeBmp(first, {.alpha = alpha});
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    auto again = win32::DecodeBmp(*bytes);
    ASSERT_TRUE(again.ok()) << again.error();
    const win32::PixelBuffer& second = *again->pixels;
    EXPECT_EQ(second.format, first.format);
    for (int y = 0; y < first.height; ++y)
      for (int x = 0; x < first.width; ++x) {
        bmp_test::Rgba expected = bmp_test::ColorAt(first, x, y, alpha);
        ASSERT_EQ(bmp_test::ColorAt(second, x, y, alpha), expected) << "at " << x << "," << y;
      }
  }
}

}  // namespace
