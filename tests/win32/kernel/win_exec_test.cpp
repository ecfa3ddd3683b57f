/*
 * Checks how a command line is split into words and how WinExec starts programs from it. The
 * splitting cases call win32::SplitCommandLine directly; the others start real programs such as
 * touch, cp and sh and look for the files they leave in a scratch folder made for each test.
 * WinExec does not wait for the program, so its result only tells whether the start worked: above
 * 31 is success, and the effects have to be polled for. The last tests look at what a child
 * inherits and whether ended children are reaped.
 */
#include <win32/error.h>
#include <win32/process.h>
#include <win32/ticks.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct SplitCase {
  const char* line;
  std::vector<std::string> words;
};
class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, Splits) {
  // The result is an optional, empty when the line cannot be split, so it has to be checked before
  // it is dereferenced.
  const auto words = win32::SplitCommandLine(GetParam().line);
  ASSERT_TRUE(words.has_value());
  EXPECT_EQ(*words, GetParam().words);
}

// Double quotes group text and are dropped, and quoted parts join the text they touch: x"y z"w
// becomes the single word xy zw. An empty pair still makes a word, while runs of spaces and tabs
// make none. Single quotes have no meaning, so 'q r' gives two words that keep their quote marks.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitCommandLineTest,
    ::testing::Values(SplitCase{"shutctl.exe off", {"shutctl.exe", "off"}},
                      SplitCase{"  conv3ds  -m \t model.3ds ", {"conv3ds", "-m", "model.3ds"}},
                      SplitCase{"cp \"a file\" b", {"cp", "a file", "b"}},
                      SplitCase{"echo x\"y z\"w", {"echo", "xy zw"}},
                      SplitCase{"prog \"\" last", {"prog", "", "last"}},
                      // Shell syntax is plain text.
                      SplitCase{"touch a;rm $(x) `y` 'q r'", {"touch", "a;rm", "$(x)", "`y`", "'q", "r'"}},
                      SplitCase{"", {}}));

TEST(SplitCommandLine, AnOpenQuoteIsRefused) { EXPECT_FALSE(win32::SplitCommandLine("prog \"unfinished")); }

// A scratch folder for the files the started programs make.
class WinExecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("DUOPANEL_TEST_TMP");
    std::string base = root ? root : ::testing::TempDir();
    // The result is ignored because the folder may already exist; if it cannot be used, mkdtemp
    // below fails and reports it.
    mkdir(base.c_str(), 0700);
    if (!base.empty() && base.back() != '/') base += '/';
    std::string pattern = base + "winexec-XXXXXX";
    // mkdtemp replaces the X characters in the string itself, so `pattern` holds the real folder
    // name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // Removes the files directly inside the folder and then the folder itself. It does not descend,
  // so a test should leave only files here; rmdir fails on a folder that is not empty.
  void TearDown() override {
    if (DIR* d = opendir(dir_.c_str())) {
      while (const dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") unlink((dir_ + "/" + e->d_name).c_str());
      closedir(d);
    }
    rmdir(dir_.c_str());
  }

  // Waits (boundedly) for the started program's work to show.
  static bool AppearsSoon(const std::string& path) {
    struct stat info {};
    // 1000 tries of 10 ms give the program about ten seconds. Success means only that the path
    // exists, not that its content is complete.
    for (int i = 0; i < 1000; ++i) {
      if (stat(path.c_str(), &info) == 0) return true;
      Sleep(10);
    }
    return false;
  }

  // Whether any child of this process is left unreaped.
  static bool HasZombieChild() {
    DIR* proc = opendir("/proc");
    bool found = false;
    // If /proc could not be opened, the condition yields null at once and the function answers
    // false.
    while (const dirent* e = proc ? readdir(proc) : nullptr) {
      std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
      std::string line;
      if (!std::getline(stat, line)) continue;
      // The program name stands in parentheses and may itself contain spaces or ')', so the fields
      // are counted from the last ')'. In "123 (a) b) Z 77" the state is Z and the parent is 77.
      const std::size_t close = line.rfind(')');
      // The entry "." leads to /proc/./stat, the system-wide file, whose first line has no ')' and
      // is passed over here.
      if (close == std::string::npos) continue;
      char state = 0;
      long parent = 0;
      if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && state == 'Z' &&
          parent == getpid())
        found = true;
    }
    if (proc) closedir(proc);
    return found;
  }

  std::string dir_;
};

TEST_F(WinExecTest, StartsAProgramFromThePath) {
  const std::string file = dir_ + "/made";
  EXPECT_GT(WinExec(("touch " + file).c_str(), 0), 31u);
  EXPECT_TRUE(AppearsSoon(file));
}

TEST_F(WinExecTest, QuotedWordsKeepTheirSpaces) {
  const std::string from = dir_ + "/a file";
  std::ofstream(from) << "content";
  EXPECT_GT(WinExec(("cp \"" + from + "\" \"" + dir_ + "/b file\"").c_str(), 0), 31u);
  EXPECT_TRUE(AppearsSoon(dir_ + "/b file"));
}

TEST_F(WinExecTest, NoShellReadsTheLine) {
  // Without a shell the words are "touch", "<dir>/x;touch" and "<dir>/y", so a single touch makes
  // two files, one of them with ';' in its name.
  EXPECT_GT(WinExec(("touch " + dir_ + "/x;touch " + dir_ + "/y").c_str(), 0), 31u);
  EXPECT_TRUE(AppearsSoon(dir_ + "/x;touch"));
  EXPECT_TRUE(AppearsSoon(dir_ + "/y"));
  struct stat info {};
  // Checked after both files have appeared, when touch has handled its arguments, so a missing x
  // is not just a matter of timing.
  EXPECT_NE(stat((dir_ + "/x").c_str(), &info), 0) << "a shell split the line at ';'";
}

TEST_F(WinExecTest, AWindowsProgramNameFindsTheProgramWithoutItsExtension) {
  const std::string file = dir_ + "/from-exe";
  EXPECT_GT(WinExec(("touch.exe " + file).c_str(), 0), 31u);
  EXPECT_TRUE(AppearsSoon(file));
}

TEST_F(WinExecTest, MissingProgramsFailWithFileNotFound) {
  EXPECT_EQ(WinExec("duopanel-no-such-program --flag", 0), UINT{ERROR_FILE_NOT_FOUND});
  // Empty, blank and null lines, and one with an open quote, name no program to start, and they
  // report the same code as a program that is not found.
  EXPECT_EQ(WinExec("", 0), UINT{ERROR_FILE_NOT_FOUND});
  EXPECT_EQ(WinExec("   ", 0), UINT{ERROR_FILE_NOT_FOUND});
  EXPECT_EQ(WinExec(nullptr, 0), UINT{ERROR_FILE_NOT_FOUND});
  EXPECT_EQ(WinExec("\"unterminated", 0), UINT{ERROR_FILE_NOT_FOUND});
}

TEST_F(WinExecTest, AFileThatIsNotAProgramFails) {
  const std::string plain = dir_ + "/plain";
  std::ofstream(plain) << "just text";
  // Mode 0600 takes away the execute permission, so the file exists but cannot be started.
  chmod(plain.c_str(), 0600);
  EXPECT_LT(WinExec(plain.c_str(), 0), 32u);
}

// A program in the working directory is not run by its bare name.
TEST_F(WinExecTest, TheWorkingDirectoryIsNotSearched) {
  const std::string program = dir_ + "/planted";
  std::ofstream(program) << "#!/bin/sh\ntouch \"$0.ran\"\n";
  chmod(program.c_str(), 0700);
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  // Copied into a string because setenv below may invalidate the pointer that getenv returned.
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // An empty entry and "." in PATH both conventionally mean the working directory. With both
  // added, the program would be found unless the search passes over such entries.
  setenv("PATH", (savedPath + "::.").c_str(), 1);
  const UINT result = WinExec("planted", 0);
  // PATH and the working directory are put back before the result is checked, so that a failure
  // does not carry over into later tests.
  setenv("PATH", savedPath.c_str(), 1);
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(result, UINT{ERROR_FILE_NOT_FOUND});
}

// Reads a file the started program writes, once it is complete.
std::string ReadWhenDone(const std::string& path, const std::string& done) {
  for (int i = 0; i < 1000; ++i) {
    struct stat info {};
    if (stat(done.c_str(), &info) == 0) break;
    Sleep(10);
  }
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(WinExecTest, TheChildGetsNoDescriptorOfOursAndNoInput) {
  const int leaked = dup2(STDERR_FILENO, 57);  // not close-on-exec
  ASSERT_EQ(leaked, 57);
  const std::string out = dir_ + "/fds";
  // The script is one quoted word, so the redirections and semicolons reach the sh that is started
  // by name. It creates the .done marker last, which ReadWhenDone relies on.
  const std::string command = "sh -c \"ls /proc/self/fd > " + out + "; readlink /proc/self/fd/0 >> " + out +
                              "; touch " + out + ".done\"";
  EXPECT_GT(WinExec(command.c_str(), 0), 31u);
  const std::string listing = ReadWhenDone(out, out + ".done");
  close(leaked);
  // ls writes one descriptor per line, so an inherited 57 would appear as "57" followed by a line
  // end. The /dev/null searched for next comes from readlink on descriptor 0, the child's input.
  EXPECT_EQ(listing.find("57\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("/dev/null"), std::string::npos) << listing;
  unlink((out + ".done").c_str());
}

TEST_F(WinExecTest, EndedChildrenAreReaped) {
  for (int i = 0; i < 5; ++i) ASSERT_GT(WinExec("true", 0), 31u);
  // Starts as true so that the loop looks at least once; it stops at the first scan that finds no
  // ended child left over.
  bool zombies = true;
  for (int i = 0; i < 1000 && zombies; ++i) {
    zombies = HasZombieChild();
    if (zombies) Sleep(10);
  }
  EXPECT_FALSE(zombies);
}

}  // namespace
