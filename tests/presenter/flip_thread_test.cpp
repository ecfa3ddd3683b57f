// TFlipThread on its own: the cycles it runs, their numbers, and the
// priorities that activation requests.
#include "presenter_fixture.h"

#include <presenter/flip_thread.h>

#include <gtest/gtest.h>
#include <win32/process.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Records the cycle numbers the thread passes; each cycle takes a moment,
// as a real one waits for its events.
class CycleRecorder {
 public:
  void operator()(int counter) {
    {
      std::lock_guard lock(mutex_);
      counters_.push_back(counter);
    }
    changed_.notify_all();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Waits (up to a generous bound) until at least `n` cycles ran.
  bool WaitFor(std::size_t n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return counters_.size() >= n; });
  }
  std::vector<int> Counters() {
    std::lock_guard lock(mutex_);
    return counters_;
  }
  void Forget() {
    std::lock_guard lock(mutex_);
    counters_.clear();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> counters_;
};

// Every kernel object lives in this process's own run directory.
class FlipThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { presenter_test::IsolateProcess(); }
};

TEST_F(FlipThreadTest, StartsInactiveAtNormalPriorities) {
  TFlipThread thread(false);
  EXPECT_FALSE(thread.Active());
  EXPECT_FALSE(thread.Suspended());
  EXPECT_FALSE(thread.FreeOnTerminate());
  EXPECT_EQ(thread.Priority(), tpNormal);
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
}

TEST_F(FlipThreadTest, ActivationRaisesAndDeactivationRestoresThePriorities) {
  TFlipThread thread(false);
  thread.SetActive(true);
  EXPECT_EQ(thread.Priority(), tpTimeCritical);
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
  thread.SetActive(false);
  EXPECT_EQ(thread.Priority(), tpNormal);
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
}

TEST_F(FlipThreadTest, ActiveCyclesPassIncreasingNumbersFromZero) {
  CycleRecorder recorder;
  TFlipThread thread(false);
  thread.SetOnFlip([&](int counter) { recorder(counter); });
  thread.SetActive(true);
  ASSERT_TRUE(recorder.WaitFor(5));
  thread.SetActive(false);
  thread.SetOnFlip(nullptr);
  const std::vector<int> counters = recorder.Counters();
  for (std::size_t i = 0; i < counters.size(); ++i) EXPECT_EQ(counters[i], static_cast<int>(i));
}

TEST_F(FlipThreadTest, ReactivationStartsTheNumbersAgain) {
  CycleRecorder recorder;
  TFlipThread thread(false);
  thread.SetOnFlip([&](int counter) { recorder(counter); });
  thread.SetActive(true);
  ASSERT_TRUE(recorder.WaitFor(3));
  thread.SetActive(false);
  // A cycle in progress may still finish; none starts after the callback is
  // replaced.
  thread.SetOnFlip(nullptr);
  recorder.Forget();
  thread.SetOnFlip([&](int counter) { recorder(counter); });
  thread.SetActive(true);
  ASSERT_TRUE(recorder.WaitFor(1));
  EXPECT_EQ(recorder.Counters().front(), 0);
  thread.SetActive(false);
  thread.SetOnFlip(nullptr);
}

TEST_F(FlipThreadTest, RunsNoCycleWhileInactiveOrWithoutCallback) {
  CycleRecorder recorder;
  TFlipThread thread(false);
  thread.SetActive(true);  // no callback yet
  thread.SetActive(false);
  thread.SetOnFlip([&](int counter) { recorder(counter); });
  // An idle wait is 100 ms; give the thread a few of them.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_TRUE(recorder.Counters().empty());
  thread.SetOnFlip(nullptr);
}

TEST_F(FlipThreadTest, AfterTheCallbackIsClearedItNeverRunsAgain) {
  std::atomic<int> calls{0};
  std::atomic<bool> cleared{false};
  std::atomic<bool> ranAfterClear{false};
  TFlipThread thread(false);
  thread.SetOnFlip([&](int) {
    if (cleared) ranAfterClear = true;
    ++calls;
  });
  thread.SetActive(true);
  while (calls < 3) std::this_thread::yield();
  thread.SetOnFlip(nullptr);
  cleared = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(ranAfterClear);
}

TEST_F(FlipThreadTest, DestroyingAnActiveThreadEndsIt) {
  std::atomic<int> calls{0};
  auto thread = std::make_unique<TFlipThread>(false);
  thread->SetOnFlip([&](int) {
    ++calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  thread->SetActive(true);
  while (calls < 2) std::this_thread::yield();
  thread.reset();  // deactivates, asks it to end and waits
  const int after = calls;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(calls, after);
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
}

}  // namespace
