/*
 * Tests the message loop of the global Application together with what depends on it: timers,
 * posted messages, exceptions from handlers, calls synchronized from a thread, and activation
 * events. Nothing is delivered unless a test drives the loop, either one message at a time until a
 * condition holds or by emptying the queue. Application outlives the tests, so handlers set on it
 * must be taken off again before the locals they capture are gone.
 */
#include "vcl/application.h"

#include <gtest/gtest.h>

#include <vector>

#include "vcl/thread.h"
#include "vcl/timer.h"
#include "win32/message_box.h"
#include "win32/ticks.h"
#include "win32/window.h"

namespace {

// Drives the loop one message at a time until `done` holds.
template <class Done>
void DriveUntil(Done done) {
  while (!done()) Application->HandleMessage();
}

TEST(Timer, FiresAtItsIntervalWhenTheLoopIsDriven) {
  TTimer timer(nullptr);
  timer.SetInterval(20);
  std::vector<ULONGLONG> fired;
  timer.OnTimer = [&](TObject* sender) {
    EXPECT_EQ(sender, &timer);
    fired.push_back(GetTickCount64());
  };
  const ULONGLONG start = GetTickCount64();
  DriveUntil([&] { return fired.size() >= 3; });
  // Never early: each firing comes at least one interval after the last.
  EXPECT_GE(fired[0] - start, 19u);
  // The bound is one millisecond under the interval of 20, which leaves room for the grain of the
  // tick count.
  EXPECT_GE(fired[1] - fired[0], 19u);
  EXPECT_GE(fired[2] - fired[1], 19u);
}

TEST(Timer, DisabledOrDesignedTimerDoesNotFire) {
  TComponent owner(nullptr);
  owner.SetDesigning(true);
  // The timer itself is never told that it is being designed; that comes through its owner, which
  // also frees it.
  auto* designed = new TTimer(&owner);
  designed->SetInterval(10);
  TTimer disabled(nullptr);
  disabled.SetInterval(10);
  disabled.SetEnabled(false);
  TTimer witness(nullptr);
  witness.SetInterval(30);
  int designedFires = 0, disabledFires = 0, witnessFires = 0;
  designed->OnTimer = [&](TObject*) { ++designedFires; };
  disabled.OnTimer = [&](TObject*) { ++disabledFires; };
  witness.OnTimer = [&](TObject*) { ++witnessFires; };
  // Two firings of the witness take about 60 ms, time for several firings of a 10 ms timer. The
  // witness also keeps the loop supplied with messages, so the wait can end.
  DriveUntil([&] { return witnessFires >= 2; });
  EXPECT_EQ(designedFires, 0);
  EXPECT_EQ(disabledFires, 0);
}

TEST(Timer, DestroyedTimerLeavesNothingBehind) {
  auto* timer = new TTimer(nullptr);
  timer->SetInterval(10);
  int fires = 0;
  timer->OnTimer = [&](TObject*) { ++fires; };
  // Deleted before the loop is driven at all. The witness then runs past the 10 ms at which the
  // deleted timer would have fired.
  delete timer;
  TTimer witness(nullptr);
  witness.SetInterval(30);
  int witnessFires = 0;
  witness.OnTimer = [&](TObject*) { ++witnessFires; };
  DriveUntil([&] { return witnessFires >= 1; });
  EXPECT_EQ(fires, 0);
}

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Global because a window procedure is a plain function and cannot capture a test's variables.
std::vector<WPARAM> gReceived;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) {
    gReceived.push_back(wParam);
    // 99 is recorded before the throw, so the list shows that the failing message was delivered
    // and in which place.
    if (wParam == 99) throw Exception("handler failed");
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class ApplicationLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &RecordingProc;
    windowClass.lpszClassName = "ApplicationLoopTest";
    WNDCLASSA existing{};
    // The window class stays registered from one test to the next, and a second registration under
    // the same name would fail.
    if (!GetClassInfoA(nullptr, windowClass.lpszClassName, &existing)) RegisterClassA(&windowClass);
    window = CreateWindowExA(0, "ApplicationLoopTest", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    gReceived.clear();
    win32::ClearRecordedMessageBoxes();
  }
  void TearDown() override {
    DestroyWindow(window);
    // The handler captures a local of the test by reference, so it must not outlive it.
    Application->OnException = nullptr;
  }
  HWND window = nullptr;
};

TEST_F(ApplicationLoop, ProcessMessagesHandlesEverythingPendingInOrder) {
  for (WPARAM i = 1; i <= 3; ++i) PostMessageA(window, WM_APP, i, 0);
  Application->ProcessMessages();  // returns: nothing is left to wait for
  EXPECT_EQ(gReceived, (std::vector<WPARAM>{1, 2, 3}));
}

TEST_F(ApplicationLoop, ExceptionInAHandlerIsShownAndTheLoopGoesOn) {
  PostMessageA(window, WM_APP, 99, 0);
  PostMessageA(window, WM_APP, 4, 0);
  Application->ProcessMessages();
  EXPECT_EQ(gReceived, (std::vector<WPARAM>{99, 4}));
  const auto boxes = win32::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The box adds a full stop to the exception's text; an OnException handler, in the next test,
  // gets the text without it.
  EXPECT_EQ(boxes[0].text, "handler failed.");
}

TEST_F(ApplicationLoop, OnExceptionReplacesTheMessageBox) {
  AnsiString seen;
  Application->OnException = [&](TObject*, const Exception& error) { seen = error.Message(); };
  PostMessageA(window, WM_APP, 99, 0);
  Application->ProcessMessages();
  EXPECT_EQ(seen, "handler failed");
  EXPECT_TRUE(win32::RecordedMessageBoxes().empty());
}

class PostingThread : public TThread {
 public:
  // The thread is not created suspended. AfterConstruction is called in the constructor's body,
  // when ranOnMain already has its starting value.
  PostingThread() : TThread(false) { AfterConstruction(); }
  bool ranOnMain = false;

 protected:
  void Execute() override {
    Synchronize([this] { ranOnMain = TThread::IsMainThread(); });
  }
};

TEST_F(ApplicationLoop, HandleMessageServesSynchronizeWhileWaiting) {
  PostingThread thread;
  // Synchronize holds the thread until the main thread has run the lambda, so the loop must be
  // driven before WaitFor. The flag is both written and read on the main thread and needs no lock.
  DriveUntil([&] { return thread.ranOnMain; });
  thread.WaitFor();
}

}  // namespace

namespace {

TEST(ApplicationActivation, HostReportsFocusChangesOnce) {
  int activations = 0, deactivations = 0;
  Application->OnActivate = [&](TObject* sender) {
    EXPECT_EQ(sender, Application);
    ++activations;
  };
  Application->OnDeactivate = [&](TObject*) { ++deactivations; };
  Application->SetActive(true);
  // Repeats the state already set, so it must raise no event: three calls give one activation and
  // one deactivation.
  Application->SetActive(true);
  Application->SetActive(false);
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(deactivations, 1);
  Application->OnActivate = nullptr;
  Application->OnDeactivate = nullptr;
}

}  // namespace
