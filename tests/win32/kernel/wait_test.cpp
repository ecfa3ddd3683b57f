/*
 * Checks waiting on one or several events: time-outs, which object a wait reports, and which
 * signals it takes. Auto-reset events are used where a test has to see whether a signal was
 * consumed, because a successful wait clears them; manual-reset ones stay set. Follow-up waits
 * with a time-out of 0 then probe the state without blocking. Where a signal must arrive during a
 * wait, a second thread sleeps briefly and sets the event, and it is joined before the events are
 * closed.
 */
#include <win32/error.h>
#include <win32/event.h>
#include <win32/process.h>
#include <win32/ticks.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Owns `count` unnamed, unset events and closes them at the end of the scope. The handles lie side
// by side in the vector, so its data() can be passed straight to WaitForMultipleObjects.
struct Events {
  std::vector<HANDLE> handles;
  Events(int count, BOOL manual) {
    for (int i = 0; i < count; ++i) handles.push_back(CreateEventA(nullptr, manual, FALSE, nullptr));
  }
  ~Events() {
    for (HANDLE h : handles) CloseHandle(h);
  }
  HANDLE operator[](int i) const { return handles[i]; }
};

// Whole milliseconds since `start`, taking one counter tick as a nanosecond. The division rounds
// down: 19,999,999 ticks give 19, so a 20 ms wait that ends even one tick early fails the
// comparison in the test below.
ULONGLONG ElapsedSince(const LARGE_INTEGER& start) {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return static_cast<ULONGLONG>(now.QuadPart - start.QuadPart) / 1'000'000u;
}

// A time-out never comes early: the whole interval has passed.
TEST(Wait, TimesOutOnlyAfterTheWholeInterval) {
  Events events(1, TRUE);
  for (DWORD timeout : {1u, 20u, 60u}) {
    LARGE_INTEGER start{};
    QueryPerformanceCounter(&start);
    EXPECT_EQ(WaitForSingleObject(events[0], timeout), WAIT_TIMEOUT);
    EXPECT_GE(ElapsedSince(start), timeout);
  }
}

TEST(Wait, ReturnsWhenSignalledBeforeTheTimeOut) {
  Events events(1, FALSE);
  std::thread setter([&] {
    Sleep(20);
    SetEvent(events[0]);
  });
  // The minute is only an upper bound: a lost signal makes the test fail instead of hanging it.
  EXPECT_EQ(WaitForSingleObject(events[0], 60'000), WAIT_OBJECT_0);
  setter.join();
}

TEST(Wait, AnyReturnsTheLowestSignalledIndexAndTakesOnlyIt) {
  Events events(3, FALSE);
  // Set in the order 2, then 1, so that reporting index 1 shows that the position in the list
  // decides and not which event was set first.
  SetEvent(events[2]);
  SetEvent(events[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, events.handles.data(), FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForSingleObject(events[2], 0), WAIT_OBJECT_0) << "the other signal was not taken";
  // Event 1 was taken by the wait-any and event 2 by the single wait, so nothing is left to find.
  EXPECT_EQ(WaitForMultipleObjects(3, events.handles.data(), FALSE, 0), WAIT_TIMEOUT);
}

TEST(Wait, AllWaitsForEveryObjectAndTakesNothingUntilThen) {
  Events events(2, FALSE);
  SetEvent(events[0]);
  EXPECT_EQ(WaitForMultipleObjects(2, events.handles.data(), TRUE, 10), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_OBJECT_0) << "a partial wait-all took a signal";

  // Event 0 has to be set again because the check just above consumed its signal.
  SetEvent(events[0]);
  SetEvent(events[1]);
  EXPECT_EQ(WaitForMultipleObjects(2, events.handles.data(), TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(2, events.handles.data(), FALSE, 0), WAIT_TIMEOUT) << "both signals taken";
}

TEST(Wait, AllCompletesWhenTheLastObjectIsSignalledLater) {
  Events events(2, TRUE);
  // The second object is ready first and the first one last, so the wait cannot succeed by looking
  // at only one end of the list.
  SetEvent(events[1]);
  std::thread setter([&] {
    Sleep(10);
    SetEvent(events[0]);
  });
  EXPECT_EQ(WaitForMultipleObjects(2, events.handles.data(), TRUE, INFINITE), WAIT_OBJECT_0);
  setter.join();
}

TEST(Wait, RejectsBadLists) {
  Events events(1, TRUE);
  // The same handle twice is refused for wait-all but accepted for wait-any, where the unset event
  // simply times out.
  const HANDLE twice[] = {events[0], events[0]};
  SetLastError(0);
  EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_TIMEOUT) << "wait-any may name an object twice";
  EXPECT_EQ(WaitForMultipleObjects(0, twice, FALSE, 0), WAIT_FAILED);
  // One entry over the limit, 64 + 1 = 65. Each entry is a valid handle, so only the count can be
  // the reason for the failure.
  std::vector<HANDLE> tooMany(MAXIMUM_WAIT_OBJECTS + 1, events[0]);
  EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(tooMany.size()), tooMany.data(), FALSE, 0), WAIT_FAILED);
  // A valid handle in front does not save the list; one bad entry makes the whole call fail.
  const HANDLE withBad[] = {events[0], reinterpret_cast<HANDLE>(0x12340)};
  EXPECT_EQ(WaitForMultipleObjects(2, withBad, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
}

TEST(Wait, NeedsTheSynchronizeRight) {
  // The process id in the name keeps test runs at the same time from sharing one event.
  const std::string unique = "duopanel-wait-test-rights-" + std::to_string(GetCurrentProcessId());
  const char* name = unique.c_str();
  // Starts signalled, so a wait refused below fails because of the missing right and not because
  // there was nothing to wait for.
  HANDLE event = CreateEventA(nullptr, TRUE, TRUE, name);
  ASSERT_NE(event, nullptr);
  HANDLE modifyOnly = OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
  HANDLE syncOnly = OpenEventA(SYNCHRONIZE, FALSE, name);
  ASSERT_NE(modifyOnly, nullptr);
  ASSERT_NE(syncOnly, nullptr);
  SetLastError(0);
  EXPECT_EQ(WaitForSingleObject(modifyOnly, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  EXPECT_FALSE(SetEvent(syncOnly));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  EXPECT_TRUE(ResetEvent(modifyOnly));
  // The reset went through the other handle, so the time-out shows that both handles reach the
  // same event and that ResetEvent really cleared it.
  EXPECT_EQ(WaitForSingleObject(syncOnly, 0), WAIT_TIMEOUT);
  CloseHandle(syncOnly);
  CloseHandle(modifyOnly);
  CloseHandle(event);
}

}  // namespace
