/*
 * Waits on an event and the message queue together and checks which of them ended the wait. Input
 * is reported as WAIT_OBJECT_0 plus the number of objects, so the expected value depends on the
 * count passed. The queue belongs to the test thread, and tests that leave a message in it drain
 * it.
 */
#include "desktop_fixture.h"

#include <win32/event.h>
#include <win32/kernel.h>

#include <thread>

using namespace desktop_test;

namespace {

class MsgWaitTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    // Auto-reset and initially unsignalled, so a wait ends through it only after a SetEvent.
    event_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event_, nullptr);
    // The window exists only to yield this thread's id, which the posts need.
    me_ = GetWindowThreadProcessId(Create(WS_POPUP, 0, 0, 5, 5), nullptr);
  }
  void TearDown() override {
    CloseHandle(event_);
    DesktopTest::TearDown();
  }
  HANDLE event_ = nullptr;
  DWORD me_ = 0;  // this thread
};

TEST_F(MsgWaitTest, EndsAtOnceForInputAlreadyQueued) {
  PostThreadMessageA(me_, WM_USER, 0, 0);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event_, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event_, FALSE, 0, QS_TIMER), static_cast<DWORD>(WAIT_TIMEOUT))
      << "a posted message does not match QS_TIMER";
  DrainQueue();
}

TEST_F(MsgWaitTest, EndsWhenTheObjectIsSignalled) {
  std::thread signaller([&] { SetEvent(event_); });
  // The signaller may run before or after this wait begins; the event stays set until a wait
  // consumes it.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event_, FALSE, INFINITE, QS_TIMER), WAIT_OBJECT_0);
  signaller.join();
}

TEST_F(MsgWaitTest, EndsWhenAMessageArrivesFromAnotherThread) {
  std::thread poster([&] { PostThreadMessageA(me_, WM_USER, 0, 0); });
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event_, FALSE, INFINITE, QS_POSTMESSAGE), WAIT_OBJECT_0 + 1);
  poster.join();
  DrainQueue();
}

TEST_F(MsgWaitTest, TimesOutWithNothingToWakeIt) {
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event_, FALSE, 20, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST_F(MsgWaitTest, ADueTimerWakesAWaitWithoutObjects) {
  const UINT_PTR id = SetTimer(nullptr, 0, 10, nullptr);
  // With no objects, input is reported as WAIT_OBJECT_0 + 0.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_TIMER), WAIT_OBJECT_0);
  KillTimer(nullptr, id);
}

}  // namespace
