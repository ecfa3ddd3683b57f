// The device window with the outside programs it talks to, each running as
// a process of its own: the video-sync device, told when stereo interlace
// starts and stops, and the stereo multimedia driver.
#include <device/rm_window.h>

#include "device_fixture.h"

#include <isolated_process.h>
#include <win32/device_io.h>
#include <win32/installable_driver.h>

#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

extern char** environ;

namespace {

using ::testing::ElementsAre;

// The whole program gets a run directory of its own before any test reads
// the settings, so that the stand-ins it starts meet no other test process.
const bool isolated = (duopanel::test::IsolateProcess("device-tests"), true);

// A stand-in program, stopped when the object goes.
class StandIn {
 public:
  StandIn(const char* program, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program, nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~StandIn() { Stop(); }
  bool Started() const { return pid_ > 0; }
  // Its exit status once stopped as a user would stop it.
  int Stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
};

// Waits (at most 10 s) until `ready` holds.
bool Eventually(const std::function<bool()>& ready) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::vector<std::string> LinesOf(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

class OutsidePrograms : public DeviceWindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(isolated);
    DeviceWindowTest::SetUp();
    const char* base = std::getenv("DUOPANEL_TEST_TMP");
    log_ = std::filesystem::path(base && *base ? base : "/tmp") / ("outside-" + std::to_string(getpid()) + ".log");
    std::filesystem::create_directories(log_.parent_path());
    std::filesystem::remove(log_);
  }
  void TearDown() override {
    std::filesystem::remove(log_);
    DeviceWindowTest::TearDown();
  }
  std::filesystem::path log_;
};

TEST_F(OutsidePrograms, TheSyncDeviceSeesOpenStartStopAndClose) {
  StandIn vsync(DUOPANEL_VSYNC_PROGRAM, {"--device-log=" + log_.string(), "--seconds=30"});
  ASSERT_TRUE(vsync.Started());
  ASSERT_TRUE(Eventually([] {
    HANDLE probe = CreateFileA("\\\\.\\SXGATE", 0, 0, nullptr, 0, FILE_FLAG_OVERLAPPED, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return false;
    CloseHandle(probe);
    return true;
  }));
  std::filesystem::remove(log_);  // the probe's own open and close

  RMWindow window(hwnd_, 0, 0, kRMWindow3D, 2, 0);
  ASSERT_EQ(window.I_StartSI(), 0);
  EXPECT_NE(RMWindow::hVxD, INVALID_HANDLE_VALUE);
  ASSERT_EQ(window.I_StopSI(), 0);
  ASSERT_EQ(window.I_StopSI(), 0);  // nothing more reaches the device
  EXPECT_EQ(vsync.Stop(), 0);
  EXPECT_THAT(LinesOf(log_), ElementsAre("open", "control 13", "control 14", "close"));
}

TEST_F(OutsidePrograms, TheStereoDriverIsOpenedAndClosed) {
  StandIn driver(DUOPANEL_STEREO_DRIVER_PROGRAM, {"--log=" + log_.string(), "--seconds=30"});
  ASSERT_TRUE(driver.Started());
  ASSERT_TRUE(Eventually([] {
    RMWindow::OpenStereoDriver();
    return RMWindow::hSTEREO != nullptr;
  }));
  RMWindow::CloseStereoDriver();
  EXPECT_EQ(RMWindow::hSTEREO, nullptr);
  EXPECT_EQ(driver.Stop(), 0);
  EXPECT_THAT(LinesOf(log_), ElementsAre("open", "close"));
}

}  // namespace
