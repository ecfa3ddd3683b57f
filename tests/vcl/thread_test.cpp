/*
 * Drives TThread through small subclasses, covering start, termination, waiting, priority,
 * self-deletion, synchronised calls and exceptions. Each subclass calls AfterConstruction in its
 * own constructor, and CountingThread then loops until Terminate is called. The test's own thread
 * acts as the main thread: calls queued for it run while it is in WaitFor or CheckSynchronize, so
 * it has to keep serving them.
 */
#include "vcl/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "vcl/exceptions.h"
#include "win32/thread.h"

namespace {

// Counts its loop turns until terminated; returns the count.
class CountingThread : public TThread {
 public:
  explicit CountingThread(bool createSuspended, std::atomic<bool>* destroyed = nullptr)
      : TThread(createSuspended), destroyed_(destroyed) {
    // Called from the most derived constructor, when the members and the Execute override are in
    // place for a thread that may start at once.
    AfterConstruction();
  }
  ~CountingThread() override {
    // Tells the test about the deletion through a flag outside the object, which can still be read
    // once the object is gone.
    if (destroyed_) *destroyed_ = true;
  }

  std::atomic<int> turns{0};
  std::atomic<bool> ran{false};

 protected:
  void Execute() override {
    ran = true;
    while (!Terminated()) {
      ++turns;
      std::this_thread::yield();
    }
    // The number of turns becomes the result that WaitFor hands back.
    SetReturnValue(turns);
  }

 private:
  std::atomic<bool>* destroyed_;
};

TEST(Thread, TerminateAndWaitForGiveTheReturnValue) {
  CountingThread thread(false);
  EXPECT_FALSE(thread.Suspended());
  EXPECT_NE(thread.ThreadID(), 0u);
  while (thread.turns < 3) std::this_thread::yield();
  // The loop above has already seen three turns and the count never falls, so a result of at least
  // 3 is certain.
  thread.Terminate();
  const int result = thread.WaitFor();
  EXPECT_TRUE(thread.Finished());
  EXPECT_GE(result, 3);
  EXPECT_EQ(result, thread.ReturnValue());
}

TEST(Thread, SuspendedThreadRunsOnlyAfterStart) {
  CountingThread thread(true);
  EXPECT_TRUE(thread.Suspended());
  EXPECT_EQ(thread.ThreadID(), 0u);
  // Gives a thread that started too early the time to set ran.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(thread.ran);
  thread.Resume();
  // Resume has already started the thread, and a second start must raise.
  EXPECT_THROW(thread.Start(), EThread);
  while (!thread.ran) std::this_thread::yield();
  thread.Terminate();
  thread.WaitFor();
}

TEST(Thread, SuspendedThreadNeverStartedIsDestroyedQuietly) {
  auto* thread = new CountingThread(true);
  delete thread;
  SUCCEED();
}

TEST(Thread, DestructorTerminatesARunningThread) {
  auto* thread = new CountingThread(false);
  while (!thread->ran) std::this_thread::yield();
  delete thread;  // must not hang
  SUCCEED();
}

class PriorityReadBack : public ::testing::TestWithParam<TThreadPriority> {};

TEST_P(PriorityReadBack, PriorityIsReadBack) {
  CountingThread thread(false);
  thread.SetPriority(GetParam());
  EXPECT_EQ(thread.Priority(), GetParam());
  thread.SetPriority(tpNormal);
  EXPECT_EQ(thread.Priority(), tpNormal);
  thread.Terminate();
  thread.WaitFor();
}

INSTANTIATE_TEST_SUITE_P(All, PriorityReadBack,
                         ::testing::Values(tpIdle, tpLowest, tpLower, tpNormal, tpHigher,
                                           tpHighest, tpTimeCritical));

TEST(Thread, FreeOnTerminateDeletesTheThreadAfterOnTerminate) {
  std::atomic<bool> destroyed{false};
  // Created suspended so that FreeOnTerminate and OnTerminate are set before the thread can
  // finish.
  auto* thread = new CountingThread(true, &destroyed);
  thread->SetFreeOnTerminate(true);
  bool terminatedOnMain = false;
  thread->OnTerminate = [&](TObject*) { terminatedOnMain = TThread::IsMainThread(); };
  thread->Start();
  thread->Terminate();
  // A thread that frees itself cannot be waited for. The pointer is still valid here because
  // OnTerminate comes before the deletion and needs this thread, which has not served it yet.
  EXPECT_THROW(thread->WaitFor(), EThread);
  // OnTerminate is synchronized with this (the main) thread: serve it.
  while (!destroyed) {
    TThread::CheckSynchronize();
    std::this_thread::yield();
  }
  EXPECT_TRUE(terminatedOnMain);
}

class SynchronizingThread : public TThread {
 public:
  SynchronizingThread() : TThread(false) { AfterConstruction(); }
  bool ranOnMain = false;

 protected:
  void Execute() override {
    // Synchronize holds the worker until the main thread has run the call. If WaitFor did not
    // serve such calls, both threads would wait for each other without end.
    Synchronize([this] { ranOnMain = TThread::IsMainThread(); });
  }
};

TEST(Thread, SynchronizeRunsOnTheMainThreadWhileItWaits) {
  SynchronizingThread thread;
  thread.WaitFor();  // serves the queued call
  EXPECT_TRUE(thread.ranOnMain);
}

class ThrowingThread : public TThread {
 public:
  ThrowingThread() : TThread(false) { AfterConstruction(); }

 protected:
  void Execute() override { throw Exception("boom"); }
};

TEST(Thread, ExceptionInExecuteEndsOnlyTheThread) {
  ThrowingThread thread;
  // The exception stays inside the thread and shows up as the result -1 instead of ending the
  // process.
  EXPECT_EQ(thread.WaitFor(), -1);
}

}  // namespace

namespace {

TEST(Thread, PriorityReachesThePlatformThread) {
  CountingThread thread(false);
  thread.SetPriority(tpLower);
  ASSERT_NE(thread.Handle(), nullptr);
  // Asks the platform directly, because Priority alone could just echo a stored value.
  EXPECT_EQ(GetThreadPriority(thread.Handle()), THREAD_PRIORITY_BELOW_NORMAL);
  thread.SetPriority(tpTimeCritical);
  EXPECT_EQ(GetThreadPriority(thread.Handle()), THREAD_PRIORITY_TIME_CRITICAL);
  thread.Terminate();
  thread.WaitFor();
}

}  // namespace
