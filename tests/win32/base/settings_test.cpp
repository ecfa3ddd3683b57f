/*
 * Checks how the settings reader turns one environment variable into a string, integer, boolean or
 * size, and when it gives back the caller's default instead. Values come from a snapshot of the
 * environment, so a changed variable stays unseen until Reload runs. The fixture's Set does both
 * steps, and TearDown removes the variable and reloads, so that tests do not see each other's
 * values. The parsing tests are driven by tables that pair a raw text with the expected result.
 */
#include <win32/settings.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using win32::settings::Extent;
using win32::settings::ExtentAndDepth;

// Sets one variable for a test and puts the snapshot back afterwards.
class SettingsTest : public ::testing::Test {
 protected:
  void Set(const char* value) {
    setenv(kName, value, 1);
    win32::settings::Reload();
  }
  // Runs after a failed assertion too. Without the reload, unsetenv alone would leave the old
  // value in the snapshot for the next test.
  void TearDown() override {
    unsetenv(kName);
    win32::settings::Reload();
  }
  static constexpr const char* kName = "DUOPANEL_SETTINGS_TEST";
};

TEST_F(SettingsTest, MissingVariableGivesTheDefault) {
  unsetenv(kName);
  win32::settings::Reload();
  EXPECT_FALSE(win32::settings::String(kName).has_value());
  EXPECT_EQ(win32::settings::String(kName, "fallback"), "fallback");
  EXPECT_EQ(win32::settings::Int(kName, 7), 7);
  EXPECT_TRUE(win32::settings::Bool(kName, true));
}

TEST_F(SettingsTest, IsReadOnceUntilReloaded) {
  Set("first");
  // Changes the environment but not the snapshot, which Set has just taken with "first" in it.
  setenv(kName, "second", 1);
  EXPECT_EQ(win32::settings::String(kName, ""), "first");
  win32::settings::Reload();
  EXPECT_EQ(win32::settings::String(kName, ""), "second");
}

struct IntCase {
  const char* text;
  int expected;
};
class IntSettingTest : public SettingsTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(IntSettingTest, Parses) {
  Set(GetParam().text);
  // No text in the table spells -99, so that result means the text was refused.
  EXPECT_EQ(win32::settings::Int(kName, -99), GetParam().expected);
}

// The whole text has to be one number: "12abc" is not read as 12, and "+-5" has one sign too many.
// 99999999999 exceeds the int maximum of 2147483647 and gives the fallback, not a clamped or
// wrapped number.
INSTANTIATE_TEST_SUITE_P(Values, IntSettingTest,
                         ::testing::Values(IntCase{"42", 42}, IntCase{"-17", -17}, IntCase{"+5", 5},
                                           IntCase{"", -99}, IntCase{"12abc", -99}, IntCase{"abc", -99},
                                           IntCase{"+-5", -99}, IntCase{"99999999999", -99}));

struct BoolCase {
  const char* text;
  bool fallback;
  bool expected;
};
class BoolSettingTest : public SettingsTest, public ::testing::WithParamInterface<BoolCase> {};

TEST_P(BoolSettingTest, Parses) {
  Set(GetParam().text);
  EXPECT_EQ(win32::settings::Bool(kName, GetParam().fallback), GetParam().expected);
}

// For recognised words the fallback is the opposite of the expected value, so ignoring the text
// would fail. "maybe" runs with both fallbacks to show that an unknown word returns whichever was
// passed.
INSTANTIATE_TEST_SUITE_P(Values, BoolSettingTest,
                         ::testing::Values(BoolCase{"1", false, true}, BoolCase{"TRUE", false, true},
                                           BoolCase{"yes", false, true}, BoolCase{"On", false, true},
                                           BoolCase{"0", true, false}, BoolCase{"false", true, false},
                                           BoolCase{"No", true, false}, BoolCase{"off", true, false},
                                           BoolCase{"maybe", true, true}, BoolCase{"maybe", false, false}));

struct SizeCase {
  const char* text;
  ExtentAndDepth expected;  // depth 0: read as WxH
};
class SizeSettingTest : public SettingsTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeSettingTest, Parses) {
  Set(GetParam().text);
  const ExtentAndDepth expected = GetParam().expected;
  // The depth picks the function under test. Its default doubles as the sign of refusal: {1, 2, 0}
  // in the table means Size refused the text, {1, 2, 3} means SizeAndDepth did.
  if (expected.depth == 0) {
    EXPECT_EQ(win32::settings::Size(kName, {1, 2}), (Extent{expected.width, expected.height}));
  } else {
    EXPECT_EQ(win32::settings::SizeAndDepth(kName, {1, 2, 3}), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, SizeSettingTest,
    ::testing::Values(SizeCase{"400x300", {400, 300, 0}}, SizeCase{"640X480", {640, 480, 0}},
                      SizeCase{"1280x1024x32", {1280, 1024, 32}}, SizeCase{"800x600x8", {800, 600, 8}},
                      // Anything else keeps the default.
                      SizeCase{"400", {1, 2, 0}}, SizeCase{"400x", {1, 2, 0}}, SizeCase{"x300", {1, 2, 0}},
                      SizeCase{"0x300", {1, 2, 0}}, SizeCase{"-4x300", {1, 2, 0}},
                      SizeCase{"400x300x16", {1, 2, 0}}, SizeCase{"1280x1024", {1, 2, 3}},
                      SizeCase{"1280x1024x-8", {1, 2, 3}}, SizeCase{"1280 x1024x32", {1, 2, 3}}));

}  // namespace
