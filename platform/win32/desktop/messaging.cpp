// Sending, posting, reading and dispatching messages.
#include "message_queue.h"
#include "paint_state.h"
#include "remote_windows.h"
#include "window_state.h"

#include <win32/cursor_position.h>
#include <win32/keyboard_input.h>
#include <win32/window.h>

namespace win32 {

// Carries messages between threads and windows. A send to a window of the calling thread calls its
// procedure directly; a send to another thread is queued there, and the sender waits while still
// answering messages sent to itself. Reading and peeking share one loop that answers sent messages
// first, then looks for posted messages, a quit request, painting and timers, in that order. The
// desktop mutex is held to look up a window and released before its queue is used or its procedure
// runs.
void TakeInputKeys(const KeyStates& keys);  // keyboard_input.cpp

namespace {

// Where a message for `hwnd` goes: the procedure to call and, when the window
// belongs to another thread, that thread's queue.
struct Route {
  bool found = false;
  WNDPROC proc = nullptr;
  std::shared_ptr<MessageQueue> queue;  // null: call on this thread
};

// The queue is set just for a window of another thread; the shared pointer keeps it alive once the
// lock is gone.
Route RouteTo(HWND hwnd) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* w = state.Find(hwnd);
  if (w == nullptr) return {};
  Route route{true, w->proc, nullptr};
  if (w->threadId != 0 && w->threadId != CurrentThreadId()) route.queue = w->queue;
  return route;
}

WNDPROC ProcOf(HWND hwnd) {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  Window* w = state.Find(hwnd);
  return w == nullptr ? nullptr : w->proc;
}

// Answers the messages other threads have sent to this one.
void ProcessIncomingSends(MessageQueue& queue) {
  while (auto sent = queue.TakeSent()) {
    WNDPROC proc = ProcOf(sent->hwnd);
    if (proc == nullptr) {
      // No procedure is left to call; answering 0 releases the sender, which would otherwise keep
      // waiting.
      MessageQueue::Complete(*sent, 0);
      continue;
    }
    // A counter, not a flag: the procedure may itself send to another thread and, while it waits,
    // answer further messages here, which takes the depth past 1.
    ++InterThreadSendDepth();
    try {
      const LRESULT result = CallWindowProcA(proc, sent->hwnd, sent->message, sent->wParam, sent->lParam);
      --InterThreadSendDepth();
      MessageQueue::Complete(*sent, result);
    } catch (...) {
      // The sender must not wait forever for a procedure that failed.
      --InterThreadSendDepth();
      MessageQueue::Complete(*sent, 0);
      throw;
    }
  }
}

LRESULT SendAcrossThreads(MessageQueue& target, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam) {
  auto me = CurrentQueue();
  auto sent = std::make_shared<SentMessage>(SentMessage{hwnd, message, wParam, lParam, 0, false, me});
  if (!target.Send(sent)) return 0;
  for (;;) {
    // Read before the checks: an answer or a message that arrives after them changes the number,
    // so Wait returns at once instead of sleeping through it.
    const auto seen = me->Generation();
    if (me->Answered(*sent)) return sent->result;
    // Keep answering whoever sends to us meanwhile, the target included:
    // otherwise two threads sending to each other would wait forever.
    ProcessIncomingSends(*me);
    if (me->Answered(*sent)) return sent->result;
    me->Wait(seen, std::nullopt, false);
  }
}

// Before a mouse message is handed out, the window under the cursor chooses
// the cursor shape, as a real pointer's window does.
void AnnounceCursor(const QueuedMessage& queued) {
  const UINT message = queued.msg.message;
  if (!queued.fromInput || message == WM_MOUSEWHEEL || GetCapture() != nullptr) return;
  // The low word is the hit test, the high word the mouse message: for WM_MOUSEMOVE (0x0200) and
  // HTCLIENT (1) lParam is 0x02000001.
  SendMessageA(queued.msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(queued.msg.hwnd),
               MAKELONG(HTCLIENT, message));
}

bool ValidFilterWindow(HWND hwnd) {
  return hwnd == nullptr || hwnd == reinterpret_cast<HWND>(-1) || IsWindow(hwnd);
}

bool ReadMessage(MSG* out, const MessageFilter& filter, bool remove, bool wait) {
  auto queue = CurrentQueue();
  for (;;) {
    const auto seen = queue->Generation();
    ProcessIncomingSends(*queue);
    if (auto posted = queue->TakePosted(filter, remove)) {
      *out = posted->msg;
      // A peek without removal leaves the key state and the cursor alone. The keys are taken
      // first, so that the WM_SETCURSOR handler already sees those of this input.
      if (remove && posted->fromInput) {
        TakeInputKeys(posted->keys);
        AnnounceCursor(*posted);
      }
      return true;
    }
    // Looked for once no posted message matches, so even messages posted after PostQuitMessage are
    // read before WM_QUIT.
    if (auto code = queue->TakeQuit(filter, remove)) {
      *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(*code), 0, MessageClockMs(), {}};
      GetCursorPos(&out->pt);
      return true;
    }
    // WM_PAINT is made from the window's update region, not taken from the queue, so `remove` has
    // no effect on it: the window is found again until the region is emptied, for instance by
    // BeginPaint.
    if (filter.TakesNumber(WM_PAINT)) {
      if (HWND painted = FindWindowToPaint(queue->ThreadId(), filter)) {
        *out = MSG{painted, WM_PAINT, 0, 0, MessageClockMs(), {}};
        GetCursorPos(&out->pt);
        return true;
      }
    }
    if (auto timer = queue->TakeDueTimer(filter, remove)) {
      *out = *timer;
      GetCursorPos(&out->pt);
      return true;
    }
    if (!wait) return false;
    queue->Wait(seen, std::nullopt, true);
  }
}

MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{hwnd, message, wParam, lParam, MessageClockMs(), {}};
  GetCursorPos(&msg.pt);
  return msg;
}

}  // namespace

bool PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const KeyStates& keys) {
  std::shared_ptr<MessageQueue> queue;
  {
    DesktopState& state = DesktopState::Get();
    std::lock_guard lock(state.mutex);
    Window* w = state.Find(hwnd);
    if (w == nullptr || !w->queue) return false;
    queue = w->queue;
  }
  return queue->Post(QueuedMessage{MakeMessage(hwnd, message, wParam, lParam), true, keys});
}

}  // namespace win32

using namespace win32;

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const Route route = RouteTo(hwnd);
  if (!route.found) {
    auto provider = CurrentRemoteWindowProvider();
    LRESULT result = 0;
    // The provider's result counts when its send returns true; otherwise the caller gets 0, as for
    // an unknown window.
    if (provider && provider->send && provider->send(hwnd, message, wParam, lParam, &result))
      return result;
    return 0;
  }
  if (!route.queue) return CallWindowProcA(route.proc, hwnd, message, wParam, lParam);
  return SendAcrossThreads(*route.queue, hwnd, message, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == nullptr) return PostThreadMessageA(CurrentThreadId(), message, wParam, lParam);
  std::shared_ptr<MessageQueue> queue;
  {
    DesktopState& state = DesktopState::Get();
    std::lock_guard lock(state.mutex);
    if (Window* w = state.Find(hwnd)) {
      // The desktop window has no thread; what is posted to it is dropped.
      if (!w->queue) return TRUE;
      queue = w->queue;
    }
  }
  // Still null when this desktop has no such window: the remote provider gets the message, and
  // without a provider the post fails.
  if (!queue) {
    auto provider = CurrentRemoteWindowProvider();
    return provider && provider->post && provider->post(hwnd, message, wParam, lParam);
  }
  return queue->Post(QueuedMessage{MakeMessage(hwnd, message, wParam, lParam), false});
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  // CurrentQueue creates the queue on first use, so a thread can post to itself before it has ever
  // read a message.
  auto queue = threadId == CurrentThreadId() ? CurrentQueue() : QueueOfThread(threadId);
  if (!queue) return FALSE;
  return queue->Post(QueuedMessage{MakeMessage(nullptr, message, wParam, lParam), false});
}

void PostQuitMessage(int exitCode) { CurrentQueue()->PostQuit(exitCode); }

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  // -1 is nonzero, so a loop that tests just for FALSE takes this failure for a message.
  if (msg == nullptr || !ValidFilterWindow(hwnd)) return -1;
  ReadMessage(msg, MessageFilter{hwnd, filterMin, filterMax}, true, true);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (msg == nullptr || !ValidFilterWindow(hwnd)) return FALSE;
  return ReadMessage(msg, MessageFilter{hwnd, filterMin, filterMax}, (removeFlags & PM_REMOVE) != 0,
                     false);
}

BOOL WaitMessage() {
  auto queue = CurrentQueue();
  const auto seen = queue->Generation();
  MSG msg;
  if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  // A sent message also ends the wait, so TRUE does not promise that there is something to read.
  queue->Wait(seen, std::nullopt, true);
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  // The modifiers are the thread's key state, which is that of the key
  // message it took last: this one, when it came from the queue.
  const int character = CharacterOfKey(static_cast<WORD>(msg->wParam));
  const UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // Posted messages are read before injected input, so the character arrives ahead of key presses
  // still waiting in the queue.
  if (character != 0) PostMessageA(msg->hwnd, charMessage, static_cast<WPARAM>(character), msg->lParam);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (msg == nullptr) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    // Only a procedure that a live timer of this thread names is called: a
    // WM_TIMER posted by anyone else carries no code to run.
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    // This also drops a WM_TIMER that was read before KillTimer removed its timer.
    if (!CurrentQueue()->HasTimer(msg->hwnd, msg->wParam, proc)) return 0;
    proc(msg->hwnd, WM_TIMER, msg->wParam, MessageClockMs());
    return 0;
  }
  if (msg->hwnd == nullptr) return 0;
  // Looked up now, not when the message was read, so a message for a window destroyed in between
  // is dropped.
  WNDPROC proc = ProcOf(msg->hwnd);
  if (proc == nullptr) return 0;
  return CallWindowProcA(proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (proc == nullptr) return 0;
  return proc(hwnd, message, wParam, lParam);
}

// ProcessIncomingSends raises the depth around each procedure it calls; a send within one thread
// leaves it alone.
BOOL InSendMessage() { return InterThreadSendDepth() > 0 ? TRUE : FALSE; }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (hwnd == nullptr) return CurrentQueue()->SetTimer(nullptr, id, elapseMs, proc);
  std::shared_ptr<MessageQueue> queue;
  {
    DesktopState& state = DesktopState::Get();
    std::lock_guard lock(state.mutex);
    Window* w = state.Find(hwnd);
    if (w == nullptr || !w->queue) return 0;
    // The timer lives in the queue of the window's thread, whichever thread sets it. KillTimer
    // picks the queue the same way and so finds it.
    queue = w->queue;
  }
  return queue->SetTimer(hwnd, id, elapseMs, proc);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  if (hwnd == nullptr) return CurrentQueue()->KillTimer(nullptr, id);
  std::shared_ptr<MessageQueue> queue;
  {
    DesktopState& state = DesktopState::Get();
    std::lock_guard lock(state.mutex);
    Window* w = state.Find(hwnd);
    if (w == nullptr || !w->queue) return FALSE;
    queue = w->queue;
  }
  return queue->KillTimer(hwnd, id);
}
