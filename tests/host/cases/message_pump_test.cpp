// The framework's loop inside FLTK's: nothing but FLTK's own wait runs here,
// yet timers fire, posted messages arrive and other threads' Synchronize
// calls run.
#include "host/message_pump.h"

#include <gtest/gtest.h>

#include <vcl/application.h>
#include <vcl/thread.h>
#include <vcl/timer.h>
#include <win32/window.h>

#include <FL/Fl.H>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Runs FLTK's loop until `done` holds; gives up after a generous while so a
// broken pump fails instead of hanging.
bool WaitInFltk(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    Fl::wait(0.05);
  }
  return true;
}

// A window of the main thread that counts the WM_USER messages it gets and
// calls `onMessage` for each.
class CountingWindow {
 public:
  CountingWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &CountingWindow::Procedure;
    windowClass.lpszClassName = "HostPumpTestWindow";
    WNDCLASSA existing{};
    if (!GetClassInfoA(nullptr, windowClass.lpszClassName, &existing)) RegisterClassA(&windowClass);
    handle = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             nullptr, nullptr);
    SetWindowLongPtrA(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~CountingWindow() { DestroyWindow(handle); }

  HWND handle = nullptr;
  int received = 0;
  std::function<void(WPARAM)> onMessage;

 private:
  static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CountingWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self && message == WM_USER) {
      ++self->received;
      if (self->onMessage) self->onMessage(wParam);
      return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
};

class MessagePumpTest : public ::testing::Test {
 protected:
  void TearDown() override { Application->ProcessMessages(); }
  host::MessagePump pump;
};

TEST_F(MessagePumpTest, FrameworkTimersFire) {
  TTimer timer(nullptr);
  int fired = 0;
  timer.SetInterval(15);
  timer.OnTimer = [&](TObject*) { ++fired; };
  EXPECT_TRUE(WaitInFltk([&] { return fired >= 3; }));
}

TEST_F(MessagePumpTest, PostedMessagesArrive) {
  CountingWindow window;
  PostMessageA(window.handle, WM_USER, 0, 0);
  PostMessageA(window.handle, WM_USER, 1, 0);
  EXPECT_TRUE(WaitInFltk([&] { return window.received == 2; }));
}

TEST_F(MessagePumpTest, SynchronizeCallsOfOtherThreadsRunOnTheMainThread) {
  std::thread::id ranOn;
  bool done = false;
  std::thread worker([&] {
    TThread::Synchronize(nullptr, [&] { ranOn = std::this_thread::get_id(); });
    done = true;
  });
  const bool finished = WaitInFltk([&] { return ranOn != std::thread::id{}; });
  worker.join();
  EXPECT_TRUE(finished);
  EXPECT_TRUE(done);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// A handler that runs FLTK's loop itself, as a modal dialog does, still sees
// the messages that come meanwhile.
TEST_F(MessagePumpTest, MessagesKeepComingInsideANestedLoop) {
  CountingWindow window;
  bool nestedSawSecond = false;
  window.onMessage = [&](WPARAM which) {
    if (which != 0) return;
    PostMessageA(window.handle, WM_USER, 1, 0);
    nestedSawSecond = WaitInFltk([&] { return window.received == 2; });
  };
  PostMessageA(window.handle, WM_USER, 0, 0);
  EXPECT_TRUE(WaitInFltk([&] { return window.received == 2; }));
  EXPECT_TRUE(nestedSawSecond);
}

}  // namespace
