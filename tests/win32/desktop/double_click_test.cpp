/*
 * Tests when a second button press becomes a double click. The tests pass their own time stamps
 * with the injected input, so nothing waits and the limits can be hit to the millisecond. ClickAt
 * injects a press and its release, and Presses then drains the queue and returns the press
 * messages that Recorder::Proc logged. What carries over from one press to the next is under test,
 * so the order of the ClickAt calls matters.
 */
#include "desktop_fixture.h"

#include <win32/mouse_input.h>
#include <win32/system_metrics.h>

using namespace desktop_test;

namespace {

constexpr const char* kDoubleClickClass = "DesktopTestDoubleClicks";

// Two windows side by side whose class asks for double clicks, and one beside
// them whose class does not.
class DoubleClickTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Recorder::Proc;
    wc.lpszClassName = kDoubleClickClass;
    RegisterClassA(&wc);
    // Made directly because Create uses the fixture's own class, which lacks CS_DBLCLKS. The two
    // are therefore not in the base's list, and TearDown destroys them itself.
    left_ = CreateWindowA(kDoubleClickClass, "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr,
                          nullptr, nullptr);
    right_ = CreateWindowA(kDoubleClickClass, "", WS_POPUP | WS_VISIBLE, 40, 0, 40, 40, nullptr, nullptr,
                           nullptr, nullptr);
    plain_ = Create(WS_POPUP | WS_VISIBLE, 80, 0, 40, 40);
    // Start far from every window with the buttons released, long before
    // any press of a test.
    win32::InjectMouseInputAt(POINT{150, 100}, 0, 0, 0);
    DrainQueue();
    Recorder::Get().Reset();
  }
  void TearDown() override {
    // Both windows must go before the base class compares window counts, and before their class
    // can be unregistered.
    DestroyWindow(left_);
    DestroyWindow(right_);
    // Brings back the default of 500 ms, so that a time set by one test does not reach the next.
    SetDoubleClickTime(0);
    DesktopTest::TearDown();
    UnregisterClassA(kDoubleClickClass, nullptr);
  }

  // A press and release of the left button at `at` at `timeMs`.
  static void ClickAt(POINT at, DWORD timeMs, DWORD button = MK_LBUTTON) {
    win32::InjectMouseInputAt(at, button, 0, timeMs);
    win32::InjectMouseInputAt(at, 0, 0, timeMs);
  }

  // The button presses handled since the last call, as message numbers.
  static std::vector<UINT> Presses() {
    DrainQueue();
    std::vector<UINT> out;
    for (const Logged& l : Recorder::Get().Log()) {
      switch (l.message) {
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK:
          out.push_back(l.message);
      }
    }
    Recorder::Get().Reset();
    return out;
  }

  HWND left_ = nullptr;
  HWND right_ = nullptr;
  HWND plain_ = nullptr;
};

TEST_F(DoubleClickTest, TheTimeDefaultsToHalfASecondAndCanBeSet) {
  EXPECT_EQ(GetDoubleClickTime(), 500u);
  EXPECT_TRUE(SetDoubleClickTime(300));
  EXPECT_EQ(GetDoubleClickTime(), 300u);
  SetDoubleClickTime(0);
  EXPECT_EQ(GetDoubleClickTime(), 500u);
  EXPECT_GT(GetSystemMetrics(SM_CXDOUBLECLK), 0);
  EXPECT_GT(GetSystemMetrics(SM_CYDOUBLECLK), 0);
}

// Two left clicks and the message the second press must bring. A gap of 500 ms still pairs and 501
// does not; OtherWindow moves just one pixel across, as NearbyInTime does, so that only the change
// of window can stop the pair.
struct SecondPress {
  const char* name;
  POINT first;
  POINT second;
  DWORD afterMs;
  UINT expected;
};

class DoubleClickRule : public DoubleClickTest, public ::testing::WithParamInterface<SecondPress> {};

TEST_P(DoubleClickRule, DecidesTheSecondPress) {
  const SecondPress& c = GetParam();
  const DWORD start = 100000;
  ClickAt(c.first, start);
  ClickAt(c.second, start + c.afterMs);
  EXPECT_EQ(Presses(), (std::vector<UINT>{WM_LBUTTONDOWN, c.expected}));
}

// The left window spans x 0-39, the right one 40-79, the plain one 80-119.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleClickRule,
    ::testing::Values(SecondPress{"SamePlaceInTime", {20, 20}, {20, 20}, 200, WM_LBUTTONDBLCLK},
                      SecondPress{"NearbyInTime", {20, 20}, {21, 19}, 0, WM_LBUTTONDBLCLK},
                      SecondPress{"AtTheLastMoment", {20, 20}, {20, 20}, 500, WM_LBUTTONDBLCLK},
                      SecondPress{"TooLate", {20, 20}, {20, 20}, 501, WM_LBUTTONDOWN},
                      SecondPress{"TooFarAcross", {20, 20}, {26, 20}, 10, WM_LBUTTONDOWN},
                      SecondPress{"TooFarDown", {20, 20}, {20, 26}, 10, WM_LBUTTONDOWN},
                      SecondPress{"OtherWindow", {39, 20}, {40, 20}, 10, WM_LBUTTONDOWN},
                      SecondPress{"ClassWithoutDoubleClicks", {100, 20}, {100, 20}, 10, WM_LBUTTONDOWN}),
    [](const auto& info) { return std::string(info.param.name); });

// A double click uses up its pair: the press at 1200 comes only 100 ms after the one before, yet
// it starts a new pair, which the press at 1300 completes.
TEST_F(DoubleClickTest, AThirdPressIsAPlainPressAgain) {
  ClickAt({10, 10}, 1000);
  ClickAt({10, 10}, 1100);
  ClickAt({10, 10}, 1200);
  ClickAt({10, 10}, 1300);
  EXPECT_EQ(Presses(),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
}

// The presses are 100 ms apart at one spot, so the button alone decides.
TEST_F(DoubleClickTest, EachButtonPairsOnlyWithItself) {
  ClickAt({10, 10}, 1000, MK_RBUTTON);
  ClickAt({10, 10}, 1100, MK_RBUTTON);
  ClickAt({10, 10}, 1200, MK_MBUTTON);
  ClickAt({10, 10}, 1300, MK_LBUTTON);
  EXPECT_EQ(Presses(),
            (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(DoubleClickTest, TheTimeSetCounts) {
  // The gap of 150 ms lies between the 100 set here and the default 500, so a double click would
  // show that the setting was ignored.
  SetDoubleClickTime(100);
  ClickAt({10, 10}, 1000);
  ClickAt({10, 10}, 1150);
  EXPECT_EQ(Presses(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(DoubleClickTest, ThePairHoldsAcrossTheClocksWrap) {
  // Unsigned subtraction gives 0x10 - 0xFFFFFF00 = 0x110, or 272 ms, well inside the limit
  // although the second stamp is the smaller number.
  ClickAt({10, 10}, 0xFFFFFF00u);
  ClickAt({10, 10}, 0x00000010u);
  EXPECT_EQ(Presses(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
}

}  // namespace
