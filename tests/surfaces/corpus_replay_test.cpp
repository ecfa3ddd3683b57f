// Replays the reader fuzzer's corpus: every input is refused with a reason,
// or read, written and read again to the same surface; as a SurfFile it
// also loads (normalising whatever numbers it holds) and saves again.
#include "surf_test_support.h"

#include <surfaces/format/srf_reader.h>
#include <surfaces/format/srf_writer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

std::vector<std::filesystem::path> CorpusFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(surf_test::FixturePath("corpus")))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(SrfFuzzCorpus, EveryInputIsReadOrRefusedCleanly) {
  surf_test::ScratchDir dir;
  const auto files = CorpusFiles();
  ASSERT_GE(files.size(), 4u);
  int read = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    const auto bytes = surf_test::ReadBytes(path);
    srf::Header surface;
    std::string error;
    if (!srf::ParseSrf(bytes, surface, error)) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    ++read;
    std::vector<std::uint8_t> written, rewritten;
    ASSERT_TRUE(srf::FormatSrf(surface, written, error)) << error;
    srf::Header again;
    ASSERT_TRUE(srf::ParseSrf(written, again, error)) << error;
    ASSERT_TRUE(srf::FormatSrf(again, rewritten, error)) << error;
    EXPECT_EQ(written, rewritten);

    SurfFile loaded(path.c_str(), nullptr);
    EXPECT_EQ(loaded.GetNumLayers(), surface.NumLayers()) << loaded.LastError();
    const std::string copy = dir.File("copy.srf");
    ASSERT_TRUE(loaded.SaveToSrfFile(copy.c_str())) << loaded.LastError();
    SurfFile reloaded(copy.c_str(), nullptr);
    EXPECT_EQ(reloaded.GetNumLayers(), surface.NumLayers()) << reloaded.LastError();
  }
  EXPECT_GE(read, 4);
}

}  // namespace
