/*
 * Sends, posts and times messages to one visible popup and checks both what the message loop
 * retrieves and what the window procedure answers. Tests that need an answer install a handler in
 * the shared Recorder, which returns a value only for the messages under test. Posted messages and
 * timers show up only when the test runs its own loop, while sends call the procedure directly or,
 * across threads, while the owner waits. The handlers capture test locals by reference, so the
 * loop and any helper thread must finish before the test returns.
 */
#include "desktop_fixture.h"

#include <win32/keyboard_input.h>
#include <win32/ticks.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace desktop_test;

namespace {

class MessagesTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    hwnd_ = Create(WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
    // Draining dispatches whatever creating the window left queued, and that lands in the log. The
    // log is therefore cleared after it, not before.
    DrainQueue();
    Recorder::Get().Reset();
  }
  HWND hwnd_ = nullptr;
};

TEST_F(MessagesTest, SendMessageCallsTheProcedureAtOnceAndMayNest) {
  std::vector<UINT> order;
  Recorder::Get().SetHandler([&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) {
      order.push_back(m);
      // The outer send is still on the stack here. With w = 4 the inner one returns 40 and the
      // outer adds 1, giving 41; the pushes on either side of the call put WM_USER at both ends of
      // the order.
      const LRESULT inner = SendMessageA(h, WM_USER + 1, w, 0);
      order.push_back(m);
      return inner + 1;
    }
    if (m == WM_USER + 1) {
      order.push_back(m);
      return static_cast<LRESULT>(w) * 10;
    }
    return std::nullopt;
  });
  EXPECT_EQ(SendMessageA(hwnd_, WM_USER, 4, 0), 41);
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER}));
}

TEST_F(MessagesTest, PostedMessagesArriveInOrderAndPaintOnlyWhenTheQueueIsEmpty) {
  // The window is invalidated before anything is posted, yet WM_PAINT is expected last: it is
  // produced only once no posted message is left.
  InvalidateRect(hwnd_, nullptr, FALSE);
  for (UINT i = 0; i < 3; ++i) PostMessageA(hwnd_, WM_USER + i, i, 0);
  // This message has no window but shares the thread's queue, so it takes its place behind the
  // three window messages.
  PostThreadMessageA(GetWindowThreadProcessId(hwnd_, nullptr), WM_USER + 3, 0, 0);
  std::vector<UINT> seen;
  MSG msg;
  // The loop ends only because dispatching WM_PAINT validates the window. An update region left in
  // place would make PeekMessageA report WM_PAINT again and again.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    seen.push_back(msg.message);
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_PAINT}));
  EXPECT_FALSE(GetUpdateRect(hwnd_, nullptr, FALSE)) << "DefWindowProcA validated";
}

TEST_F(MessagesTest, PeekWithoutRemovingLeavesTheMessageAndFiltersSelect) {
  PostMessageA(hwnd_, WM_USER, 1, 0);
  PostMessageA(hwnd_, WM_USER + 5, 2, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  // The message range skips the older WM_USER, which stays queued. The window filter below then
  // finds it, and the last peek shows that both are gone.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 5, WM_USER + 5, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  ASSERT_TRUE(PeekMessageA(&msg, hwnd_, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessagesTest, QuitEndsTheLoopAfterWhatWasPostedBefore) {
  PostMessageA(hwnd_, WM_USER, 0, 0);
  PostQuitMessage(3);
  MSG msg;
  // The quit request is already pending here, but the earlier message still comes first. The
  // second call returns FALSE and carries the exit code 3 in wParam.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessagesTest, TimerMessagesComeAtTheirIntervalUntilKilled) {
  const DWORD start = GetTickCount();
  ASSERT_EQ(SetTimer(hwnd_, 7, 30, nullptr), 7u);
  MSG msg;
  int timers = 0;
  while (timers < 3 && GetMessageA(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_TIMER) {
      EXPECT_EQ(msg.hwnd, hwnd_);
      EXPECT_EQ(msg.wParam, 7u);
      ++timers;
    }
    DispatchMessageA(&msg);
  }
  // Unsigned subtraction stays correct when the tick count wraps. The bound is 89 ms, one below
  // three full intervals, to leave room for tick rounding.
  EXPECT_GE(GetTickCount() - start, 3u * 30u - 1u) << "three intervals must have passed";
  EXPECT_TRUE(KillTimer(hwnd_, 7));
  // 40 ms is longer than the 30 ms interval, so a timer that survived KillTimer would be due by
  // the peek.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_FALSE(KillTimer(hwnd_, 7));
}

// A timer procedure is a plain function pointer and can capture nothing, so the count lives at
// namespace scope and each test using it must zero it first.
std::atomic<int> timerProcCalls{0};
void CountingTimerProc(HWND, UINT message, UINT_PTR, DWORD) {
  if (message == WM_TIMER) ++timerProcCalls;
}

TEST_F(MessagesTest, ThreadTimersCallTheirProcedureThroughDispatch) {
  timerProcCalls = 0;
  // Without a window the requested id of 0 is not used. The returned id is the one KillTimer
  // needs.
  const UINT_PTR id = SetTimer(nullptr, 0, 10, CountingTimerProc);
  ASSERT_NE(id, 0u);
  // The count is tested before GetMessageA, so the loop stops after the second call instead of
  // blocking for a third tick.
  MSG msg;
  while (timerProcCalls < 2 && GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
  EXPECT_TRUE(KillTimer(nullptr, id));
  EXPECT_EQ(timerProcCalls, 2);
  // A forged WM_TIMER naming a procedure runs nothing.
  const MSG forged{nullptr, WM_TIMER, id, reinterpret_cast<LPARAM>(&CountingTimerProc), 0, {}};
  DispatchMessageA(&forged);
  EXPECT_EQ(timerProcCalls, 2);
}

TEST_F(MessagesTest, SendingFromAnotherThreadRunsOnTheOwnerAndWaitsForTheAnswer) {
  const DWORD owner = GetWindowThreadProcessId(hwnd_, nullptr);
  std::atomic<DWORD> ranOn{0};
  Recorder::Get().SetHandler([&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_USER) return std::nullopt;
    // Comparing this with the owner from GetWindowThreadProcessId relies on window thread ids
    // being the kernel's own thread ids.
    ranOn = static_cast<DWORD>(gettid());
    EXPECT_TRUE(InSendMessage());
    return static_cast<LRESULT>(w) + 100;
  });
  std::atomic<LRESULT> answer{0};
  std::atomic<bool> done{false};
  std::thread sender([&] {
    answer = SendMessageA(hwnd_, WM_USER, 5, 0);
    done = true;
    PostMessageA(hwnd_, WM_NULL, 0, 0);  // wakes the loop below
  });
  // GetMessageA runs sent messages internally without returning them, so the send alone would not
  // bring the loop back to test done. The WM_NULL posted after done is set does that.
  MSG msg;
  while (!done && GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
  sender.join();
  EXPECT_EQ(answer, 105);
  EXPECT_EQ(ranOn, owner);
  EXPECT_FALSE(InSendMessage());
}

TEST_F(MessagesTest, TwoThreadsSendingToEachOtherDoNotDeadlock) {
  // The other thread owns a window and, while handling our message, sends
  // one back to us; our wait must answer it.
  std::atomic<HWND> theirs{nullptr};
  std::atomic<bool> stop{false};
  std::thread other([&] {
    // Created on this thread so that this thread owns it; only the owner may destroy it, which is
    // why DestroyWindow is also called here.
    HWND w = CreateWindowA(kClassName, "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    theirs = w;
    MSG msg;
    while (!stop) {
      if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
      else
        WaitMessage();
    }
    DestroyWindow(w);
  });
  while (theirs == nullptr) std::this_thread::yield();
  Recorder::Get().SetHandler([&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // This branch runs on the other thread while the test thread is blocked in its own send. The
    // nested send is answered there with 20, and adding 1 gives the 21 expected below.
    if (m == WM_USER && h == theirs) return SendMessageA(hwnd_, WM_USER + 1, 0, 0) + 1;
    if (m == WM_USER + 1 && h == hwnd_) return 20;
    return std::nullopt;
  });
  EXPECT_EQ(SendMessageA(theirs, WM_USER, 0, 0), 21);
  // The flag must be set before the post: the other thread may be asleep in WaitMessage, and once
  // woken it has to find stop already true.
  stop = true;
  PostMessageA(theirs, WM_NULL, 0, 0);
  other.join();
  EXPECT_FALSE(IsWindow(theirs));
}

TEST_F(MessagesTest, AThreadThatEndsTakesItsWindowsAndReleasesSenders) {
  std::atomic<HWND> theirs{nullptr};
  std::thread other([&] {
    // The thread returns without destroying the window, so its exit has to do that. The later send
    // must then return 0 instead of waiting for an owner that is gone.
    theirs = CreateWindowA(kClassName, "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  });
  other.join();
  EXPECT_FALSE(IsWindow(theirs));
  EXPECT_EQ(SendMessageA(theirs, WM_USER, 0, 0), 0);
}

TEST_F(MessagesTest, TranslateMessageTurnsKeysIntoCharacters) {
  const std::pair<WPARAM, WPARAM> keys[] = {{'A', 'a'}, {'7', '7'}, {VK_SPACE, ' '}, {VK_RETURN, '\r'}};
  for (const auto& [vk, character] : keys) {
    MSG key{hwnd_, WM_KEYDOWN, vk, 0, 0, {}};
    EXPECT_TRUE(TranslateMessage(&key));
    MSG msg;
    // TranslateMessage does not change the key message; it posts a separate WM_CHAR, which the
    // filter picks out.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(msg.wParam, character);
  }
  // The modifiers come from the thread's key state, which a key message
  // changes when it is taken from the queue, not when it is made by hand.
  win32::ResetKeyboardState();
  // Injected keys go to the focus window, so without this the Shift press would not reach this
  // queue.
  SetFocus(hwnd_);
  win32::InjectKeyInput(VK_SHIFT, true);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  MSG key{hwnd_, WM_KEYDOWN, 'B', 0, 0, {}};
  TranslateMessage(&key);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('B'));
  // Focus and the held Shift outlive the window, so both are put back for the tests that follow.
  SetFocus(nullptr);
  win32::ResetKeyboardState();
}

TEST_F(MessagesTest, CloseDestroysThroughDefWindowProc) {
  HWND extra = Create(WS_POPUP, 0, 0, 5, 5);
  SendMessageA(extra, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(extra));
}

}  // namespace
