// The package as a C++ programmer takes it: installed into a prefix of its
// own (then moved, as a packager moves it), the example host program
// configured and built against that tree alone, with CMake and with
// pkg-config, and run without a display on a stereo pair of two colours.
#include "run_program.h"

#include <scratch_dir.h>

#include <gtest/gtest.h>
#include <vcl/bitmap.h>
#include <vcl/brush.h>
#include <vcl/canvas.h>
#include <vcl/colors.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using package_test::RunProgram;

// Tests the installed tree from outside, running every tool and the finished viewer as a separate
// process with a time limit. SetUp makes a fresh install for each case and leaves its final place
// in prefix_. One case inspects the files; the other two build the viewer in different ways and
// meet in ExpectTheViewerShowsThePair, which checks pixels of a snapshot. A step that exits with
// anything but 0 ends the case and prints that step's output, since the later steps need its
// result.
constexpr auto kBuildPatience = std::chrono::seconds(90);
constexpr auto kRunPatience = std::chrono::seconds(30);

std::string Sanitizers() { return DUOPANEL_SANITIZE; }
// The viewer gets the flags the libraries were built with, because an instrumented library needs
// the sanitizer's runtime in the program that loads it. "address" gives "-fsanitize=address
// -fno-omit-frame-pointer"; no sanitizer gives no flags.
std::string SanitizerFlags() {
  return Sanitizers().empty() ? "" : "-fsanitize=" + Sanitizers() + " -fno-omit-frame-pointer";
}

// A file that cannot be opened gives an empty string and no error, so callers have to test for
// that.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class InstalledTree : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = duopanel::test::ScratchDir();
    const fs::path staged = scratch_ / "staged";
    const auto install = RunProgram({DUOPANEL_CMAKE_COMMAND, "--install", DUOPANEL_BUILD_DIR, "--prefix", staged},
                                    package_test::CurrentEnvironment(), scratch_, kBuildPatience);
    ASSERT_EQ(install.exitCode, 0) << install.output;
    // Nothing installed may lean on where it was built.
    prefix_ = scratch_ / "moved";
    // After this the staged path no longer exists, and any absolute path to it kept in the tree
    // would lead nowhere.
    fs::rename(staged, prefix_);
  }

  // An installed tree is large: it stays only when a case failed, to be
  // looked at.
  void TearDown() override {
    // Takes the error of remove_all, which would otherwise throw out of TearDown.
    std::error_code ignored;
    if (!HasFailure()) fs::remove_all(scratch_, ignored);
  }

  // Runs the example's program built at `program` headless on a red left
  // and a blue right eye of the control's size; interlaced, even rows show
  // red and odd rows blue.
  void ExpectTheViewerShowsThePair(const fs::path& program) {
    WriteSolidBitmap(scratch_ / "left.bmp", clRed);
    WriteSolidBitmap(scratch_ / "right.bmp", clBlue);
    auto environment = package_test::CurrentEnvironment();
    environment.erase("DISPLAY");
    environment.erase("DUOPANEL_SCREEN");
    environment["PATH"] = "/usr/bin:/bin";  // none of the project's helper programs
    environment["XDG_RUNTIME_DIR"] = (scratch_ / "run").string();
    environment["DUOPANEL_REGISTRY"] = (scratch_ / "registry").string();
    fs::create_directories(scratch_ / "run");
    // The XDG rules want the runtime folder open to its owner alone.
    fs::permissions(scratch_ / "run", fs::perms::owner_all);
    const fs::path shown = scratch_ / "shown.bmp";
    // The bitmaps are named without a folder because the program starts in scratch_.
    const auto run = RunProgram({program.string(), "left.bmp", "right.bmp", "--snapshot", shown.string()},
                                environment, scratch_, kRunPatience);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    TBitmap picture;
    picture.LoadFromFile(shown.string());
    // Gives one 32-bit value for each pixel, which the cast of ScanLine below relies on.
    picture.SetPixelFormat(pf32bit);
    ASSERT_EQ(picture.Width(), 400);
    ASSERT_EQ(picture.Height(), 300);
    // An even and an odd row at the top, the middle and the bottom, so that a shift by one row or
    // a pattern that breaks off would show.
    for (int y : {0, 1, 150, 151, 298, 299}) {
      const auto* row = static_cast<const std::uint32_t*>(picture.ScanLine(y));
      // Pixels read as 0xRRGGBB once the top byte is masked off, while a TColor keeps red in the
      // low byte: clRed is 0x0000FF there and 0xFF0000 here.
      const std::uint32_t expected = y % 2 == 0 ? 0xFF0000u : 0x0000FFu;
      for (int x : {0, 200, 399}) EXPECT_EQ(row[x] & 0xFFFFFFu, expected) << "at " << x << ", " << y;
    }
  }

  static void WriteSolidBitmap(const fs::path& file, TColor color) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    // The size the snapshot is expected to have, so the rows can be compared without any scaling.
    bitmap.SetSize(400, 300);
    bitmap.Canvas()->Brush()->SetColor(color);
    bitmap.Canvas()->FillRect(TRect{0, 0, 400, 300});
    bitmap.SaveToFile(file.string());
  }

  fs::path scratch_;
  fs::path prefix_;
};

TEST_F(InstalledTree, HoldsTheLibrariesHeadersProgramsAndResources) {
  const fs::path lib = prefix_ / DUOPANEL_INSTALL_LIBDIR;
  EXPECT_TRUE(fs::is_symlink(lib / "libduopanel.so"));
  // read_symlink returns the link's text unresolved. It must be a bare name, since an absolute
  // target would break when the tree is moved.
  EXPECT_EQ(fs::read_symlink(lib / "libduopanel.so"), "libduopanel.so." DUOPANEL_SOVERSION);
  EXPECT_TRUE(fs::is_regular_file(lib / "libduopanel.so." DUOPANEL_VERSION));
  EXPECT_TRUE(fs::is_regular_file(lib / "libduopanel_host.so." DUOPANEL_VERSION));
  for (const char* header : {"control/stereo_control.h", "presenter/stereo.h", "properties/d3_fog.h",
                             "package/package.h", "vcl/custom_control.h", "win32/types.h", "d3drm/d3drm.h",
                             "host/control_view.h"})
    EXPECT_TRUE(fs::is_regular_file(prefix_ / "include/duopanel" / header)) << header;
  for (const char* program : {"pairdemo", "vireo-driver", "duopanel-pairgen", "conv3ds", "deftxtr256.bmp"})
    EXPECT_TRUE(fs::is_regular_file(prefix_ / "bin" / program)) << program;
  EXPECT_TRUE(fs::is_regular_file(prefix_ / "share/duopanel/stereo-pair/left.bmp"));
  EXPECT_TRUE(fs::is_regular_file(prefix_ / "share/doc/duopanel/examples/stereo_viewer/CMakeLists.txt"));
  for (const char* file : {"cmake/duopanel/duopanelTargets.cmake", "cmake/duopanel/duopanelConfig.cmake",
                           "pkgconfig/duopanel.pc", "pkgconfig/duopanel-host.pc"}) {
    const std::string text = ReadAll(lib / file);
    // A missing file also reads as empty and would pass both searches below, so this check has to
    // come with them.
    EXPECT_FALSE(text.empty()) << file;
    EXPECT_EQ(text.find(DUOPANEL_SOURCE_DIR), std::string::npos) << file << " names the source tree";
    EXPECT_EQ(text.find(DUOPANEL_BUILD_DIR), std::string::npos) << file << " names the build tree";
  }
}

TEST_F(InstalledTree, ACMakeHostBuildsAgainstItAlone) {
  const fs::path build = scratch_ / "viewer-build";
  // The prefix path leads find_package to the moved tree, and switching off the package registry
  // keeps it from picking up another copy registered for this user.
  const auto configure = RunProgram(
      {DUOPANEL_CMAKE_COMMAND, "-S", DUOPANEL_EXAMPLE_DIR, "-B", build.string(), "-G", DUOPANEL_GENERATOR,
       "-DCMAKE_MAKE_PROGRAM=" DUOPANEL_MAKE_PROGRAM, "-DCMAKE_CXX_COMPILER=" DUOPANEL_CXX_COMPILER,
       "-DCMAKE_PREFIX_PATH=" + prefix_.string(), "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF",
       "-DCMAKE_CXX_FLAGS=" + SanitizerFlags(), "-DCMAKE_EXE_LINKER_FLAGS=" + SanitizerFlags()},
      package_test::CurrentEnvironment(), scratch_, kBuildPatience);
  ASSERT_EQ(configure.exitCode, 0) << configure.output;
  // Configuring and compiling have a time limit each, so a slow configure takes nothing from the
  // build.
  const auto compile = RunProgram({DUOPANEL_CMAKE_COMMAND, "--build", build.string()},
                                  package_test::CurrentEnvironment(), scratch_, kBuildPatience);
  ASSERT_EQ(compile.exitCode, 0) << compile.output;
  ExpectTheViewerShowsThePair(build / "stereo_viewer");
}

TEST_F(InstalledTree, PkgConfigGivesTheSameLibraries) {
  auto environment = package_test::CurrentEnvironment();
  // Points pkg-config at the moved tree, so the .pc files must work from there.
  environment["PKG_CONFIG_PATH"] = (prefix_ / DUOPANEL_INSTALL_LIBDIR / "pkgconfig").string();
  const auto flags = RunProgram({"pkg-config", "--cflags", "--libs", "duopanel-host"}, environment, scratch_,
                                kRunPatience);
  ASSERT_EQ(flags.exitCode, 0) << flags.output;
  EXPECT_NE(flags.output.find("-lduopanel_host"), std::string::npos) << flags.output;
  EXPECT_NE(flags.output.find("-lduopanel"), std::string::npos) << flags.output;

  // The rpath lets the loader find the shared libraries in the moved prefix at run time, as no
  // library path is set for the viewer.
  std::vector<std::string> command{DUOPANEL_CXX_COMPILER, "-std=c++20",
                                   std::string(DUOPANEL_EXAMPLE_DIR) + "/main.cpp", "-o",
                                   (scratch_ / "viewer").string(),
                                   "-Wl,-rpath," + (prefix_ / DUOPANEL_INSTALL_LIBDIR).string()};
  // No shell splits the flags, so they are cut at white space here; a path with a space in it
  // would fall apart. They follow main.cpp because a linker may drop libraries named before the
  // code that needs them.
  std::istringstream words(flags.output);
  for (std::string word; words >> word;) command.push_back(word);
  std::istringstream sanitizer(SanitizerFlags());
  for (std::string word; sanitizer >> word;) command.push_back(word);
  const auto compile = RunProgram(command, environment, scratch_, kBuildPatience);
  ASSERT_EQ(compile.exitCode, 0) << compile.output;
  ExpectTheViewerShowsThePair(scratch_ / "viewer");
}

}  // namespace
