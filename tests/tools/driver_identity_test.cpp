// The two drivers vireo-driver can be: the Vireo driver, and with --duoview
// the Duoview driver. Each has its own window title and configuration key,
// and neither touches the other's.
#include "tools_fixture.h"

#include <glasses/driver_link.h>

#include <vireo/protocol.h>

#include <vcl/registry.h>
#include <win32/messages.h>
#include <win32/window.h>

#include <signal.h>

namespace tools_test {
namespace {

const std::filesystem::path kDriver = glasses_test::ToolsFolder() / "vireo-driver";

// Titles and keys as the glasses link looks for them.
struct IdentityCase {
  // Becomes the end of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* label;
  std::vector<std::string> arguments;
  const char* title;
  const char* key;
  const char* glassesModel;
  // The title and key of the other driver, which must stay absent while this one runs.
  const char* otherTitle;
  const char* otherKey;
};

// The two rows mirror each other: what is own in one is other in the other, so each test checks
// the separation in both directions.
const IdentityCase kIdentities[] = {
    {"Vireo", {}, glasses::kDriverWindowTitle, glasses::kVireoConfigKey, "Vireo Shutter Glasses",
     glasses_test::kDuoviewWindowTitle, glasses::kDuoviewConfigKey},
    {"Duoview", {"--duoview"}, glasses_test::kDuoviewWindowTitle, glasses::kDuoviewConfigKey, "Nura Duoview Glasses",
     glasses::kDriverWindowTitle, glasses::kVireoConfigKey},
};

class DriverIdentityTest : public ToolsTest, public ::testing::WithParamInterface<IdentityCase> {
 protected:
  // For commands without data only: the block always has size 0 and a null pointer.
  LRESULT Send(HWND window, ULONG_PTR code) {
    COPYDATASTRUCT block{code, 0, nullptr};
    return SendMessageA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block));
  }
};

TEST_P(DriverIdentityTest, WindowAndKeyAreItsOwn) {
  const IdentityCase& identity = GetParam();
  DriverProcess driver(identity.arguments, identity.title);
  ASSERT_TRUE(driver.Ready());
  TRegistry registry(KEY_READ);
  ASSERT_TRUE(registry.OpenKeyReadOnly(identity.key));
  EXPECT_EQ(registry.ReadString("Glasses"), identity.glassesModel);
  EXPECT_EQ(registry.ReadInteger("SupportedModes"), 0x1F);

  EXPECT_EQ(Send(driver.Window(), vireo::kGlassesOn), TRUE);
  // The command must land in the key that belongs to the title it was sent to. The two checks
  // after it show that neither a window nor a key of the other kind came into being.
  EXPECT_EQ(ConfigKey(identity.key).ReadInteger("Active"), 1);
  EXPECT_EQ(glasses_test::FindDriverWindow(identity.otherTitle), nullptr);
  EXPECT_FALSE(ConfigKey(identity.otherKey).Exists());
}

TEST_P(DriverIdentityTest, SecondDriverOfTheSameKindDoesNotStart) {
  DriverProcess first(GetParam().arguments, GetParam().title);
  ASSERT_TRUE(first.Ready());
  // A start that fails ends with 1, while a wrong command line ends with 2, so this also tells
  // that the arguments themselves were accepted. The window found afterwards is still the first
  // driver's.
  EXPECT_EQ(RunToEnd(kDriver, GetParam().arguments), 1);
  EXPECT_EQ(glasses_test::FindDriverWindow(GetParam().title), first.Window());
}

// The driver is started with "on" so that Active is 1 before the signal. Without that, the 0 at
// the end could be the default and would prove nothing.
TEST_P(DriverIdentityTest, TerminationSignalSwitchesItsOwnGlassesOff) {
  std::vector<std::string> arguments = GetParam().arguments;
  arguments.push_back("on");
  DriverProcess driver(arguments, GetParam().title);
  ASSERT_TRUE(driver.Ready());
  const ConfigKey key(GetParam().key);
  ASSERT_EQ(key.ReadInteger("Active"), 1);
  ASSERT_EQ(kill(driver.Pid(), SIGTERM), 0);
  EXPECT_EQ(driver.WaitForExit(), 0);
  EXPECT_EQ(glasses_test::FindDriverWindow(GetParam().title), nullptr);
  EXPECT_EQ(key.ReadInteger("Active"), 0);
  EXPECT_FALSE(ConfigKey(GetParam().otherKey).Exists());
}

INSTANTIATE_TEST_SUITE_P(Drivers, DriverIdentityTest, ::testing::ValuesIn(kIdentities),
                         [](const auto& info) { return std::string(info.param.label); });

// One driver of each kind may run: they share the window class, not the
// title or the key.
TEST_F(ToolsTest, VireoAndDuoviewDriversRunSideBySide) {
  // No title is given, so DriverProcess uses its default one. Both drivers start off: the 1 and
  // the 0 read at the end then show that the command reached the Duoview driver alone.
  DriverProcess vireoDriver({"off"});
  ASSERT_TRUE(vireoDriver.Ready());
  DriverProcess duoviewDriver({"--duoview", "off"}, glasses_test::kDuoviewWindowTitle);
  ASSERT_TRUE(duoviewDriver.Ready());
  EXPECT_NE(vireoDriver.Window(), duoviewDriver.Window());

  COPYDATASTRUCT on{vireo::kGlassesOn, 0, nullptr};
  EXPECT_EQ(SendMessageA(duoviewDriver.Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&on)), TRUE);
  EXPECT_EQ(ConfigKey(glasses::kDuoviewConfigKey).ReadInteger("Active"), 1);
  EXPECT_EQ(key_.ReadInteger("Active"), 0);
}

struct CommandLineCase {
  std::vector<std::string> arguments;
  int activeAfterStart;  // in the Duoview key
};

class DuoviewCommandLineTest : public ToolsTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(DuoviewCommandLineTest, OptionAndStateComeInEitherOrder) {
  // The key first gets the opposite of the expected state: for an expected 1 it holds 0, and for 0
  // it holds 1. A driver that ignored the argument and kept the recorded state would fail here.
  ConfigKey(glasses::kDuoviewConfigKey).WriteInteger("Active", 1 - GetParam().activeAfterStart);
  DriverProcess driver(GetParam().arguments, glasses_test::kDuoviewWindowTitle);
  ASSERT_TRUE(driver.Ready());
  EXPECT_EQ(ConfigKey(glasses::kDuoviewConfigKey).ReadInteger("Active"), GetParam().activeAfterStart);
}

INSTANTIATE_TEST_SUITE_P(Arguments, DuoviewCommandLineTest,
                         ::testing::Values(CommandLineCase{{"--duoview", "on"}, 1},
                                           CommandLineCase{{"on", "--duoview"}, 1},
                                           CommandLineCase{{"off", "--duoview"}, 0}));

// Covers a repeated option, two states at once, a shortened name, a name without dashes and one in
// the wrong case. Neither key may exist afterwards, so the refusal has to come before any
// configuration is written.
TEST_F(ToolsTest, WrongDuoviewCommandLineIsRefused) {
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--duoview", "--duoview"}, {"--duoview", "on", "off"}, {"--duo"}, {"duoview"}, {"--Duoview"}})
    EXPECT_EQ(RunToEnd(kDriver, arguments), 2) << arguments[0];
  EXPECT_FALSE(ConfigKey(glasses::kDuoviewConfigKey).Exists());
  EXPECT_FALSE(key_.Exists());
}

}  // namespace
}  // namespace tools_test
