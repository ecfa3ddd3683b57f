// The stand-in answering as the video-sync device: in this process, and as
// the program duopanel-vsync seen from another process.
#include <vsync/options.h>
#include <vsync/sync_device.h>

#include "private_run_directory.h"

#include <win32/device_io.h>
#include <win32/error.h>

#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

using ::testing::ElementsAre;

// The process id keeps test processes that run at the same time apart: "sync-device" in process
// 4242 gives sync-device-4242.log. A leftover file is removed because the device appends, and old
// lines would break the exact comparison.
std::filesystem::path LogPath(const char* name) {
  const char* base = std::getenv("DUOPANEL_TEST_TMP");
  std::filesystem::path folder = base && *base ? base : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(folder);
  std::filesystem::path path = folder / (std::string(name) + "-" + std::to_string(getpid()) + ".log");
  std::filesystem::remove(path);
  return path;
}

// A file that cannot be opened gives an empty list, so the caller's comparison fails instead of
// this throwing.
std::vector<std::string> LinesOf(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// Open, start, stop, close, as the device window does.
void DriveTheDevice(HANDLE device) {
  DWORD returned = 0;
  EXPECT_TRUE(DeviceIoControl(device, vsync::kSyncStartCode, nullptr, 0, nullptr, 0, &returned, nullptr));
  EXPECT_TRUE(DeviceIoControl(device, vsync::kSyncStopCode, nullptr, 0, nullptr, 0, &returned, nullptr));
  // The driver accepts only the start and stop codes; its error for 7 must come back as a failed
  // call with that last error.
  EXPECT_FALSE(DeviceIoControl(device, 7, nullptr, 0, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
  EXPECT_TRUE(CloseHandle(device));
}

HANDLE OpenSyncDevice() {
  return CreateFileA("\\\\.\\SXGATE", 0, 0, nullptr, 0, FILE_FLAG_OVERLAPPED, nullptr);
}

class SyncDevice : public ::testing::Test {
 protected:
  void SetUp() override { vsync_test::UsePrivateRunDirectory(); }
};

TEST_F(SyncDevice, RecordsEveryCallItGets) {
  const auto log = LogPath("sync-device");
  {
    // The inner scope destroys the server, which joins its thread, before the log is read and the
    // device is opened again.
    vsync::SyncDeviceServer server(log.string());
    ASSERT_TRUE(server.Serving());
    HANDLE device = OpenSyncDevice();
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    DriveTheDevice(device);
  }
  EXPECT_THAT(LinesOf(log), ElementsAre("open", "control 13", "control 14", "control 7", "close"));
  EXPECT_EQ(OpenSyncDevice(), INVALID_HANDLE_VALUE);  // withdrawn with the server
  std::filesystem::remove(log);
}

// The second server finds the name taken, so its thread ends at once. It is destroyed first.
TEST_F(SyncDevice, OneServerAtATimeInAProcess) {
  vsync::SyncDeviceServer first("");
  vsync::SyncDeviceServer second("");
  EXPECT_TRUE(first.Serving());
  EXPECT_FALSE(second.Serving());
}

TEST(SyncDeviceOptions, DeviceLogNamesAFile) {
  std::string error;
  auto options = vsync::ParseOptions({"--device-log=/tmp/x.log"}, std::nullopt, &error);
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->device);
  EXPECT_EQ(options->deviceLog, "/tmp/x.log");
  options = vsync::ParseOptions({"--device"}, std::nullopt, &error);
  ASSERT_TRUE(options);
  EXPECT_TRUE(options->device);
  EXPECT_EQ(options->deviceLog, "");
  EXPECT_FALSE(vsync::ParseOptions({"--device-log="}, std::nullopt, &error));
  EXPECT_FALSE(vsync::ParseOptions({}, std::nullopt, &error)->device);
}

// The program answers as the device for another process.
TEST_F(SyncDevice, TheProgramAnswersFromItsOwnProcess) {
  const auto log = LogPath("sync-device-program");
  const std::string logArgument = "--device-log=" + log.string();
  // The time limit ends the program even if this test dies early, and it outlasts the ten seconds
  // allowed for opening the device.
  std::vector<std::string> arguments = {DUOPANEL_VSYNC_PROGRAM, logArgument, "--seconds=20"};
  // These pointers refer into the strings of arguments, which must stay unchanged until the spawn;
  // the null pointer marks the end of the list.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, DUOPANEL_VSYNC_PROGRAM, nullptr, nullptr, argv.data(), environ), 0);

  HANDLE device = INVALID_HANDLE_VALUE;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The new process needs a while to register its device, so opening is retried every 20 ms until
  // it succeeds or the deadline passes.
  while ((device = OpenSyncDevice()) == INVALID_HANDLE_VALUE && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // An EXPECT, not an ASSERT: returning here would skip the kill and waitpid below and leave the
  // child running.
  EXPECT_NE(device, INVALID_HANDLE_VALUE);
  if (device != INVALID_HANDLE_VALUE) DriveTheDevice(device);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  // Exit status 0 shows that the program handled SIGTERM and shut down by itself; death by the
  // signal would make WIFEXITED false.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Read only after waitpid, when the child can write no more. The exact list also shows that the
  // failed attempts to open left no lines.
  EXPECT_THAT(LinesOf(log), ElementsAre("open", "control 13", "control 14", "control 7", "close"));
  std::filesystem::remove(log);
}

}  // namespace
