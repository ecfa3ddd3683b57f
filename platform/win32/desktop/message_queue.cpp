/*
 * Holds a thread's posted and input messages, messages sent by other threads, a pending quit and
 * timers, under one mutex per queue. A reader notes Generation, tries the Take functions, then
 * passes the noted number to Wait, so a change made in between is not slept through. Complete
 * answers a sent message under the lock of the sender's queue, where Answered reads it.
 * CurrentQueue creates the calling thread's queue on first use and lists it in a shared table;
 * when the thread ends, its queue is closed and unanswered messages get 0.
 */
#include "message_queue.h"

#include "window_state.h"

#include <win32/ticks.h>

#include <algorithm>
#include <map>

namespace win32 {

void DestroyWindowsOfThread(DWORD threadId);  // window_tree.cpp

DWORD MessageClockMs() { return GetTickCount(); }

// Null takes everything, -1 takes only messages without a window, and any other handle must match
// exactly, so children are not included.
bool MessageFilter::TakesWindow(HWND target) const {
  if (hwnd == nullptr) return true;
  if (hwnd == reinterpret_cast<HWND>(-1)) return target == nullptr;
  return target == hwnd;
}

// The caller must hold mutex_, since the counter is what Wait compares under that lock.
void MessageQueue::Touch() {
  ++generation_;
  wake_.notify_all();
}

bool MessageQueue::Post(const QueuedMessage& message) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  // Mouse moves are coalesced: a reader that falls behind sees only the
  // latest position, as with a real pointer.
  if (message.fromInput && message.msg.message == WM_MOUSEMOVE && !posted_.empty()) {
    // Only the last entry may be replaced, so a click between two moves keeps its place and all
    // three stay queued.
    QueuedMessage& last = posted_.back();
    if (last.fromInput && last.msg.message == WM_MOUSEMOVE && last.msg.hwnd == message.msg.hwnd) {
      last = message;
      Touch();
      return true;
    }
  }
  posted_.push_back(message);
  Touch();
  return true;
}

bool MessageQueue::PostQuit(int exitCode) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  // A quit is a single value, not a queue entry: a second one before the first is taken replaces
  // its exit code.
  quitCode_ = exitCode;
  Touch();
  return true;
}

bool MessageQueue::Send(const std::shared_ptr<SentMessage>& message) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  sent_.push_back(message);
  Touch();
  return true;
}

// The lock taken belongs to the sender's queue, because that is where the sender sleeps. The
// caller must not already hold it.
void MessageQueue::Complete(SentMessage& message, LRESULT result) {
  MessageQueue& sender = *message.sender;
  std::lock_guard lock(sender.mutex_);
  message.result = result;
  message.done = true;
  sender.Touch();
}

std::shared_ptr<SentMessage> MessageQueue::TakeSent() {
  std::lock_guard lock(mutex_);
  if (sent_.empty()) return nullptr;
  auto message = sent_.front();
  sent_.pop_front();
  return message;
}

// Posted messages come before input, as the reader's own replies to input
// must: the WM_CHAR that TranslateMessage posts for a key is read before the
// next key, however many keys are already waiting.
std::optional<QueuedMessage> MessageQueue::TakePosted(const MessageFilter& filter, bool remove) {
  std::lock_guard lock(mutex_);
  const auto matches = [&](const QueuedMessage& m, bool input) {
    return m.fromInput == input && filter.TakesNumber(m.msg.message) && filter.TakesWindow(m.msg.hwnd);
  };
  for (const bool input : {false, true}) {
    const auto it = std::find_if(posted_.begin(), posted_.end(), [&](const QueuedMessage& m) { return matches(m, input); });
    if (it == posted_.end()) continue;
    // Copied first, because erasing invalidates the iterator.
    QueuedMessage found = *it;
    if (remove) posted_.erase(it);
    return found;
  }
  return std::nullopt;
}

std::optional<int> MessageQueue::TakeQuit(const MessageFilter& filter, bool remove) {
  std::lock_guard lock(mutex_);
  // A filter that does not take WM_QUIT leaves the code pending for a later call.
  if (!quitCode_ || !filter.TakesNumber(WM_QUIT)) return std::nullopt;
  const int code = *quitCode_;
  if (remove) quitCode_.reset();
  return code;
}

// Timer messages are made up at reading time instead of being queued, and the first due timer in
// list order wins, not the most overdue one.
std::optional<MSG> MessageQueue::TakeDueTimer(const MessageFilter& filter, bool remove) {
  if (!filter.TakesNumber(WM_TIMER)) return std::nullopt;
  std::lock_guard lock(mutex_);
  const auto now = Clock::now();
  for (Timer& timer : timers_) {
    if (timer.due > now || !filter.TakesWindow(timer.hwnd)) continue;
    // Counting from now drops missed ticks: a 50 ms timer read 180 ms late gives one message, and
    // the next is due 50 ms after this read.
    if (remove) timer.due = now + timer.interval;
    MSG msg{};
    msg.hwnd = timer.hwnd;
    msg.message = WM_TIMER;
    msg.wParam = timer.id;
    msg.lParam = reinterpret_cast<LPARAM>(timer.proc);
    msg.time = MessageClockMs();
    return msg;
  }
  return std::nullopt;
}

UINT_PTR MessageQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  std::lock_guard lock(mutex_);
  if (closed_) return 0;
  // An elapse of 0 is raised to the minimum, so a timer is not due again immediately.
  const auto interval = std::chrono::milliseconds(std::max<UINT>(elapseMs, USER_TIMER_MINIMUM));
  if (hwnd == nullptr) {
    // A thread timer: a given id that names one of ours is reset, any other
    // id gets a fresh one.
    auto existing = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) {
      return t.hwnd == nullptr && t.id == id && id != 0;
    });
    if (existing == timers_.end()) {
      // The caller's own id is dropped here, so KillTimer needs the returned one.
      id = nextThreadTimerId_++;
      timers_.push_back({nullptr, id, interval, Clock::now() + interval, proc});
    } else {
      *existing = {nullptr, id, interval, Clock::now() + interval, proc};
    }
    Touch();
    return id;
  }
  auto existing = std::find_if(timers_.begin(), timers_.end(),
                               [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  const Timer timer{hwnd, id, interval, Clock::now() + interval, proc};
  if (existing == timers_.end())
    timers_.push_back(timer);
  else
    *existing = timer;
  Touch();
  // Zero would mean failure, so a window timer with id 0 reports 1. It is still stored under 0,
  // and KillTimer must be given 0.
  return id == 0 ? 1 : id;
}

bool MessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard lock(mutex_);
  const auto removed = std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  // A WM_TIMER of this timer that is already posted must not arrive later.
  std::erase_if(posted_, [&](const QueuedMessage& q) {
    return q.msg.message == WM_TIMER && q.msg.hwnd == hwnd && q.msg.wParam == id;
  });
  // The answer concerns the timer alone, even if a posted WM_TIMER was removed.
  return removed > 0;
}

void MessageQueue::KillTimersOf(HWND hwnd) {
  std::lock_guard lock(mutex_);
  std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
}

// The procedure must match too, so a timer that was reset with another one no longer counts.
bool MessageQueue::HasTimer(HWND hwnd, UINT_PTR id, TIMERPROC proc) const {
  std::lock_guard lock(mutex_);
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return t.hwnd == hwnd && t.id == id && t.proc == proc; });
}

// Only posted and input messages go; timers and sent messages of the window stay.
void MessageQueue::DropMessagesOf(HWND hwnd) {
  std::lock_guard lock(mutex_);
  std::erase_if(posted_, [&](const QueuedMessage& q) { return q.msg.hwnd == hwnd; });
}

UINT MessageQueue::PendingKinds() const {
  std::lock_guard lock(mutex_);
  UINT kinds = 0;
  for (const QueuedMessage& q : posted_) {
    const UINT m = q.msg.message;
    // WM_MOUSEMOVE lies inside the mouse range tested next, so it has to be picked out first.
    if (m == WM_MOUSEMOVE) kinds |= QS_MOUSEMOVE;
    else if (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) kinds |= QS_MOUSEBUTTON;
    else if (m >= WM_KEYDOWN && m <= WM_CHAR) kinds |= QS_KEY;
    else kinds |= QS_POSTMESSAGE;
  }
  if (quitCode_) kinds |= QS_POSTMESSAGE;
  if (!sent_.empty()) kinds |= QS_SENDMESSAGE;
  const auto now = Clock::now();
  for (const Timer& timer : timers_)
    if (timer.due <= now) kinds |= QS_TIMER;
  return kinds;
}

// Nothing is queued, but the counter moves, so a waiting reader returns and looks again.
void MessageQueue::Wake() {
  std::lock_guard lock(mutex_);
  Touch();
}

unsigned long long MessageQueue::Generation() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

void MessageQueue::Wait(unsigned long long seen, std::optional<Clock::time_point> deadline,
                        bool untilTimer) {
  std::unique_lock lock(mutex_);
  // The wait ends no later than the earliest timer. A timer set during the wait moves the counter
  // and so ends it too.
  if (untilTimer)
    for (const Timer& timer : timers_)
      if (!deadline || timer.due < *deadline) deadline = timer.due;
  // If the counter moved before this call, the wait returns at once. The caller is not told
  // whether a change or the deadline ended it.
  auto changed = [&] { return generation_ != seen; };
  if (deadline)
    wake_.wait_until(lock, *deadline, changed);
  else
    wake_.wait(lock, changed);
}

// Call this on the sender's queue, since Complete writes done under that queue's lock.
bool MessageQueue::Answered(const SentMessage& message) const {
  std::lock_guard lock(mutex_);
  return message.done;
}

void MessageQueue::Close() {
  std::deque<std::shared_ptr<SentMessage>> waiting;
  {
    std::lock_guard lock(mutex_);
    // Set under the same lock as the swap, so no Send can add a message that nobody would answer.
    closed_ = true;
    waiting.swap(sent_);
    posted_.clear();
    timers_.clear();
  }
  // This queue's lock is released by now because Complete locks the sender's. Two queues closing
  // with messages from each other would otherwise deadlock.
  for (auto& message : waiting) Complete(*message, 0);
}

bool MessageQueue::Closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

namespace {

std::mutex& ThreadTableMutex() {
  static std::mutex* mutex = new std::mutex();
  return *mutex;
}

// Weak pointers keep the table from prolonging a queue's life. Access needs ThreadTableMutex.
std::map<DWORD, std::weak_ptr<MessageQueue>>& ThreadTable() {
  static auto* table = new std::map<DWORD, std::weak_ptr<MessageQueue>>();
  return *table;
}

// The per-thread part of the desktop. Its destructor runs when the thread
// ends: the thread's windows are destroyed (their procedures still run on
// this thread) and then the queue is closed, releasing every waiting sender.
struct ThreadContext {
  std::shared_ptr<MessageQueue> queue;
  int sendDepth = 0;

  ~ThreadContext() {
    if (!queue) return;
    // The windows go while the queue is still open, so their procedures can use it; Close comes
    // after.
    DestroyWindowsOfThread(queue->ThreadId());
    queue->Close();
    std::lock_guard lock(ThreadTableMutex());
    ThreadTable().erase(queue->ThreadId());
  }
};

thread_local ThreadContext threadContext;

}  // namespace

std::shared_ptr<MessageQueue> CurrentQueue() {
  // Only the owning thread touches its context, so this check needs no lock.
  if (!threadContext.queue) {
    threadContext.queue = std::make_shared<MessageQueue>(CurrentThreadId());
    std::lock_guard lock(ThreadTableMutex());
    ThreadTable()[threadContext.queue->ThreadId()] = threadContext.queue;
  }
  return threadContext.queue;
}

std::shared_ptr<MessageQueue> QueueOfThread(DWORD threadId) {
  std::lock_guard lock(ThreadTableMutex());
  auto it = ThreadTable().find(threadId);
  // Null covers both an unknown thread and one whose queue is already gone. The returned pointer
  // keeps the queue alive, though it may be closed meanwhile, and then Post and Send return false.
  return it == ThreadTable().end() ? nullptr : it->second.lock();
}

// The reference is to the calling thread's own counter and is valid only while that thread lives.
int& InterThreadSendDepth() { return threadContext.sendDepth; }

}  // namespace win32
