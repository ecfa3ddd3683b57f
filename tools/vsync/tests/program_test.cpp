// The stand-in as its own process, as it runs beside a program with a
// stereo control: the events are shared between the processes by name.
#include <vsync/flip_events.h>

#include "private_run_directory.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <win32/event.h>

#include <csignal>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr DWORD kHangGuardMs = 10000;

// A child process running duopanel-vsync; it is stopped when the object goes.
class VsyncProcess {
 public:
  explicit VsyncProcess(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), DUOPANEL_VSYNC_PROGRAM);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, DUOPANEL_VSYNC_PROGRAM, nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~VsyncProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Started() const { return pid_ > 0; }

  // Stops it as a user would and gives its exit status (-1: it did not exit
  // normally).
  int Stop() { return Signal(SIGTERM); }
  // Waits until it ends by itself.
  int Wait() { return Signal(0); }

 private:
  int Signal(int signal) {
    if (signal != 0) kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t pid_ = -1;
};

class VsyncProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { vsync_test::UsePrivateRunDirectory(); }
  void TearDown() override {
    if (left_) CloseHandle(left_);
    if (right_) CloseHandle(right_);
  }
  void CreateEvents() {
    left_ = CreateEventA(nullptr, TRUE, FALSE, vsync::kLeftFlipEventName);
    right_ = CreateEventA(nullptr, TRUE, FALSE, vsync::kRightFlipEventName);
  }
  void WaitForCycles(int cycles) {
    for (int i = 0; i < cycles; ++i) {
      ASSERT_EQ(WaitForSingleObject(right_, kHangGuardMs), WAIT_OBJECT_0) << "cycle " << i;
      ASSERT_EQ(WaitForSingleObject(left_, kHangGuardMs), WAIT_OBJECT_0) << "cycle " << i;
    }
  }

  HANDLE left_ = nullptr;
  HANDLE right_ = nullptr;
};

TEST_F(VsyncProgramTest, SignalsTheEventsOfAnotherProcessUntilStopped) {
  CreateEvents();
  VsyncProcess program({"--rate=400"});
  ASSERT_TRUE(program.Started());
  WaitForCycles(10);
  EXPECT_EQ(program.Stop(), 0);
  EXPECT_EQ(WaitForSingleObject(right_, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(left_, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(VsyncProgramTest, WaitsForTheEventsToBeCreated) {
  VsyncProcess program({"--rate=400"});
  ASSERT_TRUE(program.Started());
  CreateEvents();
  WaitForCycles(3);
  EXPECT_EQ(program.Stop(), 0);
}

TEST_F(VsyncProgramTest, BothModeLeavesBothSignalledAfterItEnds) {
  CreateEvents();
  VsyncProcess program({"--both", "--seconds=0.2"});
  ASSERT_TRUE(program.Started());
  EXPECT_EQ(program.Wait(), 0);
  EXPECT_EQ(WaitForSingleObject(right_, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(left_, 0), WAIT_OBJECT_0);
}

struct Failure {
  std::vector<std::string> arguments;
  int exitCode;
};

class VsyncProgramFailure : public VsyncProgramTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(VsyncProgramFailure, ExitsWithItsCode) {
  VsyncProcess program(GetParam().arguments);
  ASSERT_TRUE(program.Started());
  EXPECT_EQ(program.Wait(), GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(Cases, VsyncProgramFailure,
                         ::testing::Values(Failure{{"--no-wait"}, 1},  // no presenter created the events
                                           Failure{{"--rate=0"}, 2}, Failure{{"--what"}, 2},
                                           Failure{{"--seconds=0.1"}, 0}));  // gave up waiting in time

}  // namespace
