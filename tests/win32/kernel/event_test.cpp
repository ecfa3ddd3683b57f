/*
 * Checks unnamed events inside one process: how manual and auto reset differ, what a pulse leaves
 * behind, and how bad or duplicated handles behave. A wait with a zero time-out serves as a probe
 * that returns at once, but on an auto-reset event a successful probe also takes the signal. The
 * tests with threads cannot see whether a waiter is already blocked, so they rely on a signal that
 * lasts until it is taken, or repeat a pulse until it lands. A small owner closes handles at the
 * end of scope, except where a test closes one itself.
 */
#include <win32/error.h>
#include <win32/event.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Closes the handle at the end of a test.
struct Handle {
  HANDLE h;
  explicit Handle(HANDLE handle) : h(handle) {}
  ~Handle() {
    // A failed create leaves null here, and there is then nothing to close.
    if (h) CloseHandle(h);
  }
  operator HANDLE() const { return h; }
};

TEST(Event, StartsInItsInitialState) {
  Handle on(CreateEventA(nullptr, TRUE, TRUE, nullptr));
  Handle off(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  ASSERT_NE(on.h, nullptr);
  EXPECT_EQ(WaitForSingleObject(on, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(off, 0), WAIT_TIMEOUT);
}

TEST(Event, ManualResetStaysSignalledUntilReset) {
  Handle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(SetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  ASSERT_TRUE(ResetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
}

TEST(Event, AutoResetIsTakenByOneWait) {
  Handle event(CreateEventA(nullptr, FALSE, TRUE, nullptr));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  // The second signal finds the event already set and changes nothing, so of the two waits below
  // only the first succeeds.
  SetEvent(event);
  SetEvent(event);  // signals do not add up
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
}

TEST(Event, WakesAThreadThatWaitsWithoutTimeOut) {
  Handle event(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  std::atomic<DWORD> result{WAIT_FAILED};
  std::thread waiter([&] { result = WaitForSingleObject(event, INFINITE); });
  // This may run before the waiter has begun to wait. The event then stays signalled until that
  // wait takes it, so the wake-up cannot be lost.
  SetEvent(event);
  waiter.join();
  EXPECT_EQ(result.load(), WAIT_OBJECT_0);
}

// Each SetEvent of an auto-reset event lets exactly one waiter through.
TEST(Event, AutoResetReleasesOneWaiterPerSignal) {
  Handle event(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  Handle done(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  constexpr int kWaiters = 4;
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < kWaiters; ++i)
    waiters.emplace_back([&] {
      // The order matters: index 0 is the event under test. A waiter let out by done gets
      // WAIT_OBJECT_0 + 1 and is not counted.
      const HANDLE both[] = {event, done};
      if (WaitForMultipleObjects(2, both, FALSE, INFINITE) == WAIT_OBJECT_0) ++released;
    });
  for (int signal = 1; signal <= kWaiters; ++signal) {
    SetEvent(event);
    // Until a waiter takes it, the event stays signalled.
    while (WaitForSingleObject(event, 0) == WAIT_OBJECT_0) {
      // The probe in the loop condition took the signal from the waiters, so it has to be given
      // back before the next try.
      SetEvent(event);
      std::this_thread::yield();
    }
    while (released.load() < signal) std::this_thread::yield();
  }
  SetEvent(done);
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released.load(), kWaiters);
}

TEST(Event, PulseWithoutWaitersLeavesNoTrace) {
  for (BOOL manual : {TRUE, FALSE}) {
    Handle event(CreateEventA(nullptr, manual, FALSE, nullptr));
    ASSERT_TRUE(PulseEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "manual " << manual;
  }
}

TEST(Event, PulseReleasesWaitersAndResets) {
  Handle event(CreateEventA(nullptr, TRUE, TRUE, nullptr));
  ASSERT_TRUE(PulseEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "a pulse leaves the event reset";

  // A waiter that is already waiting is released by a pulse of a manual
  // event, however long it took to notice.
  std::atomic<DWORD> result{WAIT_FAILED};
  std::atomic<bool> waiting{false};
  // While result holds WAIT_FAILED, the wait has not returned; the pulse loop below uses that as
  // its sign to go on.
  std::thread waiter([&] {
    waiting = true;
    result = WaitForSingleObject(event, INFINITE);
  });
  while (!waiting) std::this_thread::yield();
  // The waiter may not be inside the wait yet; pulse until it is released.
  while (result.load() == WAIT_FAILED) {
    PulseEvent(event);
    std::this_thread::yield();
  }
  waiter.join();
  EXPECT_EQ(result.load(), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
}

TEST(Event, BadHandlesFail) {
  SetLastError(0);
  EXPECT_FALSE(SetEvent(nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
  // A plain HANDLE, because the test closes it itself and Handle would close it again.
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(CloseHandle(event));
  EXPECT_FALSE(CloseHandle(event)) << "a handle closes once";
  EXPECT_FALSE(SetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
}

TEST(Event, DuplicateHandleSharesTheEvent) {
  Handle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  HANDLE copy = nullptr;
  // The value -1 is the pseudo handle for the current process, used here as both source and
  // target.
  ASSERT_TRUE(DuplicateHandle(reinterpret_cast<HANDLE>(-1), event, reinterpret_cast<HANDLE>(-1), &copy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  ASSERT_NE(copy, event.h);
  SetEvent(copy);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  ASSERT_TRUE(CloseHandle(copy));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0) << "the original stays open";
}

}  // namespace
