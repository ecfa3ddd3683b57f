#include <vsync/flip_event_source.h>

#include "private_run_directory.h"

#include <gtest/gtest.h>
#include <win32/event.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

class FlipEventSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vsync_test::UsePrivateRunDirectory();
    left_ = CreateEventA(nullptr, TRUE, FALSE, vsync::kLeftFlipEventName);
    right_ = CreateEventA(nullptr, TRUE, FALSE, vsync::kRightFlipEventName);
  }
  void TearDown() override {
    CloseHandle(left_);
    CloseHandle(right_);
  }

  // Waits that only guard against a hang: a moment comes every few
  // milliseconds.
  static constexpr DWORD kHangGuardMs = 10000;

  HANDLE left_ = nullptr;
  HANDLE right_ = nullptr;
};

// A waiter doing what the flip thread does (right, then left) sees each
// moment once: the source resets an eye's event before that eye's next
// moment, so the waiter can never run ahead of the announcements.
TEST_F(FlipEventSourceTest, AWaiterSeesRightThenLeftOncePerMoment) {
  std::string error;
  auto source = vsync::StartFlipEventSource(500, &error);
  ASSERT_NE(source, nullptr) << error;

  for (std::uint64_t cycle = 1; cycle <= 25; ++cycle) {
    ASSERT_EQ(WaitForSingleObject(right_, kHangGuardMs), WAIT_OBJECT_0);
    ASSERT_EQ(WaitForSingleObject(left_, kHangGuardMs), WAIT_OBJECT_0);
    // The count goes up just after the event is set, so the last moment
    // may not be counted yet.
    EXPECT_GE(source->Moments() + 1, 2 * cycle) << "cycle " << cycle;
  }
}

TEST_F(FlipEventSourceTest, StoppingLeavesBothEventsReset) {
  auto source = vsync::StartFlipEventSource(1000);
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(WaitForSingleObject(left_, kHangGuardMs), WAIT_OBJECT_0);
  source.reset();
  EXPECT_EQ(WaitForSingleObject(left_, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(right_, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(FlipEventSourceTest, ReportsItsRate) {
  auto source = vsync::StartFlipEventSource();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->Rate(), vsync::kDefaultEyeImagesPerSecond);
  EXPECT_EQ(vsync::kDefaultEyeImagesPerSecond, 120.0);
}

class InvalidRate : public FlipEventSourceTest, public ::testing::WithParamInterface<double> {};

TEST_P(InvalidRate, IsRefused) {
  EXPECT_FALSE(vsync::IsValidRate(GetParam()));
  EXPECT_THROW(vsync::FlipEventSource(vsync::FlipEvents::Open(), GetParam()), std::invalid_argument);
  std::string error;
  EXPECT_EQ(vsync::StartFlipEventSource(GetParam(), &error), nullptr);
  EXPECT_NE(error.find("rate"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Rates, InvalidRate,
                         ::testing::Values(0.0, -120.0, 10000.5, std::numeric_limits<double>::quiet_NaN(),
                                           std::numeric_limits<double>::infinity()));

TEST(FlipEventSourceStart, FailsWithoutTheEvents) {
  vsync_test::UsePrivateRunDirectory();
  std::string error;
  EXPECT_EQ(vsync::StartFlipEventSource(120, &error), nullptr);
  EXPECT_NE(error.find("LEFTFLIPEVENT"), std::string::npos) << error;
  EXPECT_THROW(vsync::FlipEventSource(vsync::FlipEvents{}, 120), std::invalid_argument);
}

}  // namespace
