// The exact messages the link sends, as a window in the driver's place
// receives them.
#include "glasses_fixture.h"
#include "recording_window.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>

namespace glasses_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

RecordedCommand Command(ULONG_PTR code, std::vector<BYTE> data = {}) { return {code, std::move(data)}; }

class MessageTest : public GlassesTest {
 protected:
  // The order matters: the base SetUp removes the key, so the configuration is written after it,
  // and the link comes last because it looks for the window and reads the key while it is built.
  void SetUp() override {
    GlassesTest::SetUp();
    StereoConfig config = SampleConfig();
    config.Reversed = false;
    // Bits 0 to 4 are set, one for each of the modes 0 to 4, so a compatible mode gets its first
    // choice and not a fallback.
    config.SupportedModes = 0x1F;
    key_.WriteAll(config, "Vireo", "Card");
    link_ = std::make_unique<InspectableGlasses>();
    ASSERT_EQ(link_->DriverWnd, window_.Handle());
  }
  // Ends the link while window_ still exists, because its destructor sends a last command there.
  void TearDown() override {
    link_.reset();
    GlassesTest::TearDown();
  }

  RecordingWindow window_{glasses::kDriverWindowTitle};
  std::unique_ptr<InspectableGlasses> link_;
};

struct CommandCase {
  const char* label;
  std::function<void(TGlasses&)> action;
  // The whole expected sequence; an empty one means that the action must send nothing.
  std::vector<RecordedCommand> sent;
};

// GoogleTest finds this by its name and prints the label in place of the raw bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.label; }

// Gives the bytes as they lie in memory: on a little-endian machine 0x01020304 becomes 4, 3, 2, 1.
std::vector<BYTE> BytesOf(std::int32_t value) {
  std::vector<BYTE> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// Mode numbers and command codes do not run in parallel: mode 2 sends 8 while mode 4 sends 6.
// Modes without a command of their own, such as 5 and -7, send 4 like the default mode.
const CommandCase kCommands[] = {
    {"Off", [](TGlasses& g) { g.SetActive(false); }, {Command(0)}},
    {"On", [](TGlasses& g) { g.SetActive(true); }, {Command(1)}},
    {"SameOrder", [](TGlasses& g) { g.SetReversed(false); }, {}},
    {"OtherOrder", [](TGlasses& g) { g.SetReversed(true); }, {Command(2)}},
    {"ModeDefault", [](TGlasses& g) { g.SetMode(0); }, {Command(4)}},
    {"ModeInterlaced", [](TGlasses& g) { g.SetMode(1); }, {Command(5)}},
    {"ModeOverUnder", [](TGlasses& g) { g.SetMode(2); }, {Command(8)}},
    {"ModePageFlipping", [](TGlasses& g) { g.SetMode(3); }, {Command(7)}},
    {"ModeLineBlanking", [](TGlasses& g) { g.SetMode(4); }, {Command(6)}},
    {"ModeMono", [](TGlasses& g) { g.SetMode(5); }, {Command(4)}},
    {"ModeUnknown", [](TGlasses& g) { g.SetMode(-7); }, {Command(4)}},
    {"PortTwo", [](TGlasses& g) { g.SetPortNum(2); }, {Command(12, {2, 0, 0, 0})}},
    {"PortAllBytes", [](TGlasses& g) { g.SetPortNum(0x01020304); }, {Command(12, BytesOf(0x01020304))}},
    {"PortNegative", [](TGlasses& g) { g.SetPortNum(-2); }, {Command(12, BytesOf(-2))}},
    {"Exit", [](TGlasses& g) { g.Exit(); }, {Command(13)}},
    {"SetInfo", [](TGlasses& g) { StereoConfig c{}; g.SetInfo(&c); }, {}},
    {"CompatibleInterlaced", [](TGlasses& g) { g.SetCompatibleMode(1); }, {Command(5)}},
    {"CompatibleLeftRight", [](TGlasses& g) { g.SetCompatibleMode(5); }, {Command(4)}},
};

class CommandMessageTest : public MessageTest, public ::testing::WithParamInterface<CommandCase> {};

// The link is still alive at the comparison, so the exit command of its destructor is not in the
// list.
TEST_P(CommandMessageTest, SendsExactlyThis) {
  GetParam().action(*link_);
  EXPECT_EQ(window_.Commands(), GetParam().sent);
}

// The label becomes part of the test's name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Commands, CommandMessageTest, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(MessageTest, InterlacedFallsBackToLineBlankingWithoutInterlacedGlasses) {
  key_.WriteInteger("SupportedModes", 1 << glasses::kModeLineBlanking);
  // The link read the old mask when it was built; without this call it would still count
  // interlaced as supported and send 5.
  link_->RefreshInfo();
  link_->SetCompatibleMode(glasses::kStereoInterlaced);
  EXPECT_THAT(window_.Commands(), ElementsAre(Command(6)));
}

// The reset in TearDown then finds an empty pointer and does nothing.
TEST_F(MessageTest, DestructionSendsTheExitCommandOnce) {
  link_.reset();
  EXPECT_THAT(window_.Commands(), ElementsAre(Command(13)));
}

TEST_F(MessageTest, ReadersSendNothing) {
  link_->GetActive();
  link_->GetReversed();
  link_->GetMode();
  link_->GetPortNum();
  link_->GetSupportedModes();
  link_->GetInfo();
  EXPECT_THAT(window_.Commands(), IsEmpty());
}

// Uses the plain fixture, since MessageTest would have a window ready before the link is built.
TEST_F(GlassesTest, UnconnectedLinkSendsNoExitCommand) {
  auto link = std::make_unique<InspectableGlasses>();
  ASSERT_FALSE(link->Connected);
  RecordingWindow window(glasses::kDriverWindowTitle);  // appears too late to be seen
  link->Exit();
  link.reset();
  EXPECT_THAT(window.Commands(), IsEmpty());
}

}  // namespace
}  // namespace glasses_test
