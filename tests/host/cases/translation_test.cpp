// The small translations between FLTK, X and the desktop.
#include <gtest/gtest.h>

#include <optional>

#include <FL/Enumerations.H>
#include <win32/messages.h>

#include "host/display_screen.h"
#include "host/mouse_translation.h"
#include "host/settings.h"

namespace {

// state holds FLTK's button and modifier bits, while button is the one mouse button that the event
// is about, or 0 for moves and drags. expected is a mask of Windows MK_ bits.
struct ButtonCase {
  const char* name;
  int event;
  int state;
  int button;
  DWORD expected;
};

class ButtonsAfterEventTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonsAfterEventTest, GivesTheButtonsHeldAfterTheEvent) {
  const ButtonCase& c = GetParam();
  EXPECT_EQ(host::ButtonsAfterEvent(c.event, c.state, c.button), c.expected);
}

// The event's own button overrules the state. A release of the left button with left and right
// still in the state gives MK_RBUTTON alone, and a right press with an empty state gives
// MK_RBUTTON too. For moves and drags the state alone decides.
INSTANTIATE_TEST_SUITE_P(Events, ButtonsAfterEventTest,
                         ::testing::Values(ButtonCase{"MoveWithNothingHeld", FL_MOVE, 0, 0, 0},
                                           ButtonCase{"DragWithLeftHeld", FL_DRAG, FL_BUTTON1, 0, MK_LBUTTON},
                                           ButtonCase{"StateNamesAllThree", FL_DRAG,
                                                      FL_BUTTON1 | FL_BUTTON2 | FL_BUTTON3, 0,
                                                      MK_LBUTTON | MK_MBUTTON | MK_RBUTTON},
                                           // FLTK may report a press with the state from before it.
                                           ButtonCase{"PressCountsItsButtonEvenWhenStateLags", FL_PUSH, 0,
                                                      FL_RIGHT_MOUSE, MK_RBUTTON},
                                           ButtonCase{"PressKeepsOtherButtons", FL_PUSH, FL_BUTTON1,
                                                      FL_MIDDLE_MOUSE, MK_LBUTTON | MK_MBUTTON},
                                           ButtonCase{"ReleaseDropsItsButtonEvenWhenStateLags", FL_RELEASE,
                                                      FL_BUTTON1 | FL_BUTTON3, FL_LEFT_MOUSE, MK_RBUTTON},
                                           ButtonCase{"KeysAreNoButtons", FL_MOVE, FL_SHIFT | FL_CTRL, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Mouse buttons and Alt in the state are left out of the result. Buttons come from
// ButtonsAfterEvent, so the two masks do not overlap.
TEST(KeysOfState, ShiftAndControlOnly) {
  EXPECT_EQ(host::KeysOfState(0), 0u);
  EXPECT_EQ(host::KeysOfState(FL_SHIFT), DWORD{MK_SHIFT});
  EXPECT_EQ(host::KeysOfState(FL_CTRL | FL_BUTTON1), DWORD{MK_CONTROL});
  EXPECT_EQ(host::KeysOfState(FL_SHIFT | FL_CTRL | FL_ALT), DWORD{MK_SHIFT | MK_CONTROL});
}

// The sign flips between the two systems: FLTK counts lines scrolled down as positive, Windows
// counts turns away from the user as positive. With a WHEEL_DELTA of 120, -1 line gives 120 and 3
// lines give -360.
TEST(WheelDeltaOfLines, OneNotchAwayFromTheUserIsPositive) {
  EXPECT_EQ(host::WheelDeltaOfLines(-1), WHEEL_DELTA);
  EXPECT_EQ(host::WheelDeltaOfLines(3), -3 * WHEEL_DELTA);
}

// The facts are given as width, height, colour depth, bits per stored pixel, then width and height
// in millimetres. The expected mode has a single bit count in place of the two.
struct DisplayCase {
  const char* name;
  host::DisplayFacts facts;
  win32::ScreenMode expected;
};

class ScreenModeOfDisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(ScreenModeOfDisplayTest, MapsToTheClosestDesktopMode) {
  EXPECT_EQ(host::ScreenModeOfDisplay(GetParam().facts), GetParam().expected);
}

// The mode takes the bits a pixel occupies, not the bits that carry colour: depth 24 stored in 32
// gives 32, and depth 15 stored in 16 gives 16. A millimetre size of zero or below counts as
// missing and is worked out from the pixels, as in 480 / 96 * 25.4 = 127.
INSTANTIATE_TEST_SUITE_P(
    Displays, ScreenModeOfDisplayTest,
    ::testing::Values(
        DisplayCase{"TrueColourIn32Bits", {1920, 1080, 24, 32, 510, 287}, {1920, 1080, 32, 510, 287}},
        DisplayCase{"PackedTrueColour", {1024, 768, 24, 24, 300, 225}, {1024, 768, 24, 300, 225}},
        DisplayCase{"DeepColour", {2560, 1440, 30, 32, 600, 340}, {2560, 1440, 32, 600, 340}},
        DisplayCase{"HighColour", {800, 600, 16, 16, 200, 150}, {800, 600, 16, 200, 150}},
        DisplayCase{"FifteenBitsAsSixteen", {800, 600, 15, 16, 200, 150}, {800, 600, 16, 200, 150}},
        DisplayCase{"PaletteDisplay", {640, 480, 8, 8, 160, 120}, {640, 480, 8, 160, 120}},
        // 96 dots per inch: 960 pixels are 254 mm.
        DisplayCase{"NoMillimetresReported", {960, 480, 24, 32, 0, -1}, {960, 480, 32, 254, 127}}),
    [](const auto& info) { return std::string(info.param.name); });

// reported tells whether the setting itself was found faulty. displayRate is the last member and
// has a default, so cases without a known display rate can leave it out.
struct RateCase {
  const char* name;
  const char* setting;
  int expected;
  bool reported;
  std::optional<int> displayRate = std::nullopt;
};

class FrameRateOfTest : public ::testing::TestWithParam<RateCase> {};

// The flag starts as false, so a case that expects no report passes whether FrameRateOf clears the
// flag or leaves it alone.
TEST_P(FrameRateOfTest, ReadsTheSetting) {
  bool reported = false;
  EXPECT_EQ(host::FrameRateOf(GetParam().setting, &reported, GetParam().displayRate), GetParam().expected);
  EXPECT_EQ(reported, GetParam().reported);
}

// Rates are held between 1 and 240. A number outside is moved to the nearer limit and reported, so
// "1000" gives 240; text that is not wholly a number is reported and gives 60, even "60Hz".
// Without a setting the display's rate is used, and limiting that one, as 360 to 240, is no fault
// of the setting and goes unreported.
INSTANTIATE_TEST_SUITE_P(
    Settings, FrameRateOfTest,
    ::testing::Values(RateCase{"Unset", nullptr, 60, false}, RateCase{"Given", "120", 120, false},
                      RateCase{"Lowest", "1", 1, false}, RateCase{"TooHigh", "1000", 240, true},
                      RateCase{"Zero", "0", 1, true}, RateCase{"NotANumber", "fast", 60, true},
                      RateCase{"TrailingText", "60Hz", 60, true}, RateCase{"Empty", "", 60, true},
                      RateCase{"UnsetOnA75HzDisplay", nullptr, 75, false, 75},
                      RateCase{"UnsetOnAVeryFastDisplay", nullptr, 240, false, 360},
                      RateCase{"GivenWinsOverTheDisplay", "50", 50, false, 75}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
