/*
 * Checks FlipEvents against real named events. The fixture plays the presenter with handles of its
 * own to the same names, so what FlipEvents signals through its handles can be read back
 * independently. The tests without the fixture cover Open when one or both events are missing.
 */
#include <vsync/flip_events.h>

#include "private_run_directory.h"

#include <gtest/gtest.h>
#include <win32/error.h>
#include <win32/event.h>

namespace {

// The presenter's side: it creates both events, manual reset, not signalled.
class FlipEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vsync_test::UsePrivateRunDirectory();
    left_ = CreateEventA(nullptr, TRUE, FALSE, vsync::kLeftFlipEventName);
    right_ = CreateEventA(nullptr, TRUE, FALSE, vsync::kRightFlipEventName);
    ASSERT_NE(left_, nullptr);
    ASSERT_NE(right_, nullptr);
  }
  void TearDown() override {
    CloseHandle(left_);
    CloseHandle(right_);
  }

  // A zero timeout turns the wait into a query, and a wait does not reset a manual-reset event, so
  // asking twice gives the same answer.
  bool LeftSignalled() const { return WaitForSingleObject(left_, 0) == WAIT_OBJECT_0; }
  bool RightSignalled() const { return WaitForSingleObject(right_, 0) == WAIT_OBJECT_0; }

  HANDLE left_ = nullptr;
  HANDLE right_ = nullptr;
};

TEST_F(FlipEventsTest, AnnouncingAnEyeSetsItsEventAndResetsTheOther) {
  vsync::FlipEvents events = vsync::FlipEvents::Open();
  ASSERT_TRUE(events.Valid());

  events.Announce(vsync::Eye::kRight);
  EXPECT_TRUE(RightSignalled());
  EXPECT_FALSE(LeftSignalled());

  events.Announce(vsync::Eye::kLeft);
  EXPECT_FALSE(RightSignalled());
  EXPECT_TRUE(LeftSignalled());

  // Only now is a set left event put to the test: at the first announcement it had never been
  // signalled.
  events.Announce(vsync::Eye::kRight);
  EXPECT_TRUE(RightSignalled());
  EXPECT_FALSE(LeftSignalled());
}

TEST_F(FlipEventsTest, SignalBothAndResetBoth) {
  vsync::FlipEvents events = vsync::FlipEvents::Open();
  events.SignalBoth();
  EXPECT_TRUE(RightSignalled());
  EXPECT_TRUE(LeftSignalled());
  events.ResetBoth();
  EXPECT_FALSE(RightSignalled());
  EXPECT_FALSE(LeftSignalled());
}

TEST_F(FlipEventsTest, MovedFromEventsDoNothing) {
  vsync::FlipEvents events = vsync::FlipEvents::Open();
  vsync::FlipEvents taken = std::move(events);
  EXPECT_FALSE(events.Valid());  // NOLINT(bugprone-use-after-move): the moved-from state is what is tested
  // Both handles have gone to `taken`, so this returns at the Valid() check and the fixture's
  // events stay reset.
  events.SignalBoth();
  EXPECT_FALSE(RightSignalled());
  EXPECT_FALSE(LeftSignalled());
  EXPECT_TRUE(taken.Valid());
}

// Does without the fixture, whose SetUp would create the very events that must be absent.
TEST(FlipEventsOpen, FailsWithNotFoundWhenNoPresenterCreatedThem) {
  vsync_test::UsePrivateRunDirectory();
  std::string error;
  DWORD code = 0;
  vsync::FlipEvents events = vsync::FlipEvents::Open(&error, &code);
  EXPECT_FALSE(events.Valid());
  EXPECT_EQ(code, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_NE(error.find("LEFTFLIPEVENT"), std::string::npos) << error;
}

// The left event opens and the right one does not; Open must then give an empty object, not half a
// pair.
TEST(FlipEventsOpen, FailsWhenOnlyOneEventExists) {
  vsync_test::UsePrivateRunDirectory();
  HANDLE left = CreateEventA(nullptr, TRUE, FALSE, vsync::kLeftFlipEventName);
  std::string error;
  vsync::FlipEvents events = vsync::FlipEvents::Open(&error);
  EXPECT_FALSE(events.Valid());
  EXPECT_NE(error.find("RIGHTFLIPEVENT"), std::string::npos) << error;
  CloseHandle(left);
}

}  // namespace
