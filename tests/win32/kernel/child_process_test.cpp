// StartProgram: argument vectors without a shell, waitable process handles
// with their exit codes and time-outs, TerminateProcess; and DeleteFileA.
#include <win32/child_process.h>
#include <win32/error.h>
#include <win32/files.h>
#include <win32/kernel.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Runs real programs such as sh, sleep and true, and checks what the process handle reports from
// start to end. Each test gets a fresh temporary folder, which is removed with everything in it
// afterwards. Tests that only need an exit code go through RunAndWait, which also closes the
// handle; the time-out test keeps its handle to look at the same process before and after it ends.
class ChildProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("DUOPANEL_TEST_TMP");
    std::string pattern = (std::filesystem::path(root ? root : "/tmp") / "child-XXXXXX").string();
    // mkdtemp creates only the last folder of the path, so its parents must exist first. It then
    // writes the chosen name over the X's in the string itself.
    std::filesystem::create_directories(std::filesystem::path(pattern).parent_path());
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Starts, waits up to `ms` and gives the exit code (STILL_ACTIVE on a time-out).
  static DWORD RunAndWait(const std::vector<std::string>& argv, DWORD ms = 10000) {
    const HANDLE process = win32::StartProgram(argv);
    EXPECT_NE(process, nullptr);
    // ASSERT cannot be used in a function that returns a value, hence the explicit return. 0xDEAD
    // is larger than any exit status, so it cannot pass for one.
    if (process == nullptr) return 0xDEAD;
    EXPECT_EQ(WaitForSingleObject(process, ms), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(process, &code));
    CloseHandle(process);
    return code;
  }

  std::filesystem::path dir_;
};

TEST_F(ChildProcessTest, ArgumentsArriveAsGivenWithoutAShell) {
  const auto out = dir_ / "out.txt";
  const std::string tricky = "a b;$(touch " + (dir_ / "pwned").string() + ") \"q\" -o";
  // sh takes the first argument after the script as $0, here the output file, and the rest as
  // "$@". printf repeats its format for each one, so the empty argument shows up as the second bar
  // in "||-m|".
  EXPECT_EQ(RunAndWait({"sh", "-c", "printf '%s|' \"$@\" > \"$0\"", out.string(), tricky, "", "-m"}), 0u);
  std::ifstream in(out);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, tricky + "||-m|");
  // This file would exist if a shell had expanded the $(touch ...) in the argument.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "pwned"));
}

TEST_F(ChildProcessTest, TheHandleGivesTheExitStatus) {
  EXPECT_EQ(RunAndWait({"sh", "-c", "exit 7"}), 7u);
  EXPECT_EQ(RunAndWait({"true"}), 0u);
  // A program ended by a signal reports 128 plus the signal's number, so SIGTERM gives 143.
  EXPECT_EQ(RunAndWait({"sh", "-c", "kill -TERM $$"}), 128u + 15u);
}

TEST_F(ChildProcessTest, AWaitTimesOutWhileItRunsAndTerminateEndsIt) {
  const HANDLE process = win32::StartProgram({"sleep", "30"});
  ASSERT_NE(process, nullptr);
  EXPECT_NE(GetProcessId(process), 0u);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(process, 200), WAIT_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_TRUE(TerminateProcess(process, 42));
  EXPECT_EQ(WaitForSingleObject(process, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  // The code is the one given to TerminateProcess, not 128 plus a signal. A second call succeeds
  // but leaves the 42 in place.
  EXPECT_EQ(code, 42u);
  EXPECT_TRUE(TerminateProcess(process, 1)) << "an ended program is no error";
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_TRUE(CloseHandle(process));
}

// A program that cannot be started gives a null handle and an error at once, not a process with a
// failing exit code. The script is refused because a newly written file has no execute permission.
TEST_F(ChildProcessTest, StartFailuresSayWhy) {
  SetLastError(0);
  EXPECT_EQ(win32::StartProgram({}), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(win32::StartProgram({"no-such-program-anywhere"}), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  const auto plain = dir_ / "not-executable";
  std::ofstream(plain) << "#!/bin/sh\n";
  EXPECT_EQ(win32::StartProgram({plain.string()}), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeProcess(nullptr, &code));
  EXPECT_FALSE(TerminateProcess(reinterpret_cast<HANDLE>(0x1230), 0));
}

// The error tells a missing file from a missing folder on the way to it. A directory is refused
// with access denied and stays where it is.
TEST_F(ChildProcessTest, DeleteFileRemovesFilesOnly) {
  const auto file = dir_ / "file.txt";
  std::ofstream(file) << "x";
  EXPECT_TRUE(DeleteFileA(file.c_str()));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(DeleteFileA(file.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(DeleteFileA((dir_ / "no-folder" / "file").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(DeleteFileA(dir_.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(std::filesystem::is_directory(dir_));
  EXPECT_FALSE(DeleteFileA(""));
}

}  // namespace
