/*
 * Checks that the tick count never decreases, that the performance counter advances at its
 * reported frequency across a Sleep, and that LARGE_INTEGER's halves share storage with its 64-bit
 * value.
 */
#include <win32/ticks.h>

#include <gtest/gtest.h>

TEST(Ticks, TickCountNeverGoesBack) {
  ULONGLONG previous = GetTickCount64();
  for (int i = 0; i < 1000; ++i) {
    const ULONGLONG now = GetTickCount64();
    // Equal readings are fine, since many calls fit into one millisecond.
    ASSERT_GE(now, previous);
    previous = now;
  }
}

TEST(Ticks, PerformanceCounterRunsAtItsFrequency) {
  LARGE_INTEGER frequency{};
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  // One count is a nanosecond, so Sleep(5) must advance the counter by at least 5,000,000.
  EXPECT_EQ(frequency.QuadPart, 1'000'000'000);
  LARGE_INTEGER before{}, after{};
  ASSERT_TRUE(QueryPerformanceCounter(&before));
  Sleep(5);
  ASSERT_TRUE(QueryPerformanceCounter(&after));
  // Sleep waits at least as long as asked.
  EXPECT_GE(after.QuadPart - before.QuadPart, 5 * frequency.QuadPart / 1000);
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

TEST(Ticks, LargeIntegerPartsOverlayTheQuadPart) {
  LARGE_INTEGER value{};
  value.QuadPart = 0x0000000500000007LL;
  EXPECT_EQ(value.LowPart, 7u);
  EXPECT_EQ(value.HighPart, 5);
}
