/*
 * Exercises the Win32 thread calls on Linux: creation, exit codes, waiting on thread handles, ids,
 * and thread and process priorities. Tests that need a live thread hold it on an event until the
 * "still running" checks are done, then set the event and wait on the thread handle for its end.
 * Tests that change a thread's priority do so in a short-lived std::thread, so the change ends
 * with that thread. The priority class belongs to the whole process, so its test sets it back to
 * normal before it finishes.
 */
#include <win32/error.h>
#include <win32/event.h>
#include <win32/process.h>
#include <win32/thread.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

// The exit code 42 differs from both 0, which the test stores beforehand, and STILL_ACTIVE (259),
// so reading it back proves that it came from this return.
DWORD WaitThenReturn(LPVOID parameter) {
  WaitForSingleObject(static_cast<HANDLE>(parameter), INFINITE);
  return 42;
}

TEST(Thread, CreateThreadHandleIsSignalledWhenTheFunctionReturns) {
  // Manual-reset and unset at first, so the new thread stays blocked until SetEvent below, however
  // the two threads are scheduled.
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WaitThenReturn, go, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());

  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  // The thread cannot have returned yet because `go` is still unset, so this check and the
  // zero-time wait after it do not race with the thread's end.
  EXPECT_EQ(code, DWORD{STILL_ACTIVE});
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  // A wait does not use up a thread's signal as it would an auto-reset event's, so a second wait
  // succeeds as well.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "an ended thread stays signalled";
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  CloseHandle(thread);
  // Closed only after the thread has ended, since the thread waits on this handle.
  CloseHandle(go);
}

TEST(Thread, CreateSuspendedIsNotOffered) {
  // Clearing the last error first means that the code read afterwards was set by the call under
  // test and is not left over from an earlier one.
  SetLastError(0);
  EXPECT_EQ(CreateThread(nullptr, 0, WaitThenReturn, nullptr, CREATE_SUSPENDED, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_SUPPORTED});
}

TEST(Thread, IdIsTheLinuxThreadId) { EXPECT_EQ(GetCurrentThreadId(), static_cast<DWORD>(gettid())); }

// A thread of the framework (a std::thread) gets a real handle to itself by
// duplicating the pseudo handle; that handle is signalled when it ends.
TEST(Thread, DuplicatedPseudoHandleFollowsTheThread) {
  // `handle` and `id` are written by the worker before it sets `ready` and read here only after
  // the wait on `ready`. That order is what makes sharing them without a lock correct.
  HANDLE handle = nullptr;
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread worker([&] {
    // The pseudo handle stands for whichever thread uses it, so the duplication has to run inside
    // the worker. Done on the main thread, it would give a handle to the main thread.
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &handle, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    id = GetCurrentThreadId();
    SetEvent(ready);
    WaitForSingleObject(release, INFINITE);
  });
  WaitForSingleObject(ready, INFINITE);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_TIMEOUT);
  // The worker is still held on `release`, so its id names a live thread at this point.
  HANDLE opened = OpenThread(SYNCHRONIZE, FALSE, id);
  ASSERT_NE(opened, nullptr);
  SetEvent(release);
  EXPECT_EQ(WaitForSingleObject(handle, INFINITE), WAIT_OBJECT_0);
  // Both handles refer to one thread, so its end has to signal the duplicated one and the one
  // opened by id alike.
  EXPECT_EQ(WaitForSingleObject(opened, INFINITE), WAIT_OBJECT_0);
  worker.join();
  CloseHandle(opened);
  CloseHandle(handle);
  CloseHandle(ready);
  CloseHandle(release);
}

TEST(Thread, OpenThreadOfAnUnknownIdFails) {
  SetLastError(0);
  // Thread ids are Linux thread ids here, and Linux keeps those at or below 4194304, so no running
  // thread can have this one.
  EXPECT_EQ(OpenThread(SYNCHRONIZE, FALSE, 0x7FFFFFF0u), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
}

TEST(Thread, WaitingForTheCurrentThreadTimesOut) {
  // The thread that waits is the thread waited for, so it cannot end during the wait and only the
  // 5 ms time-out can finish the call.
  EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 5), WAIT_TIMEOUT);
}

class ThreadPriorityTest : public ::testing::TestWithParam<int> {};

// Every priority reads back as requested, whatever Linux allowed. The test
// runs in a thread of its own so that the main thread keeps its priority.
TEST_P(ThreadPriorityTest, ReadsBackAsRequested) {
  std::thread([] {
    // A new thread has to start at normal. Without this check, the THREAD_PRIORITY_NORMAL case
    // could pass even if setting had no effect.
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
    ASSERT_TRUE(SetThreadPriority(GetCurrentThread(), GetParam()));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), GetParam());
    // This handle is opened by id and is not the pseudo handle used for setting, so the value must
    // be kept per thread and not per handle.
    HANDLE self = OpenThread(THREAD_QUERY_INFORMATION, FALSE, GetCurrentThreadId());
    EXPECT_EQ(GetThreadPriority(self), GetParam()) << "every handle of the thread sees it";
    CloseHandle(self);
  }).join();
}

// Runs the test once for each of these seven priorities.
INSTANTIATE_TEST_SUITE_P(Priorities, ThreadPriorityTest,
                         ::testing::Values(THREAD_PRIORITY_IDLE, THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_BELOW_NORMAL,
                                           THREAD_PRIORITY_NORMAL, THREAD_PRIORITY_ABOVE_NORMAL,
                                           THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_TIME_CRITICAL));

TEST(ThreadPriority, UnknownValuesAndHandlesAreRefused) {
  SetLastError(0);
  // 3 lies in the gap between THREAD_PRIORITY_HIGHEST (2) and THREAD_PRIORITY_TIME_CRITICAL (15),
  // so a plain range check would not be enough to refuse it.
  EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), 3));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  EXPECT_FALSE(SetThreadPriority(reinterpret_cast<HANDLE>(0x4444), THREAD_PRIORITY_NORMAL));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
  EXPECT_EQ(GetThreadPriority(nullptr), THREAD_PRIORITY_ERROR_RETURN);
}

// Lowering a priority needs no privileges, so its effect can be seen.
TEST(ThreadPriority, LoweringRaisesTheThreadsNiceValue) {
  std::thread([] {
    // On Linux the nice value belongs to the single thread, so getpriority takes the thread id.
    // The comparisons with 0 below only mean something from a start at 0. GTEST_SKIP returns from
    // the lambda, and the join still follows.
    if (getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())) != 0) GTEST_SKIP() << "not started at nice 0";
    ASSERT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST));
    const int lowest = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    ASSERT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE));
    const int idle = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    // A higher nice value means a lower priority, so the order expected is 0 < lowest < idle.
    EXPECT_GT(lowest, 0);
    EXPECT_GT(idle, lowest);
  }).join();
}

TEST(PriorityClass, ReadsBackAndReturnsToNormal) {
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), DWORD{NORMAL_PRIORITY_CLASS});
  // NORMAL_PRIORITY_CLASS is left out because the process starts there. Each class in the list
  // differs from the one before it, so a set call that did nothing would show.
  for (DWORD c : {HIGH_PRIORITY_CLASS, IDLE_PRIORITY_CLASS, REALTIME_PRIORITY_CLASS, BELOW_NORMAL_PRIORITY_CLASS,
                  ABOVE_NORMAL_PRIORITY_CLASS}) {
    ASSERT_TRUE(SetPriorityClass(GetCurrentProcess(), c));
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), c);
  }
  ASSERT_TRUE(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS));
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), DWORD{NORMAL_PRIORITY_CLASS});
}

TEST(PriorityClass, UnknownClassesAndHandlesAreRefused) {
  SetLastError(0);
  EXPECT_FALSE(SetPriorityClass(GetCurrentProcess(), 0x1234));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  EXPECT_FALSE(SetPriorityClass(nullptr, NORMAL_PRIORITY_CLASS));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
  // The refused calls must also leave the class of the process as it was.
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), DWORD{NORMAL_PRIORITY_CLASS});
}

}  // namespace
