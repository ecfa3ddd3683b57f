// Replays the fuzzer's corpus: every input is read without harm, refused
// with a message, or read, written and read again to the same geometry.
#include "scene_equality.h"
#include "xfile_test_support.h"

#include <xfile/flatten.h>
#include <xfile/writer.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace xfile {
namespace {

// Feeds the stored corpus inputs through parsing, extraction, writing and a second reading. An
// input may drop out at one of the first three steps, provided the error says why; once text has
// been written, reading it back must succeed and give the same scene. The file list is sorted
// because directory iteration has no fixed order.
std::vector<std::filesystem::path> CorpusFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(test::FixturePath("corpus")))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(FuzzCorpus, EveryInputIsReadOrRefusedCleanly) {
  const auto files = CorpusFiles();
  // Without this an empty folder would pass with nothing tested.
  ASSERT_FALSE(files.empty());
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    const auto bytes = test::ReadBytes(path);
    auto document = ParseDocument(bytes);
    if (!document) {
      EXPECT_EQ(document.error().kind, ErrorKind::BadFile);
      EXPECT_FALSE(document.error().message.empty());
      continue;
    }
    auto scene = ExtractScene(*document);
    if (!scene) {
      EXPECT_FALSE(scene.error().message.empty());
      continue;
    }
    auto text = FormatText(*scene);
    if (!text) {
      // An extracted scene may fail to be written for one reason only, a texture file name.
      EXPECT_NE(text.error().message.find("texture file name"), std::string::npos) << text.error().message;
      continue;
    }
    auto again = ParseDocument(test::Bytes(*text));
    ASSERT_TRUE(again.ok()) << again.error().message;
    auto sceneAgain = ExtractScene(*again);
    ASSERT_TRUE(sceneAgain.ok()) << sceneAgain.error().message;
    EXPECT_TRUE(test::SameScene(*scene, *sceneAgain));
    // The result is dropped: the call only has to complete on whatever geometry the input
    // produced.
    for (const Frame& root : scene->roots) (void)FlattenFrame(*scene, root);
  }
}

}  // namespace
}  // namespace xfile
