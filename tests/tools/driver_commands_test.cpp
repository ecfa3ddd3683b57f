// What the driver accepts and refuses: every block is checked for its code,
// its size and its value before the configuration is touched.
#include "tools_fixture.h"

#include <vireo/protocol.h>

#include <win32/messages.h>
#include <win32/window.h>

#include <cstdint>
#include <fstream>

namespace tools_test {
namespace {

// The base SetUp must run first: it stops any driver and removes the key, so a driver started
// before it would be stopped again. On the way out the fixture's own driver is released before the
// base stops whatever is left.
class DriverCommandTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    driver_ = std::make_unique<DriverProcess>();
    ASSERT_TRUE(driver_->Ready());
  }
  void TearDown() override {
    driver_.reset();
    ToolsTest::TearDown();
  }

  // SendMessageA returns only when the window has answered, so the block and its data may live on
  // the caller's side for just this call, and a test can read the key straight afterwards. Empty
  // data goes as a null pointer with size 0.
  LRESULT Send(ULONG_PTR code, const std::vector<BYTE>& data) {
    COPYDATASTRUCT block{code, static_cast<DWORD>(data.size()),
                         data.empty() ? nullptr : const_cast<BYTE*>(data.data())};
    return SendMessageA(driver_->Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block));
  }

  std::unique_ptr<DriverProcess> driver_;
};

struct BlockCase {
  const char* label;
  ULONG_PTR code;
  std::vector<BYTE> data;
};

// Port numbers are four bytes, lowest first: {1, 1, 0, 0} is 1 + 256 = 257, one above the highest
// port accepted below, and four 0xFF bytes are -1. The truncated and oversized blocks both begin
// like port 2, so only their size can get them refused.
const BlockCase kRefusedBlocks[] = {
    {"OnWithData", vireo::kGlassesOn, {1, 0, 0, 0}},
    {"OffWithAByte", vireo::kGlassesOff, {0}},
    {"SwapWithData", vireo::kSwapEyes, {1}},
    {"ExitWithData", vireo::kExit, {0, 0, 0, 0}},
    {"PortWithoutData", vireo::kSelectPort, {}},
    {"PortTruncated", vireo::kSelectPort, {2, 0}},
    {"PortOversized", vireo::kSelectPort, {2, 0, 0, 0, 0, 0, 0, 0}},
    {"PortZero", vireo::kSelectPort, {0, 0, 0, 0}},
    {"PortNegative", vireo::kSelectPort, {0xFF, 0xFF, 0xFF, 0xFF}},
    {"PortTooHigh", vireo::kSelectPort, {1, 1, 0, 0}},
    {"UnknownThree", 3, {}},
    {"UnknownNine", 9, {}},
    {"UnknownFourteen", 14, {}},
    {"UnknownHuge", ~ULONG_PTR{0}, {}},
};

class RefusedBlockTest : public DriverCommandTest, public ::testing::WithParamInterface<BlockCase> {};

// The file is compared as whole text, so a change to any value would show, not just to the one the
// command names. The last command matters most for ExitWithData: a driver that had obeyed it could
// not answer.
TEST_P(RefusedBlockTest, IsRefusedAndChangesNothing) {
  const std::string before = FileText(key_.ValueFile());
  EXPECT_EQ(Send(GetParam().code, GetParam().data), FALSE);
  EXPECT_EQ(FileText(key_.ValueFile()), before);
  EXPECT_EQ(Send(vireo::kGlassesOn, {}), TRUE);  // and the driver serves on
  EXPECT_EQ(key_.ReadInteger("Active"), 1);
}

INSTANTIATE_TEST_SUITE_P(Blocks, RefusedBlockTest, ::testing::ValuesIn(kRefusedBlocks),
                         [](const auto& info) { return std::string(info.param.label); });

struct AcceptedCase {
  const char* label;
  ULONG_PTR code;
  std::vector<BYTE> data;
  const char* value;
  int expected;
};

// Each case starts from a key freshly filled with defaults, so one swap takes Reversed from 0 to
// 1. {0, 1, 0, 0} is 256, the upper end of the port range.
const AcceptedCase kAcceptedBlocks[] = {
    {"On", vireo::kGlassesOn, {}, "Active", 1},
    {"Swap", vireo::kSwapEyes, {}, "Reversed", 1},
    {"Interlaced", vireo::kModeInterlaced, {}, "Mode", vireo::kInterlaced},
    {"OverUnder", vireo::kModeOverUnder, {}, "Mode", vireo::kOverUnder},
    {"PageFlipping", vireo::kModePageFlipping, {}, "Mode", vireo::kPageFlipping},
    {"LineBlanking", vireo::kModeLineBlanking, {}, "Mode", vireo::kLineBlanking},
    {"PortThree", vireo::kSelectPort, {3, 0, 0, 0}, "PortNum", 3},
    {"LastPort", vireo::kSelectPort, {0, 1, 0, 0}, "PortNum", 256},
};

class AcceptedBlockTest : public DriverCommandTest, public ::testing::WithParamInterface<AcceptedCase> {};

TEST_P(AcceptedBlockTest, IsInTheRegistryWhenTheAnswerComes) {
  EXPECT_EQ(Send(GetParam().code, GetParam().data), TRUE);
  EXPECT_EQ(key_.ReadInteger(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Blocks, AcceptedBlockTest, ::testing::ValuesIn(kAcceptedBlocks),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(DriverCommandTest, DefaultModeIsAlwaysAvailableOthersOnlyWhenSupported) {
  // Written while the driver is running: the refusal below shows that it goes by the key as it
  // stands at the command, not by what it found at its start.
  key_.WriteInteger("SupportedModes", 0);
  key_.WriteInteger("Mode", vireo::kOverUnder);
  EXPECT_EQ(Send(vireo::kModePageFlipping, {}), FALSE);
  EXPECT_EQ(key_.ReadInteger("Mode"), vireo::kOverUnder);
  EXPECT_EQ(Send(vireo::kModeDefault, {}), TRUE);
  EXPECT_EQ(key_.ReadInteger("Mode"), vireo::kDefault);
}

TEST_F(DriverCommandTest, SwapTurnsTheOrderEachTime) {
  EXPECT_EQ(Send(vireo::kSwapEyes, {}), TRUE);
  EXPECT_EQ(key_.ReadInteger("Reversed"), 1);
  EXPECT_EQ(Send(vireo::kSwapEyes, {}), TRUE);
  EXPECT_EQ(key_.ReadInteger("Reversed"), 0);
}

TEST_F(DriverCommandTest, CommandsOnACorruptFileAreRefusedButExitStillExits) {
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // it is read back and before any command is sent.
  std::ofstream(key_.ValueFile(), std::ios::trunc) << "this is not a value file\n";
  const std::string before = FileText(key_.ValueFile());
  EXPECT_EQ(Send(vireo::kGlassesOn, {}), FALSE);
  EXPECT_EQ(Send(vireo::kSelectPort, {2, 0, 0, 0}), FALSE);
  EXPECT_EQ(FileText(key_.ValueFile()), before);
  Send(vireo::kExit, {});
  EXPECT_EQ(driver_->WaitForExit(), 0);
  // Even the exit leaves the unreadable file as it was, so no switched-off state is recorded here.
  EXPECT_EQ(FileText(key_.ValueFile()), before);
}

TEST_F(DriverCommandTest, DeletedKeyIsMadeAgainWithDefaults) {
  key_.Remove();
  EXPECT_EQ(Send(vireo::kGlassesOn, {}), TRUE);
  EXPECT_EQ(key_.ReadInteger("Active"), 1);
  // Switching on does not set a port, so the 1 can only come from the defaults written with the
  // new key.
  EXPECT_EQ(key_.ReadInteger("PortNum"), 1);
}

}  // namespace
}  // namespace tools_test
