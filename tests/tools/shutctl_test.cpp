// shutctl.exe: starting the driver in the asked state, switching a running
// one, and failing plainly when there is no driver to start.
#include "tools_fixture.h"

#include <vireo/protocol.h>

#include <fstream>

namespace tools_test {
namespace {

const std::filesystem::path kShutctl = glasses_test::ToolsFolder() / "shutctl.exe";

TEST_F(ToolsTest, StartsTheDriverSwitchedOffAndReturns) {
  key_.WriteInteger("Active", 1);
  EXPECT_EQ(RunToEnd(kShutctl, {"off"}), 0);
  // It returns once the window is there: no waiting needed.
  EXPECT_NE(glasses_test::FindDriverWindow(), nullptr);
  EXPECT_EQ(key_.ReadInteger("Active"), 0);
}

TEST_F(ToolsTest, SwitchesARunningDriver) {
  DriverProcess driver({"off"});
  ASSERT_TRUE(driver.Ready());
  EXPECT_EQ(RunToEnd(kShutctl, {"on"}), 0);
  EXPECT_EQ(key_.ReadInteger("Active"), 1);
  EXPECT_EQ(RunToEnd(kShutctl, {"off"}), 0);
  EXPECT_EQ(key_.ReadInteger("Active"), 0);
  EXPECT_EQ(glasses_test::FindDriverWindow(), driver.Window());
}

// Started together with no driver running, each starts one; one driver
// stays and both commands succeed, the last one's state winning.
TEST_F(ToolsTest, TwoAtOnceLeaveOneDriverAndBothSucceed) {
  for (int round = 0; round < 3; ++round) {
    glasses_test::StopAnyDriver();
    ToolRun first(kShutctl, {"on"});
    ToolRun second(kShutctl, {"on"});
    EXPECT_EQ(first.Wait(), 0) << first.Errors();
    EXPECT_EQ(second.Wait(), 0) << second.Errors();
    EXPECT_NE(glasses_test::FindDriverWindow(), nullptr);
    EXPECT_EQ(key_.ReadInteger("Active"), 1);
  }
}

TEST_F(ToolsTest, ShutctlRefusesAWrongCommandLine) {
  EXPECT_EQ(RunToEnd(kShutctl, {}), 2);
  EXPECT_EQ(RunToEnd(kShutctl, {"maybe"}), 2);
  EXPECT_EQ(glasses_test::FindDriverWindow(), nullptr);
}

TEST_F(ToolsTest, ShutctlFailsWithoutADriverProgram) {
  // A copy of shutctl alone in a folder, with nothing on PATH either.
  const auto folder = glasses_test::ScratchFolder() / "lonely";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(kShutctl, folder / "shutctl.exe", std::filesystem::copy_options::overwrite_existing);
  glasses_test::ScopedPath path(glasses_test::PathWithoutHelper());
  EXPECT_EQ(RunToEnd(folder / "shutctl.exe", {"off"}), 1);
  EXPECT_EQ(glasses_test::FindDriverWindow(), nullptr);
}

TEST_F(ToolsTest, ShutctlReportsADriverThatCannotStart) {
  key_.WriteString("Mode", "not a number");
  EXPECT_EQ(RunToEnd(kShutctl, {"off"}), 1);
  EXPECT_EQ(glasses_test::FindDriverWindow(), nullptr);
}

}  // namespace
}  // namespace tools_test
