// Every command through the link to the real driver, seen in the registry
// and on the link's readers.
#include "glasses_fixture.h"

#include <gmock/gmock.h>

namespace glasses_test {
namespace {

using ::testing::ElementsAre;

// Runs a real driver process with a link connected to it. Commands go through the link; results
// are read from the registry, which shows what the driver did, and through the link's readers.
class DriverTest : public GlassesTest {
 protected:
  void SetUp() override {
    GlassesTest::SetUp();
    driver_ = std::make_unique<DriverProcess>();
    // The driver's window must exist before the link is made, because the link is expected to be
    // connected as soon as it is constructed.
    ASSERT_TRUE(driver_->Ready());
    link_ = std::make_unique<InspectableGlasses>();
    ASSERT_TRUE(link_->Connected);
    ASSERT_EQ(link_->DriverWnd, driver_->Window());
  }
  void TearDown() override {
    // The link goes first, while the driver is still there to receive the exit command that its
    // destruction sends.
    link_.reset();
    driver_.reset();
    GlassesTest::TearDown();
  }

  std::unique_ptr<DriverProcess> driver_;
  std::unique_ptr<InspectableGlasses> link_;
};

TEST_F(DriverTest, SwitchesTheGlassesOnAndOff) {
  link_->SetActive(true);
  EXPECT_EQ(key_.ReadInteger("Active"), 1);
  EXPECT_TRUE(link_->GetActive());
  link_->SetActive(false);
  EXPECT_EQ(key_.ReadInteger("Active"), 0);
  EXPECT_FALSE(link_->GetActive());
}

struct ReversalCase {
  bool recorded;
  bool requested;
};

class ReversalTest : public DriverTest, public ::testing::WithParamInterface<ReversalCase> {};

// The driver can only swap the order, so a command sent when the order is
// already right would turn it wrong.
TEST_P(ReversalTest, EndsInTheRequestedOrder) {
  // Written behind the link's back, so SetReversed is right only if it goes by the registry and
  // not by an older copy.
  key_.WriteInteger("Reversed", GetParam().recorded);
  link_->SetReversed(GetParam().requested);
  EXPECT_EQ(key_.ReadInteger("Reversed"), GetParam().requested);
  EXPECT_EQ(link_->GetReversed(), GetParam().requested);
}

INSTANTIATE_TEST_SUITE_P(Orders, ReversalTest,
                         ::testing::Values(ReversalCase{false, false}, ReversalCase{false, true},
                                           ReversalCase{true, false}, ReversalCase{true, true}));

struct ModeCase {
  int requested;
  int chosen;
};

class ModeTest : public DriverTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTest, DriverTakesTheMode) {
  key_.WriteInteger("Mode", glasses::kModeMono);  // a mode no command chooses
  link_->SetMode(GetParam().requested);
  EXPECT_EQ(key_.ReadInteger("Mode"), GetParam().chosen);
  EXPECT_EQ(link_->GetMode(), GetParam().chosen);
}

// Modes 0 to 4 are taken as they are; 5, -1 and 99 lie outside that range and end as 0, the
// default.
INSTANTIATE_TEST_SUITE_P(Modes, ModeTest,
                         ::testing::Values(ModeCase{0, 0}, ModeCase{1, 1}, ModeCase{2, 2}, ModeCase{3, 3},
                                           ModeCase{4, 4}, ModeCase{5, 0}, ModeCase{-1, 0}, ModeCase{99, 0}));

TEST_F(DriverTest, DriverRefusesAModeItDoesNotSupport) {
  // Line blanking is the one bit set, so the request for Interlaced is refused and the mode falls
  // back to Default.
  key_.WriteInteger("SupportedModes", 1 << glasses::kModeLineBlanking);
  link_->SetMode(glasses::kModeInterlaced);
  EXPECT_EQ(link_->GetMode(), glasses::kModeDefault);
}

// supportedModes is a bit mask in which bit n stands for glasses mode n; the other two are plain
// mode numbers, before and after the choice.
struct CompatibleCase {
  int supportedModes;
  int stereoMode;
  int glassesMode;
};

class CompatibleModeTest : public DriverTest, public ::testing::WithParamInterface<CompatibleCase> {};

TEST_P(CompatibleModeTest, ChoosesTheGlassesModeForTheStereoMode) {
  key_.WriteInteger("SupportedModes", GetParam().supportedModes);
  key_.WriteInteger("Mode", glasses::kModeMono);
  link_->GetSupportedModes();  // the link chooses from the modes it last read
  link_->SetCompatibleMode(GetParam().stereoMode);
  EXPECT_EQ(key_.ReadInteger("Mode"), GetParam().glassesMode);
  EXPECT_EQ(link_->GetInfo()->Mode, GetParam().glassesMode);
}

// 0x1F offers modes 0 to 4. 0x10 offers mode 4 alone, so stereo mode 1 gets line blanking in place
// of Interlaced. Stereo modes 0, 4 and 5 give the default even with everything supported.
INSTANTIATE_TEST_SUITE_P(StereoModes, CompatibleModeTest,
                         ::testing::Values(CompatibleCase{0x1F, 1, glasses::kModeInterlaced},
                                           CompatibleCase{0x10, 1, glasses::kModeLineBlanking},
                                           CompatibleCase{0x1F, 2, glasses::kModeOverUnder},
                                           CompatibleCase{0x1F, 3, glasses::kModePageFlipping},
                                           CompatibleCase{0x1F, 0, glasses::kModeDefault},
                                           CompatibleCase{0x1F, 4, glasses::kModeDefault},
                                           CompatibleCase{0x1F, 5, glasses::kModeDefault}));

TEST_F(DriverTest, AllModeBitsListFiveModesButNeverMono) {
  // 0x3F sets six bits, 0 to 5, but bit 5 adds no item to the list.
  key_.WriteInteger("SupportedModes", 0x3F);
  EXPECT_THAT(ModeItems(link_->GetSupportedModes()),
              ElementsAre("Default=0", "Interlaced=1", "Over/Under=2", "Page Flipping=3", "Line blanking=4"));
  EXPECT_EQ(link_->ModeList->Count(), 5);
}

TEST_F(DriverTest, ModeListFollowsTheSupportedBits) {
  // 0x0A sets bits 1 and 3. Bit 0 is clear, so even Default is left out: no mode is listed without
  // its bit.
  key_.WriteInteger("SupportedModes", 0x0A);
  EXPECT_THAT(ModeItems(link_->GetSupportedModes()), ElementsAre("Interlaced=1", "Page Flipping=3"));
  key_.WriteInteger("SupportedModes", 0);
  EXPECT_EQ(link_->GetSupportedModes()->Count(), 0);
}

class PortTest : public DriverTest, public ::testing::WithParamInterface<int> {};

TEST_P(PortTest, SelectsThePort) {
  link_->SetPortNum(GetParam());
  EXPECT_EQ(key_.ReadInteger("PortNum"), GetParam());
  EXPECT_EQ(link_->GetPortNum(), GetParam());
}

// 256 is the highest port accepted here and does not fit in a byte, so it would fail if the number
// were cut to eight bits on the way.
INSTANTIATE_TEST_SUITE_P(Ports, PortTest, ::testing::Values(2, 4, 255, 256));

class ImpossiblePortTest : public DriverTest, public ::testing::WithParamInterface<int> {};

TEST_P(ImpossiblePortTest, IsRefusedByTheDriver) {
  link_->SetPortNum(GetParam());
  EXPECT_EQ(link_->GetPortNum(), 1);
}

// 0 and 257 lie just outside the accepted range. The low byte of 0x01020304 is 4, a valid port, so
// a driver that looked at that byte alone would select port 4 instead of leaving 1.
INSTANTIATE_TEST_SUITE_P(Ports, ImpossiblePortTest, ::testing::Values(0, -1, 257, 0x01020304));

TEST_F(DriverTest, ReadersShowWhatTheRegistryHoldsNow) {
  key_.WriteInteger("Mode", glasses::kModeOverUnder);
  key_.WriteInteger("PortNum", 7);
  EXPECT_EQ(link_->GetMode(), glasses::kModeOverUnder);
  EXPECT_EQ(link_->GetPortNum(), 7);

  // The version and the port answer from the last refresh.
  key_.WriteInteger("Port", 0x2E8);
  // The two readers above did refresh, but before Port was rewritten, so the older value is still
  // returned.
  EXPECT_EQ(link_->GetPort(), 0x3F8);
  link_->RefreshInfo();
  EXPECT_EQ(link_->GetPort(), 0x2E8);
  EXPECT_EQ(link_->GetDriverVersion(), 1.0);
}

TEST_F(DriverTest, DestroyingTheLinkTellsTheDriverToExit) {
  link_->SetActive(true);
  link_.reset();
  // Waiting for the process to end comes first, so that the registry is read after the driver has
  // finished its shutdown. The exit code 0 shows that it ended by itself and not by a signal.
  EXPECT_EQ(driver_->WaitForExit(), 0);
  EXPECT_EQ(FindDriverWindow(), nullptr);
  EXPECT_EQ(key_.ReadInteger("Active"), 0);
}

TEST_F(DriverTest, ExitStopsTheDriverAndLaterCommandsAreDropped) {
  // Exit leaves the link object alive, unlike its destruction, so it can still be asked to send
  // commands.
  link_->Exit();
  EXPECT_EQ(driver_->WaitForExit(), 0);
  link_->SetActive(true);  // to a window that is gone
  // Active stays 0 because no driver is left to carry out the command, and the link does not write
  // the value itself.
  EXPECT_EQ(key_.ReadInteger("Active"), 0);
  EXPECT_FALSE(link_->GetActive());
}

}  // namespace
}  // namespace glasses_test
