// Finding the driver: a running one, one the helper program starts, the
// Duoview driver's window, and nothing at all.
#include "glasses_fixture.h"
#include "recording_window.h"

#include <gmock/gmock.h>

#include <win32/run_directory.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace glasses_test {
namespace {

using ::testing::ElementsAre;

// A folder whose only program is "shutctl", standing for `target`.
std::string PathWithHelperStandIn(const std::string& target) {
  const auto folder = ScratchFolder() / ("helper-" + std::filesystem::path(target).filename().string());
  std::filesystem::create_directories(folder);
  std::error_code exists;
  std::filesystem::create_symlink(target, folder / "shutctl", exists);
  return folder.string();
}

std::string SystemProgram(const char* name) {
  for (const char* folder : {"/usr/bin/", "/bin/"})
    if (access((std::string(folder) + name).c_str(), X_OK) == 0) return std::string(folder) + name;
  return name;
}

TEST_F(GlassesTest, NothingFoundWithoutDriverOrHelper) {
  TGlasses::ConfigRegPath = "SOFTWARE\\Elsewhere\\";
  HWND wnd = reinterpret_cast<HWND>(0x1234);
  bool found = true;
  EXPECT_EQ(TGlasses::GetConnectedGlasses(&wnd, &found), 0);
  EXPECT_EQ(wnd, nullptr);
  EXPECT_FALSE(found);
  EXPECT_EQ(TGlasses::ConfigRegPath, glasses::kVireoConfigKey);
  EXPECT_EQ(TGlasses::GetConnectedGlasses(nullptr, nullptr), 0);
}

TEST_F(GlassesTest, FindsTheRunningDriver) {
  DriverProcess driver;
  ASSERT_TRUE(driver.Ready());
  HWND wnd = nullptr;
  bool found = false;
  EXPECT_EQ(TGlasses::GetConnectedGlasses(&wnd, &found), 1);
  EXPECT_EQ(wnd, driver.Window());
  EXPECT_TRUE(found);
  EXPECT_EQ(TGlasses::GetConnectedGlasses(nullptr, nullptr), 1);
}

// Same-user peers that hold the driver's socket busy with idle connections
// must not make the link miss the driver and start a second one.
TEST_F(GlassesTest, FindsTheDriverThroughAFloodOfIdleConnections) {
  DriverProcess driver;
  ASSERT_TRUE(driver.Ready());
  const auto windows = win32::PrivateRunDirectory("windows");
  ASSERT_TRUE(windows);
  std::string socketPath;
  for (const auto& entry : std::filesystem::directory_iterator(*windows))
    if (entry.path().filename().string().starts_with(std::to_string(driver.Pid()) + "-") &&
        entry.path().extension() == ".sock")
      socketPath = entry.path().string();
  ASSERT_FALSE(socketPath.empty());
  std::vector<int> idle;
  for (int i = 0; i < 200; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    idle.push_back(fd);
  }
  ScopedPath path(PathWithHelper());
  InspectableGlasses link;
  EXPECT_TRUE(link.Connected);
  EXPECT_EQ(link.DriverWnd, driver.Window());
  link.SetActive(true);
  EXPECT_TRUE(link.GetActive());
  for (int fd : idle) close(fd);
}

TEST_F(GlassesTest, HelperStartsTheDriverSwitchedOff) {
  StereoConfig recorded = SampleConfig();
  recorded.Active = true;
  key_.WriteAll(recorded, "Vireo", "Card");
  ScopedPath path(PathWithHelper());
  PatientHelper patience;

  HWND wnd = nullptr;
  bool found = false;
  ASSERT_EQ(TGlasses::GetConnectedGlasses(&wnd, &found), 1);
  EXPECT_TRUE(found);
  EXPECT_EQ(wnd, FindDriverWindow());
  EXPECT_EQ(key_.ReadInteger("Active"), 0);
  EXPECT_EQ(TGlasses::ConfigRegPath, glasses::kVireoConfigKey);
}

TEST_F(GlassesTest, LinkConnectsThroughTheHelper) {
  ScopedPath path(PathWithHelper());
  PatientHelper patience;
  InspectableGlasses link;
  EXPECT_TRUE(link.Connected);
  EXPECT_NE(link.DriverWnd, nullptr);
  // The driver wrote its defaults on its first start, and the link read them.
  EXPECT_EQ(link.ModelName, "Vireo Shutter Glasses");
  EXPECT_EQ(link.VideoName, "duopanel virtual display");
  EXPECT_FALSE(link.GetActive());
  link.SetActive(true);
  EXPECT_TRUE(link.GetActive());
}

// The Duoview driver's window has the driver's class under another title;
// it is taken, with the Duoview key, once the helper has had its chance.
TEST_F(GlassesTest, DuoviewWindowIsTakenAfterTheHelperRan) {
  RecordingWindow duoview(kDuoviewWindowTitle);
  ScopedPath path(PathWithHelperStandIn(SystemProgram("true")));
  HWND wnd = nullptr;
  EXPECT_EQ(TGlasses::GetConnectedGlasses(&wnd, nullptr), 1);
  EXPECT_EQ(wnd, duoview.Handle());
  EXPECT_EQ(TGlasses::ConfigRegPath, glasses::kDuoviewConfigKey);
}

// The real Duoview driver in that place: the link reads what that driver
// wrote in its own key, and its commands reach it there.
TEST_F(GlassesTest, LinkWorksWithTheDuoviewDriver) {
  DriverProcess duoview({"--duoview"}, kDuoviewWindowTitle);
  ASSERT_TRUE(duoview.Ready());
  ScopedPath path(PathWithHelperStandIn(SystemProgram("true")));
  const ConfigKey duoviewKey(glasses::kDuoviewConfigKey);
  {
    InspectableGlasses link;
    ASSERT_TRUE(link.Connected);
    EXPECT_EQ(link.DriverWnd, duoview.Window());
    EXPECT_EQ(TGlasses::ConfigRegPath, glasses::kDuoviewConfigKey);
    EXPECT_EQ(link.ModelName, "Nura Duoview Glasses");
    EXPECT_EQ(link.VideoName, "duopanel virtual display");
    EXPECT_THAT(ModeItems(link.ModeList.get()),
                ElementsAre("Default=0", "Interlaced=1", "Over/Under=2", "Page Flipping=3", "Line blanking=4"));
    EXPECT_FALSE(link.GetActive());
    link.SetActive(true);
    EXPECT_EQ(duoviewKey.ReadInteger("Active"), 1);
    EXPECT_TRUE(link.GetActive());
  }
  // The link's end told the driver to exit.
  EXPECT_EQ(duoview.WaitForExit(), 0);
  EXPECT_EQ(duoviewKey.ReadInteger("Active"), 0);
  EXPECT_FALSE(key_.Exists());
}

TEST_F(GlassesTest, DuoviewWindowIsNotLookedForWhenNoHelperStarts) {
  RecordingWindow duoview(kDuoviewWindowTitle);
  EXPECT_EQ(TGlasses::GetConnectedGlasses(nullptr, nullptr), 0);
  EXPECT_EQ(TGlasses::ConfigRegPath, glasses::kVireoConfigKey);
}

TEST_F(GlassesTest, HelperThatStartsNoDriverFindsNothing) {
  ScopedPath path(PathWithHelperStandIn(SystemProgram("false")));
  EXPECT_EQ(TGlasses::GetConnectedGlasses(nullptr, nullptr), 0);
}

TEST_F(GlassesTest, LinkWithoutDriverSendsNothingAndDoesNotExit) {
  InspectableGlasses link;
  EXPECT_FALSE(link.Connected);
  EXPECT_EQ(link.DriverWnd, nullptr);
  EXPECT_EQ(link.ModelName, "NURA Glasses");
  link.SetActive(true);
  EXPECT_FALSE(key_.Exists());
}

}  // namespace
}  // namespace glasses_test
