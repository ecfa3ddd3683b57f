// The link without a driver: a plain TGlasses answers the empty
// configuration and ignores every command.
#include "glasses_fixture.h"

#include <gmock/gmock.h>

namespace glasses_test {
namespace {

using ::testing::IsEmpty;

TEST_F(GlassesTest, PlainLinkReadsTheEmptyConfiguration) {
  TGlasses link;
  EXPECT_EQ(link.ModelName, "Unknown controller");
  EXPECT_EQ(link.VideoName, "");
  EXPECT_THAT(ModeItems(link.GetSupportedModes()), IsEmpty());
  EXPECT_FALSE(link.GetActive());
  EXPECT_FALSE(link.GetReversed());
  EXPECT_EQ(link.GetMode(), 0);
  EXPECT_EQ(link.GetPortNum(), 0);
  EXPECT_EQ(link.GetPort(), 0);
  EXPECT_EQ(link.GetDriverVersion(), 0.0);
  EXPECT_EQ(*link.GetInfo(), StereoConfig{});
}

// Even with a driver running and a configuration in the registry, a plain
// link reads none of it and sends nothing to the driver.
TEST_F(GlassesTest, PlainLinkLeavesARunningDriverAlone) {
  DriverProcess driver;
  ASSERT_TRUE(driver.Ready());
  TGlasses link;
  StereoConfig ignored = SampleConfig();
  link.SetActive(true);
  link.SetReversed(true);
  link.SetMode(glasses::kModePageFlipping);
  link.SetPortNum(3);
  link.SetInfo(&ignored);
  link.SetCompatibleMode(glasses::kStereoInterlaced);
  link.Exit();

  EXPECT_EQ(key_.ReadInteger("Active"), 0);
  EXPECT_EQ(key_.ReadInteger("Reversed"), 0);
  EXPECT_EQ(key_.ReadInteger("Mode"), 0);
  EXPECT_EQ(key_.ReadInteger("PortNum"), 1);
  EXPECT_EQ(FindDriverWindow(), driver.Window());
  EXPECT_FALSE(link.GetActive());
  EXPECT_THAT(ModeItems(link.ModeList.get()), IsEmpty());
}

}  // namespace
}  // namespace glasses_test
