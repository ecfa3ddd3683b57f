/*
 * Checks that text sent to OutputDebugStringA collects in call order in one buffer, which
 * DebugOutputText reads and ClearDebugOutput empties. The buffer is shared by the whole process,
 * so the fixture clears it before and after each test.
 */
#include <win32/debug.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class DebugOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { win32::ClearDebugOutput(); }
  void TearDown() override { win32::ClearDebugOutput(); }
};

TEST_F(DebugOutputTest, KeepsTextInOrderUntilCleared) {
  OutputDebugStringA("Test app: first\r\n");
  OutputDebugStringA("Test app: second\r\n");
  EXPECT_EQ(win32::DebugOutputText(), "Test app: first\r\nTest app: second\r\n");
  win32::ClearDebugOutput();
  EXPECT_EQ(win32::DebugOutputText(), "");
}

TEST_F(DebugOutputTest, IgnoresNullText) {
  OutputDebugStringA(nullptr);
  EXPECT_EQ(win32::DebugOutputText(), "");
}

// Lines written by several threads at once each arrive whole.
TEST_F(DebugOutputTest, LinesFromManyThreadsStayWhole) {
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      const std::string line = "thread " + std::to_string(t) + " says hello\n";
      for (int i = 0; i < kLines; ++i) OutputDebugStringA(line.c_str());
    });
  for (auto& thread : threads) thread.join();

  const std::string text = win32::DebugOutputText();
  std::size_t lines = 0;
  for (std::size_t start = 0; start < text.size();) {
    // Each line must begin with the 7 characters "thread " and end with the 10 of "says hello", so
    // text mixed in from another thread breaks a check. The assertion stops the test before a
    // missing line end could be used as a position.
    const std::size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_TRUE(text.compare(start, 7, "thread ") == 0) << text.substr(start, end - start);
    EXPECT_TRUE(text.compare(end - 10, 10, "says hello") == 0);
    ++lines;
    start = end + 1;
  }
  // Eight threads with 200 lines each must give 1600 lines, so none was lost.
  EXPECT_EQ(lines, std::size_t{kThreads * kLines});
}

}  // namespace
