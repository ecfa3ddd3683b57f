// The pair on disk: the program's command line and the files it writes.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <win32/bmp.h>

#include "pairgen/options.h"
#include "pairgen/renderer.h"
#include "scratch_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the program to its end and returns its exit status, or -1 when it could not be started or
// did not exit normally, so that neither can pass for one of the expected statuses.
int RunPairgen(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{DUOPANEL_PAIRGEN_PROGRAM};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  // The pointers are taken only once argv is complete, because adding strings could move the
  // earlier ones. The list must end with a null pointer.
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns an error number rather than -1, and it does not search PATH, so the
  // program must be given as a path.
  if (posix_spawn(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PairgenProgram, WritesTwentyFourBitFilesOfTheAskedSize) {
  // The test does not make "pair" itself, whereas WriteStereoPair fails on a missing folder, so
  // status 0 relies on the program having made it.
  const fs::path folder = duopanel::test::ScratchDir() / "pair";
  ASSERT_EQ(RunPairgen({folder.string(), "64x48"}), 0);
  for (const char* name : {"left.bmp", "right.bmp"}) {
    SCOPED_TRACE(name);
    const auto image = win32::ReadBmpFile(folder / name);
    ASSERT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(image->info.bitCount, 24);
    EXPECT_EQ(image->pixels->width, 64);
    EXPECT_EQ(image->pixels->height, 48);
  }
}

TEST(PairgenProgram, RefusesABadSizeAndWritesNothing) {
  const fs::path folder = duopanel::test::ScratchDir();
  EXPECT_EQ(RunPairgen({folder.string(), "64by48"}), 2);
  // This size is well formed but below the smallest side of 16, so it tests the range and not the
  // parsing.
  EXPECT_EQ(RunPairgen({folder.string(), "8x8"}), 2);
  EXPECT_EQ(RunPairgen({}), 2);
  // The left image is written first, so its absence is enough to show that no pair was begun.
  EXPECT_FALSE(fs::exists(folder / "left.bmp"));
}

TEST(WriteStereoPair, FilesHoldTheRenderedPixels) {
  const fs::path folder = duopanel::test::ScratchDir();
  const pairgen::Scene scene = pairgen::Scene::Standard();
  std::string error;
  ASSERT_TRUE(pairgen::WriteStereoPair(folder, scene, {}, 40, 30, &error)) << error;
  // The rig and size must match the call above, since the pixels are compared exactly.
  const pairgen::EyeImage left = pairgen::RenderEye(scene, {}, pairgen::Eye::Left, 40, 30);
  const auto file = win32::ReadBmpFile(folder / "left.bmp");
  ASSERT_TRUE(file.ok()) << file.error();
  const win32::PixelBuffer& pixels = *file->pixels;
  // The first, middle and last rows and columns would show up flipped rows or a shifted edge.
  for (int y : {0, 15, 29}) {
    for (int x : {0, 20, 39}) {
      // The file's bytes run blue, green, red, so 0xFF8000 is stored as 00 80 FF and has to be put
      // together in reverse.
      const std::uint8_t* p = pixels.Row(y) + x * 3;
      EXPECT_EQ(std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0], left.PixelAt(x, y))
          << x << "," << y;
    }
  }
}

TEST(WriteStereoPair, MissingFolderIsAClearError) {
  const fs::path folder = duopanel::test::ScratchDir() / "not made";
  std::string error;
  EXPECT_FALSE(pairgen::WriteStereoPair(folder, pairgen::Scene::Standard(), {}, 16, 16, &error));
  // The left image is tried first, so its name is the one in the message.
  EXPECT_NE(error.find("left.bmp"), std::string::npos) << error;
}

struct OptionsCase {
  const char* name;
  std::vector<std::string> arguments;
  bool ok;
  // Compared only for accepted cases that do not ask for help; the others carry zeros.
  int width, height;
  bool help = false;
};

class ParseOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ParseOptionsTest, ReadsFolderAndSize) {
  const OptionsCase& c = GetParam();
  std::string error;
  const auto options = pairgen::ParseOptions(c.arguments, &error);
  ASSERT_EQ(options.has_value(), c.ok) << error;
  // A refusal must give a reason. The return is needed because options is empty here and is
  // dereferenced below.
  if (!c.ok) {
    EXPECT_FALSE(error.empty());
    return;
  }
  EXPECT_EQ(options->help, c.help);
  if (c.help) return;
  // An accepted case without help must therefore list its folder as the first argument.
  EXPECT_EQ(options->folder, c.arguments[0]);
  EXPECT_EQ(options->width, c.width);
  EXPECT_EQ(options->height, c.height);
}

// The sides are tested around their limits: 15 and 4097 are refused, 16 is accepted. 717x718 has
// unequal sides to catch a swap of width and height. The case names become test names, so they
// must be unique and hold only characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParseOptionsTest,
    ::testing::Values(OptionsCase{"FolderOnly", {"out"}, true, 800, 600},
                      OptionsCase{"FolderAndSize", {"out", "717x718"}, true, 717, 718},
                      OptionsCase{"SmallestSides", {"out", "16x16"}, true, 16, 16},
                      OptionsCase{"Nothing", {}, false, 0, 0}, OptionsCase{"EmptyFolder", {""}, false, 0, 0},
                      OptionsCase{"TooManyArguments", {"out", "64x64", "more"}, false, 0, 0},
                      OptionsCase{"NoSeparator", {"out", "640"}, false, 0, 0},
                      OptionsCase{"SideTooSmall", {"out", "15x100"}, false, 0, 0},
                      OptionsCase{"SideTooLarge", {"out", "100x4097"}, false, 0, 0},
                      OptionsCase{"Negative", {"out", "-64x64"}, false, 0, 0},
                      OptionsCase{"TrailingText", {"out", "64x64px"}, false, 0, 0},
                      OptionsCase{"Help", {"--help"}, true, 0, 0, true},
                      OptionsCase{"ShortHelpAfterAFolder", {"out", "-h"}, true, 0, 0, true},
                      OptionsCase{"UnknownOptionIsNoFolder", {"--verbose"}, false, 0, 0},
                      OptionsCase{"DashedFolderNeedsAPath", {"./-x"}, true, 800, 600}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
