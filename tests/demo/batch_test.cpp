// pairdemo as a batch job meets it: the snapshot mode with the real glasses
// helpers on PATH, what it says on stderr (and what the programs it starts
// say there), a signal while the picture is written, its messages for a
// refused desktop or an unwritable file, and --version.
#include "pairdemo_run.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/inotify.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace demo_test {
namespace {

using namespace std::chrono_literals;

// The relative out.png lands in the test's scratch folder, where pairdemo is started.
const std::vector<std::string> kSmallSnapshot{"--snapshot", "out.png", "--screen", "640x480x32", "--size",
                                              "200x150", "--mode", "4", "--active"};

// Matches do not overlap: "aa" occurs twice in "aaaa". `part` must not be empty, or the search
// would never advance.
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = duopanel::test::ScratchDir();
    // The left picture varies along both axes, as y stays below 256 and never reaches the bits of
    // x: point (2, 3) is 515. The right one varies by column only.
    WriteBmp(folder_ / "left.bmp", 320, 240, [](int x, int y) { return static_cast<std::uint32_t>(x * 256 + y); });
    WriteBmp(folder_ / "right.bmp", 320, 240, [](int x, int) { return static_cast<std::uint32_t>(x); });
  }

  // The environment with the helper programs of the build on PATH, as
  // scripts/demo.sh runs pairdemo.
  std::map<std::string, std::string> WithHelpers(std::map<std::string, std::string> extra = {}) {
    // The build's folder comes first, so its helpers are found before any of the same name in the
    // system folders. A PATH passed in `extra` is replaced.
    extra["PATH"] = ProgramFolder().string() + ":/usr/bin:/bin";
    return PairdemoEnvironment(folder_, extra);
  }

  // Runs pairdemo and reads its stderr until every program that shared it
  // has ended.
  RunResult RunToTheEnd(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& env) {
    ErrorStream errors(folder_);
    std::vector<std::string> argv{PairdemoProgram()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess program(argv, env, folder_, errors.Path());
    RunResult result;
    EXPECT_TRUE(program.Started());
    // Reading to the end comes before Wait, so the text includes what the started programs say
    // after pairdemo itself has exited.
    EXPECT_TRUE(errors.ReadToEnd()) << "a program kept pairdemo's stderr open: " << errors.Text();
    result.exitCode = program.Wait();
    result.errors = errors.Text();
    return result;
  }

  // Where the driver keeps its configuration once it has started.
  std::filesystem::path DriverConfiguration() const {
    return folder_ / "registry" / "software" / "lumadex" / "vireo stereo driver" / ".values.reg";
  }

  std::filesystem::path folder_;
};

// ---- The glasses helpers ----------------------------------------------------------------

TEST_F(Batch, ASnapshotAndTheHelpersItStartsSayNothingUnlessAsked) {
  // The scratch folder starts without a registry, so the configuration checked after this run can
  // only come from a driver started in it.
  const RunResult quiet = RunToTheEnd(kSmallSnapshot, WithHelpers());
  EXPECT_EQ(quiet.exitCode, 0) << quiet.errors;
  EXPECT_EQ(quiet.errors, "");
  // The driver did run: it keeps its configuration in the registry.
  EXPECT_TRUE(std::filesystem::exists(DriverConfiguration())) << "no driver ran";

  const RunResult told = RunToTheEnd(kSmallSnapshot, WithHelpers({{"DUOPANEL_DEBUG", "1"}}));
  EXPECT_EQ(told.exitCode, 0) << told.errors;
  // Exactly one such line means the driver was started once. The searches below begin at "]: ", so
  // they do not depend on the prefix in front of it.
  EXPECT_EQ(Occurrences(told.errors, "shutctl: driver started"), 1u) << told.errors;
  EXPECT_NE(told.errors.find("]: ready"), std::string::npos) << told.errors;
  EXPECT_NE(told.errors.find("]: glasses off; stopped"), std::string::npos) << told.errors;
}

// A helper that starts no driver, so the control waits for one in vain: it
// must be started once, however the control then looks for a driver.
TEST_F(Batch, ASnapshotStartsTheGlassesHelperAtMostOnce) {
  const std::filesystem::path helpers = folder_ / "helpers";
  std::filesystem::create_directories(helpers);
  {
    // The inner block closes the script before pairdemo runs it: the text is flushed, and Linux
    // can refuse to execute a file still open for writing.
    std::ofstream helper(helpers / "shutctl.exe");
    // The script appends its arguments, one line for each start, so the file records both how
    // often it ran and with what.
    helper << "#!/bin/sh\necho \"$@\" >> \"" << (folder_ / "helper-starts").string() << "\"\n";
  }
  std::filesystem::permissions(helpers / "shutctl.exe", std::filesystem::perms::owner_all);
  const auto env = PairdemoEnvironment(
      folder_, {{"PATH", helpers.string() + ":/usr/bin:/bin"}, {"DUOPANEL_HELPER_START_MS", "100"}});
  const RunResult run = RunToTheEnd(kSmallSnapshot, env);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  // A second start would add a second line, and no start at all would leave no "off" to find.
  EXPECT_EQ(ReadTextFile(folder_ / "helper-starts"), "off\n");
}

TEST_F(Batch, TheDriverSaysWhatItDoesWithVerbose) {
  for (const bool verbose : {true, false}) {
    SCOPED_TRACE(verbose ? "--verbose" : "quiet");
    // The quiet round takes the configuration file as its sign of a started driver, so one left by
    // the verbose round would end that wait at once.
    std::filesystem::remove_all(folder_ / "registry");
    ErrorStream errors(folder_);
    std::vector<std::string> argv{(ProgramFolder() / "vireo-driver").string(), "off"};
    // The option goes between the program and its command: vireo-driver --verbose off.
    if (verbose) argv.insert(argv.begin() + 1, "--verbose");
    ChildProcess driver(argv, PairdemoEnvironment(folder_), folder_, errors.Path());
    ASSERT_TRUE(driver.Started());
    if (verbose) {
      EXPECT_TRUE(errors.ReadUntil("]: ready")) << errors.Text();
    } else {
      // It has started once it has written its configuration.
      const auto deadline = std::chrono::steady_clock::now() + 20s;
      // A quiet driver prints nothing to wait for, so the file is polled every 10 ms, with a
      // deadline that keeps a driver that never starts from hanging the test.
      while (!std::filesystem::exists(DriverConfiguration()) &&
             std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    }
    // Zero means the driver ended by itself after the signal instead of being killed by it. The
    // stream can reach its end only after this, as a running driver holds it open.
    EXPECT_EQ(driver.Stop(), 0);
    EXPECT_TRUE(errors.ReadToEnd());
    if (verbose) {
      EXPECT_NE(errors.Text().find("received SIGTERM"), std::string::npos) << errors.Text();
    } else {
      EXPECT_EQ(errors.Text(), "");
    }
  }
}

// ---- A signal while the picture is written ----------------------------------------------------

// Watches `folder` for the part file of out.png and stops pairdemo the
// moment it appears, so the signal is sure to come while it is written.
TEST_F(Batch, ASignalWhileThePictureIsWrittenLeavesNoPartFile) {
  // A much larger picture than kSmallSnapshot takes longer to write, which leaves more time to
  // catch it.
  const std::vector<std::string> arguments{PairdemoProgram(), "--snapshot", "out.png", "--screen",
                                           "1600x1200x32",    "--size",     "1500x1100"};
  bool caughtWriting = false;
  // Stopping pairdemo is a race it can win by finishing the picture first, so a missed attempt is
  // repeated, up to five times.
  for (int attempt = 0; attempt < 5 && !caughtWriting; ++attempt) {
    // The watch is in place before pairdemo starts, so the creation of the part file cannot be
    // missed. Non-blocking reads keep the loop free to check its other conditions.
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, folder_.c_str(), IN_CREATE), 0);
    ChildProcess program(arguments, PairdemoEnvironment(folder_), folder_, folder_ / "pairdemo.stderr");
    ASSERT_TRUE(program.Started());
    std::string part;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (part.empty() && program.Running() && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{watch, POLLIN, 0};
      // The 50 ms timeout brings the loop back to see whether pairdemo has exited or the deadline
      // has passed.
      if (poll(&ready, 1, 50) <= 0) continue;
      // Events are read in place, so the buffer needs their alignment. One read may return
      // several.
      alignas(inotify_event) char buffer[4096];
      const ssize_t got = read(watch, buffer, sizeof buffer);
      // A failed read returns -1 and skips the loop. Events vary in length: each is the fixed
      // header plus `len` bytes of padded name, so with a 16-byte header and a len of 32 the next
      // one starts 48 bytes on.
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        const std::string name = event->len > 0 ? event->name : "";
        if (name.starts_with("out.png.part-")) {
          kill(program.Pid(), SIGSTOP);
          part = name;
          break;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    close(watch);
    if (!part.empty()) {
      // The name only proves that the file was created. If it is still there now that pairdemo has
      // been stopped, the writing was really interrupted.
      caughtWriting = std::filesystem::exists(folder_ / part);
      // A stopped process does not act on SIGTERM until it is continued. Sending it first leaves
      // it pending when SIGCONT arrives, so pairdemo cannot finish the picture in between.
      kill(program.Pid(), SIGTERM);
      kill(program.Pid(), SIGCONT);
    }
    const int code = program.Wait();
    if (caughtWriting) {
      EXPECT_EQ(code, -1) << "ended by the signal";
    }
    // No part file may remain after any attempt, whether the picture was finished or interrupted;
    // out.png must be absent only when the signal came in time.
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(name.starts_with("out.png.part-")) << name << " was left behind";
      if (caughtWriting) {
        EXPECT_NE(name, "out.png") << "the picture was finished all the same";
      }
    }
    // A picture finished in a missed attempt would otherwise still be there in the next one and
    // fail the out.png check.
    std::filesystem::remove(folder_ / "out.png");
  }
  EXPECT_TRUE(caughtWriting) << "the part file was never seen while it was written";
}

// ---- Messages ------------------------------------------------------------------------------------

struct MessageCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* says;               // what stderr says
  // The trailing underscore is needed because `not` is an operator in C++.
  std::vector<const char*> not_;  // what it must not say
};

// GoogleTest finds this overload by the argument's namespace and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.name; }

class SaysTheOneTrueThing : public Batch, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(SaysTheOneTrueThing, AndNothingElse) {
  const RunResult run = RunPairdemo(GetParam().arguments, folder_);
  EXPECT_NE(run.exitCode, 0);
  // The message, before the usage that follows a refused command line.
  const std::string firstLine = run.errors.substr(0, run.errors.find('\n'));
  // Only the first line is searched, so words in the usage text can neither satisfy nor break a
  // case. Without a line end, substr takes the whole text.
  EXPECT_NE(firstLine.find(GetParam().says), std::string::npos) << run.errors;
  for (const char* wrong : GetParam().not_) EXPECT_EQ(firstLine.find(wrong), std::string::npos) << firstLine;
}

// Each screen case breaks one rule, so only one message fits. 16384x16384 has allowed sides but
// four times the allowed pixels, while 16385x8 has few pixels but a side one too long. The case
// names become test names, so they must be letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SaysTheOneTrueThing,
    ::testing::Values(
        MessageCase{"AScreenDepthOfNoDesktop",
                    {"--snapshot", "out.png", "--screen", "1x1x7"},
                    "--screen: '1x1x7' has 7 bits a pixel; a desktop has 8, 16, 24 or 32",
                    {"DUOPANEL_SCREEN", "using"}},
        MessageCase{"AScreenOverThePixelCap",
                    {"--snapshot", "out.png", "--screen", "16384x16384x32"},
                    "'16384x16384x32' has 268435456 pixels; a desktop has at most 67108864",
                    {"DUOPANEL_SCREEN", "using", "sides 1 to"}},
        MessageCase{"AScreenSideOverTheLimit",
                    {"--snapshot", "out.png", "--screen", "16385x8x32"},
                    "'16385x8x32' has a side outside 1..16384",
                    {"DUOPANEL_SCREEN", "using"}},
        MessageCase{"AScreenWithoutItsDepth",
                    {"--snapshot", "out.png", "--screen", "640x480"},
                    "'640x480' is not WIDTHxHEIGHTxBITS",
                    {"DUOPANEL_SCREEN", "using"}},
        MessageCase{"ABmpInAFolderThatIsNot",
                    {"--snapshot", "missing/out.bmp", "--screen", "640x480x32", "--size", "100x100"},
                    "pairdemo: cannot write missing/out.bmp: No such file or directory",
                    {"out.bmp: missing"}},
        MessageCase{"APngInAFolderThatIsNot",
                    {"--snapshot", "missing/out.png", "--screen", "640x480x32", "--size", "100x100"},
                    "pairdemo: cannot write missing/out.png: No such file or directory",
                    {"out.png: missing"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Batch, ABadScreenSizeInMillimetresIsSaidAsTheDesktopSaysItAndTheDefaultUsed) {
  const RunResult run =
      RunPairdemo({"--snapshot", "out.png", "--screen", "640x480x32", "--size", "100x100"}, folder_,
                  {{"DUOPANEL_SCREEN_MM", "wide"}});
  // Unlike a bad --screen, a bad value here is only reported: pairdemo still succeeds and writes
  // the picture, using 400x300.
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.errors.find("DUOPANEL_SCREEN_MM=\"wide\""), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("using 400x300"), std::string::npos) << run.errors;
  EXPECT_TRUE(std::filesystem::exists(folder_ / "out.png"));
}

// ---- --version ------------------------------------------------------------------------------------

// "pairdemo 1.2.3 (duopanel 1.2.3)" and a line end, the numbers alike.
bool IsVersionLine(const std::string& line) {
  const std::string prefix = "pairdemo ";
  const auto open = line.find(" (duopanel ");
  if (!line.starts_with(prefix) || open == std::string::npos || !line.ends_with(")\n")) return false;
  const std::string version = line.substr(prefix.size(), open - prefix.size());
  // 11 is the length of " (duopanel ", and the 2 drops the closing parenthesis and line end. In
  // the example above, `open` is 14, the library version starts at 25 and has 32 - 2 - 25 = 5
  // characters.
  const std::string library = line.substr(open + 11, line.size() - 2 - (open + 11));
  return !version.empty() && version == library &&
         version.find_first_not_of("0123456789.") == std::string::npos && std::count(version.begin(), version.end(), '.') == 2;
}

TEST_F(Batch, VersionSaysWhichPairdemoThisIs) {
  // The second command line also asks for a snapshot; --version must win, so no out.png may
  // appear.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--version"}, {"--snapshot", "out.png", "--version"}}) {
    ChildProcess program([&] {
      std::vector<std::string> argv{PairdemoProgram()};
      argv.insert(argv.end(), arguments.begin(), arguments.end());
      return argv;
    }(), PairdemoEnvironment(folder_), folder_, folder_ / "pairdemo.stderr", folder_ / "pairdemo.stdout");
    EXPECT_EQ(program.Wait(), 0);
    const std::string said = ReadTextFile(folder_ / "pairdemo.stdout");
    EXPECT_TRUE(IsVersionLine(said)) << said;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.png"));
  }
}

}  // namespace
}  // namespace demo_test
