// The driver's start and stop: its configuration on the first start and
// later ones, the state it starts in, and the starts it refuses.
#include "tools_fixture.h"

#include <vireo/protocol.h>

#include <vcl/registry.h>
#include <win32/messages.h>
#include <win32/window.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace tools_test {
namespace {

const std::filesystem::path kDriver = glasses_test::ToolsFolder() / "vireo-driver";

TEST_F(ToolsTest, FirstStartWritesEveryValue) {
  DriverProcess driver;
  ASSERT_TRUE(driver.Ready());
  TRegistry registry(KEY_READ);
  ASSERT_TRUE(registry.OpenKeyReadOnly(vireo::kConfigKey));
  for (const char* name : {"Controller", "Port", "PortNum", "Chip", "Mode", "SupportedModes", "RefreshRate", "Sync",
                           "Delay", "PrestartInterrupt", "PrestartSyncDoubling", "WidthSyncDoubling", "Active",
                           "Reversed", "FreqTest", "QuickSwitch", "AutoRun", "StereoCursors"})
    EXPECT_NO_THROW(registry.ReadInteger(name)) << name;
  EXPECT_EQ(registry.ReadInteger("PortNum"), 1);
  EXPECT_EQ(registry.ReadInteger("SupportedModes"), 0x1F);
  EXPECT_EQ(registry.ReadInteger("Active"), 0);
  EXPECT_EQ(registry.ReadFloat("DriverVersion"), 1.0);
  EXPECT_EQ(registry.ReadString("Glasses"), "Vireo Shutter Glasses");
  EXPECT_EQ(registry.ReadString("Video"), "duopanel virtual display");
}

TEST_F(ToolsTest, LaterStartKeepsRecordedValuesAndFillsInMissingOnes) {
  key_.WriteInteger("PortNum", 5);
  key_.WriteInteger("Mode", vireo::kPageFlipping);
  key_.WriteString("Glasses", "Vireo Pro");
  DriverProcess driver;
  ASSERT_TRUE(driver.Ready());
  EXPECT_EQ(key_.ReadInteger("PortNum"), 5);
  EXPECT_EQ(key_.ReadInteger("Mode"), vireo::kPageFlipping);
  EXPECT_EQ(key_.ReadInteger("Controller"), 1);
  TRegistry registry(KEY_READ);
  ASSERT_TRUE(registry.OpenKeyReadOnly(vireo::kConfigKey));
  EXPECT_EQ(registry.ReadString("Glasses"), "Vireo Pro");
}

struct StartCase {
  std::vector<std::string> arguments;
  bool recordedActive;
  int activeAfterStart;
};

class StartStateTest : public ToolsTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartStateTest, GlassesStartAsAsked) {
  key_.WriteInteger("Active", GetParam().recordedActive);
  DriverProcess driver(GetParam().arguments);
  ASSERT_TRUE(driver.Ready());
  EXPECT_EQ(key_.ReadInteger("Active"), GetParam().activeAfterStart);
}

INSTANTIATE_TEST_SUITE_P(Arguments, StartStateTest,
                         ::testing::Values(StartCase{{}, true, 1}, StartCase{{}, false, 0},
                                           StartCase{{"on"}, false, 1}, StartCase{{"off"}, true, 0}));

struct RefusedStartCase {
  const char* label;
  std::function<void(const ConfigKey&)> prepare;
};

const RefusedStartCase kRefusedStarts[] = {
    {"ModeIsText", [](const ConfigKey& k) { k.WriteString("Mode", "page flipping"); }},
    {"GlassesIsANumber", [](const ConfigKey& k) { k.WriteInteger("Glasses", 3); }},
    {"FileIsCorrupt",
     [](const ConfigKey& k) {
       k.WriteInteger("Mode", 1);
       std::ofstream(k.ValueFile(), std::ios::trunc) << "Windows Registry Editor Version 5.00\n\n\"Mode\"=dword:\n";
     }},
};

class RefusedStartTest : public ToolsTest, public ::testing::WithParamInterface<RefusedStartCase> {};

// A configuration the driver cannot use is reported and left as it is, for
// its owner to mend: the driver does not start on it.
TEST_P(RefusedStartTest, DriverStopsAndLeavesTheKeyAlone) {
  GetParam().prepare(key_);
  const std::string before = FileText(key_.ValueFile());
  EXPECT_EQ(RunToEnd(kDriver, {"on"}), 1);
  EXPECT_EQ(FileText(key_.ValueFile()), before);
  EXPECT_EQ(glasses_test::FindDriverWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Keys, RefusedStartTest, ::testing::ValuesIn(kRefusedStarts),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ToolsTest, WrongCommandLineIsRefused) {
  EXPECT_EQ(RunToEnd(kDriver, {"sideways"}), 2);
  EXPECT_EQ(RunToEnd(kDriver, {"on", "off"}), 2);
  EXPECT_FALSE(key_.Exists());
}

TEST_F(ToolsTest, SecondDriverDoesNotStart) {
  DriverProcess first;
  ASSERT_TRUE(first.Ready());
  EXPECT_EQ(RunToEnd(kDriver, {}), 1);
  EXPECT_EQ(glasses_test::FindDriverWindow(), first.Window());
}

TEST_F(ToolsTest, TerminationSignalStopsTheDriverCleanly) {
  DriverProcess driver({"on"});
  ASSERT_TRUE(driver.Ready());
  ASSERT_EQ(key_.ReadInteger("Active"), 1);
  ASSERT_EQ(kill(driver.Pid(), SIGTERM), 0);
  EXPECT_EQ(driver.WaitForExit(), 0);
  EXPECT_EQ(glasses_test::FindDriverWindow(), nullptr);
  EXPECT_EQ(key_.ReadInteger("Active"), 0);
}

TEST_F(ToolsTest, ExitCommandStopsTheDriverCleanly) {
  DriverProcess driver({"on"});
  ASSERT_TRUE(driver.Ready());
  COPYDATASTRUCT exit{vireo::kExit, 0, nullptr};
  EXPECT_EQ(SendMessageA(driver.Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&exit)), TRUE);
  EXPECT_EQ(driver.WaitForExit(), 0);
  EXPECT_EQ(key_.ReadInteger("Active"), 0);
}

// A signal that comes while an exit command is ending the driver (a program
// that asks the driver to exit and then, to be sure, terminates it) must find
// the driver's watch already gone or still whole: the driver ends cleanly,
// whichever comes first. Repeated, since which comes first varies.
TEST_F(ToolsTest, ExitCommandAndTerminationSignalTogetherEndTheDriverCleanly) {
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    DriverProcess driver({"on"});
    ASSERT_TRUE(driver.Ready());
    COPYDATASTRUCT exit{vireo::kExit, 0, nullptr};
    SendMessageA(driver.Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&exit));
    // The first signal once the window has gone, when the driver is on its
    // way out of main, and more until it has ended.
    while (!driver.Ended()) {
      if (glasses_test::FindDriverWindow() == nullptr) kill(driver.Pid(), SIGTERM);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(driver.WaitForExit(), 0);
    EXPECT_EQ(key_.ReadInteger("Active"), 0);
  }
}

}  // namespace
}  // namespace tools_test
