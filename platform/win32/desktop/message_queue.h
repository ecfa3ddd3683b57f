// The message queue of one thread: posted messages, messages sent from other
// threads and waiting for their answer, timers and the quit request.
//
// Every member function locks the queue's own mutex. Reading messages in the
// right order also needs the window tree (for WM_PAINT), so the reading logic
// lives in messaging.cpp and uses the pieces here.
#pragma once

#include <win32/messages.h>

#include <bitset>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace win32 {

using Clock = std::chrono::steady_clock;

// The time stamp of messages: GetTickCount.
DWORD MessageClockMs();

// What a reader asks for: a window (null for all, (HWND)-1 for thread
// messages only) and a range of message numbers (0, 0 for all).
struct MessageFilter {
  HWND hwnd = nullptr;
  UINT min = 0;
  UINT max = 0;

  bool TakesNumber(UINT message) const {
    return (min == 0 && max == 0) || (message >= min && message <= max);
  }
  bool TakesWindow(HWND target) const;
};

// A message sent from another thread. The sender waits until `done`.
struct SentMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  bool done = false;  // guarded by the sender's queue mutex
  std::shared_ptr<class MessageQueue> sender;
};

// Every key's state, the mouse buttons' included (VK_LBUTTON ...), as the
// keyboard and pointer stood at one moment: which keys are down and which
// lock keys are on.
struct KeyStates {
  std::bitset<256> down;
  std::bitset<256> toggled;
};

struct QueuedMessage {
  MSG msg;
  // Injected mouse or key input: read after posted messages; mouse input
  // asks its window to set the cursor (WM_SETCURSOR) first.
  bool fromInput = false;
  // For input, the keys as they stood when the input happened, this input's
  // own transition included. Taking the message makes them the reader's key
  // state, so a reader that falls behind still sees, while it handles the
  // message, the keys of that moment rather than the latest ones.
  KeyStates keys{};
};

class MessageQueue {
 public:
  explicit MessageQueue(DWORD threadId) : threadId_(threadId) {}

  DWORD ThreadId() const { return threadId_; }

  // Each returns false once the queue is closed (its thread has ended).
  bool Post(const QueuedMessage& message);
  bool PostQuit(int exitCode);
  bool Send(const std::shared_ptr<SentMessage>& message);

  // Marks a sent message answered and wakes its sender.
  static void Complete(SentMessage& message, LRESULT result);

  std::shared_ptr<SentMessage> TakeSent();
  std::optional<QueuedMessage> TakePosted(const MessageFilter& filter, bool remove);
  std::optional<int> TakeQuit(const MessageFilter& filter, bool remove);
  // The first due timer that the filter takes; its next due time is set
  // from now, so a late reader gets one WM_TIMER, not a burst.
  std::optional<MSG> TakeDueTimer(const MessageFilter& filter, bool remove);

  UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
  bool KillTimer(HWND hwnd, UINT_PTR id);
  void KillTimersOf(HWND hwnd);
  // Whether this queue runs the timer with that procedure.
  bool HasTimer(HWND hwnd, UINT_PTR id, TIMERPROC proc) const;
  void DropMessagesOf(HWND hwnd);

  // What MsgWaitForMultipleObjects looks for, as QS_* bits: posted
  // messages (input included), sent messages and due timers.
  UINT PendingKinds() const;

  // Wakes a reader that waits (something it may want has changed).
  void Wake();
  // A number that changes whenever something arrives; Wait returns once it
  // differs from `seen`, at `deadline`, or (with `untilTimer`) when the next
  // timer is due.
  unsigned long long Generation() const;
  void Wait(unsigned long long seen, std::optional<Clock::time_point> deadline, bool untilTimer);
  // Whether a message this queue's thread sent has been answered.
  bool Answered(const SentMessage& message) const;

  // Refuses anything further and answers every waiting sender with 0.
  void Close();
  bool Closed() const;

 private:
  struct Timer {
    HWND hwnd;
    UINT_PTR id;
    Clock::duration interval;
    Clock::time_point due;
    TIMERPROC proc;
  };

  void Touch();  // mutex held

  const DWORD threadId_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  unsigned long long generation_ = 0;
  bool closed_ = false;
  std::deque<QueuedMessage> posted_;
  std::deque<std::shared_ptr<SentMessage>> sent_;
  std::vector<Timer> timers_;
  UINT_PTR nextThreadTimerId_ = 1;
  std::optional<int> quitCode_;
};

// The calling thread's queue, created on first use; also registers the thread
// so that PostThreadMessageA can find it.
std::shared_ptr<MessageQueue> CurrentQueue();
std::shared_ptr<MessageQueue> QueueOfThread(DWORD threadId);

// Depth of sent messages from other threads that the calling thread handles.
int& InterThreadSendDepth();

}  // namespace win32
