/*
 * Answers messages that other processes send to windows of this one. Share gives a top-level
 * window a listening socket and an index entry, then a detached thread running Run polls the
 * listeners and the connections they accept. Advance collects each request, and Dispatch answers
 * probes and posts on that thread but queues sends for a second thread running Deliver, so a slow
 * window procedure does not hold up the polling. The listener list, the queue and the flags for
 * both threads are guarded by mutex_, and each thread ends when it finds no work left.
 */
#include "window_server.h"

#include "socket_io.h"

#include <win32/debug.h>
#include <win32/window.h>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace win32::ipc {
namespace {

// How long a sender has to deliver its whole request once connected.
constexpr auto kRequestDeadline = std::chrono::seconds(2);
// How long a reply may take to leave; a fresh socket takes 16 bytes at once.
constexpr auto kReplyDeadline = std::chrono::milliseconds(200);
// Connections being read at once; a new one beyond them drops the oldest.
constexpr std::size_t kMaxConnections = 64;
// Connections accepted from one listener in one round, so that the requests
// of those already accepted are read between bursts of a flood.
constexpr int kAcceptsPerRound = 16;
// Sent messages waiting for the delivery thread.
constexpr std::size_t kMaxWaitingSends = 32;

void Report(const std::string& text) { OutputDebugStringA(("shared windows: " + text + "\n").c_str()); }

std::string ClassNameOf(HWND hwnd) {
  char name[256] = {};
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

// The extra character is room for the terminating null. The second resize cuts the string to the
// count really copied, which drops that null and copes with a title that became shorter between
// the two calls.
std::string TitleOf(HWND hwnd) {
  std::string title(static_cast<std::size_t>(std::max(GetWindowTextLengthA(hwnd), 0)) + 1, '\0');
  title.resize(static_cast<std::size_t>(GetWindowTextA(hwnd, title.data(), static_cast<int>(title.size()))));
  return title;
}

}  // namespace

WindowServer& WindowServer::Instance() {
  // Never destroyed: the serving thread may outlive static destruction.
  static WindowServer* const server = [] {
    auto* s = new WindowServer();
    // Tidies the index at a normal exit; after a crash the next finder does.
    std::atexit([] { Instance().StopSharingAll(); });
    // Holding mutex_ across the fork keeps the child from inheriting it locked by a thread that
    // does not exist there. The child unlocks it before ForgetInheritedState, which takes it
    // again.
    pthread_atfork([] { Instance().mutex_.lock(); }, [] { Instance().mutex_.unlock(); },
                   [] {
                     Instance().mutex_.unlock();
                     Instance().ForgetInheritedState();
                   });
    return s;
  }();
  return *server;
}

WindowServer::WindowServer() : wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

void WindowServer::ForgetInheritedState() {
  // The parent's sockets and entries stay the parent's: the child closes its
  // copies without removing any file, and gets its own wake-up channel.
  std::lock_guard lock(mutex_);
  listeners_.clear();
  retired_.clear();
  // Only the forking thread exists in the child, so both thread flags are cleared; the next Share
  // and the next queued send then start threads of their own.
  running_ = false;
  waitingSends_.clear();
  delivering_ = false;
  // An inherited eventfd shares its counter with the parent, so a wake-up meant for one process
  // could be consumed by the other.
  wake_ = UniqueFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
}

// Makes a poll in progress return so that Run rebuilds its descriptor list. Wake-ups add up in the
// counter, so several before one round cost a single read; a write that fails because the counter
// is full still leaves it readable.
void WindowServer::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto ignored = write(wake_.get(), &one, sizeof one);
}

bool WindowServer::Share(HWND hwnd) {
  if (!IsWindow(hwnd) || GetParent(hwnd) != nullptr) return false;
  // Gathered before mutex_ is taken, so the window is not queried under the lock.
  const WindowEntry details{"", getpid(), ClassNameOf(hwnd), TitleOf(hwnd)};

  std::lock_guard lock(mutex_);
  if (!directory_) directory_ = WindowDirectory::Open();
  if (!directory_ || !wake_) return false;
  // Sharing a window again keeps its name and socket and only rewrites the entry, which brings a
  // changed title up to date.
  for (const auto& listener : listeners_) {
    if (listener.hwnd == hwnd) {
      WindowEntry entry = details;
      entry.name = listener.name;
      return directory_->Publish(entry);
    }
  }

  WindowEntry entry = details;
  // With pid 1234 and serial_ at 4 the name is "1234-5". The serial advances even when a later
  // step fails, so a name is not tried twice.
  entry.name = std::to_string(entry.pid) + "-" + std::to_string(++serial_);
  const std::string path = directory_->SocketPath(entry.name);
  unlink(path.c_str());  // a leftover of an earlier process with our pid
  UniqueFd socket = ListenAt(path);
  if (!socket) {
    Report("cannot listen at " + path);
    return false;
  }
  if (!directory_->Publish(entry)) {
    directory_->Remove(entry.name);
    return false;
  }
  if (!running_) {
    // The new thread first needs mutex_ in PrepareRound, which is held here until the listener is
    // in the list. Otherwise it could find the list empty and end at once.
    try {
      std::thread([this] { Run(); }).detach();
    } catch (const std::system_error&) {
      Report("cannot start the thread that serves shared windows");
      directory_->Remove(entry.name);
      return false;
    }
    running_ = true;
  }
  listeners_.push_back({hwnd, entry.name, std::move(socket)});
  Wake();
  return true;
}

void WindowServer::StopSharing(HWND hwnd) {
  std::lock_guard lock(mutex_);
  const auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.hwnd == hwnd; });
  if (it == listeners_.end()) return;
  directory_->Remove(it->name);
  // The serving thread may be polling this descriptor or about to accept on it. Closing it here
  // would free its number for an unrelated file, so PrepareRound closes it between rounds.
  retired_.push_back(std::move(it->socket));
  listeners_.erase(it);
  Wake();
}

void WindowServer::StopSharingAll() {
  std::lock_guard lock(mutex_);
  for (auto& listener : listeners_) {
    directory_->Remove(listener.name);
    retired_.push_back(std::move(listener.socket));
  }
  listeners_.clear();
  Wake();
}

bool WindowServer::IsShared(HWND hwnd) {
  std::lock_guard lock(mutex_);
  return std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.hwnd == hwnd; });
}

// Fills the poll list in a fixed layout: the wake-up channel at 0, then the listeners, with fds[i]
// belonging to listenerWindows[i - 1]. Returns false when the thread is to end.
bool WindowServer::PrepareRound(std::vector<pollfd>& fds, std::vector<HWND>& listenerWindows, bool idle) {
  std::lock_guard lock(mutex_);
  retired_.clear();
  // Checking for listeners and clearing running_ under one lock means that a concurrent Share
  // either adds its listener in time or sees that it must start a new thread.
  if (idle && listeners_.empty()) {
    running_ = false;
    return false;
  }
  fds.push_back({wake_.get(), POLLIN, 0});
  for (const auto& listener : listeners_) {
    fds.push_back({listener.socket.get(), POLLIN, 0});
    listenerWindows.push_back(listener.hwnd);
  }
  return true;
}

void WindowServer::Run() {
  std::vector<Connection> connections;
  while (true) {
    std::vector<pollfd> fds;
    std::vector<HWND> listenerWindows;
    if (!PrepareRound(fds, listenerWindows, connections.empty())) return;
    const std::size_t firstConnection = fds.size();
    auto nearest = Clock::now() + std::chrono::hours(1);
    for (const auto& c : connections) {
      fds.push_back({c.socket.get(), POLLIN, 0});
      nearest = std::min(nearest, c.deadline);
    }
    // The cast rounds down, so one is added to avoid waking just before the deadline: 1.6 ms left
    // becomes 2. The clamp turns a passed deadline into 0, since poll takes a negative time-out as
    // endless.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nearest - Clock::now()).count();
    if (poll(fds.data(), fds.size(), static_cast<int>(std::clamp<long long>(wait + 1, 0, 3'600'000))) < 0) {
      if (errno == EINTR) continue;
      Report("waiting for requests failed; shared windows are no longer served");
      std::lock_guard lock(mutex_);
      // Lets the next newly shared window start a fresh thread.
      running_ = false;
      return;
    }

    if (fds[0].revents) {
      std::uint64_t count = 0;
      [[maybe_unused]] const auto ignored = read(wake_.get(), &count, sizeof count);
    }
    // Connections first: accepting may add to (and move) the vector.
    std::vector<Connection> open;
    // fds[firstConnection + i] belongs to connections[i], so survivors move to a separate vector
    // instead of being erased in place. This also keeps them in order of arrival, which Accept
    // relies on.
    for (std::size_t i = 0; i < connections.size(); ++i) {
      Connection& c = connections[i];
      const bool ready = fds[firstConnection + i].revents != 0;
      if (ready && !Advance(c)) continue;
      if (!ready && Clock::now() >= c.deadline) continue;  // a stalled sender: dropped
      if (c.Complete()) {
        Dispatch(c);
        continue;
      }
      open.push_back(std::move(c));
    }
    connections = std::move(open);
    for (std::size_t i = 1; i < firstConnection; ++i)
      if (fds[i].revents) Accept(fds[i].fd, listenerWindows[i - 1], connections);
  }
}

void WindowServer::Accept(int listener, HWND hwnd, std::vector<Connection>& connections) {
  int dropped = 0;
  // Connections beyond the limit stay in the listener's backlog, and poll reports it again in the
  // next round.
  for (int accepted = 0; accepted < kAcceptsPerRound; ++accepted) {
    UniqueFd socket(accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!socket) break;
    if (!PeerIsOurUser(socket.get())) {
      Report("refused a connection from another user");
      continue;
    }
    // A sender writes its request as soon as it is connected: one that
    // already has is answered without waiting for the next round.
    Connection c{std::move(socket), hwnd, Clock::now() + kRequestDeadline, {}, std::nullopt};
    if (!Advance(c)) continue;
    if (c.Complete()) {
      Dispatch(c);
      continue;
    }
    if (connections.size() >= kMaxConnections) {
      // Connections are kept in the order they came, so this is the one
      // that has been idle longest.
      connections.erase(connections.begin());
      ++dropped;
    }
    connections.push_back(std::move(c));
  }
  if (dropped > 0)
    Report("too many connections at once; the " + std::to_string(dropped) + " idle longest were closed");
}

// Reads what has arrived without blocking. True means the request is complete or may still become
// so; false means the connection is to be dropped. The header is read first; once it announces,
// say, 100 bytes of data, the target grows to the header size plus 100.
bool WindowServer::Advance(Connection& c) {
  while (!c.Complete()) {
    const std::size_t wanted = c.request ? kRequestHeaderSize + c.request->dataSize : kRequestHeaderSize;
    const std::size_t have = c.received.size();
    c.received.resize(wanted);
    const ssize_t got = recv(c.socket.get(), c.received.data() + have, wanted - have, 0);
    c.received.resize(have + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
    if (got <= 0) return false;  // the sender gave up or failed
    if (!c.request && c.received.size() == kRequestHeaderSize) {
      c.request = DecodeRequestHeader(c.received.data());
      if (!c.request) {
        Report("dropped a request that is malformed or announces too large a block");
        return false;
      }
    }
  }
  return true;
}

// A queued connection is moved out of c, so the caller must not use it afterwards. With 32 sends
// waiting, the next is answered kBusy at once; the one being delivered has left the queue and does
// not count.
void WindowServer::Dispatch(Connection& c) {
  if (c.request->kind == RequestKind::kSend) {
    std::lock_guard lock(mutex_);
    if (waitingSends_.size() < kMaxWaitingSends) {
      waitingSends_.push_back(std::move(c));
      if (!delivering_) StartDelivering();
      return;
    }
  }
  Reply reply{ReplyStatus::kBusy, 0};
  if (c.request->kind == RequestKind::kSend)
    Report("too many messages wait for a window; one was refused");
  else
    reply = Serve(c);
  const auto bytes = EncodeReply(reply);
  SendAll(c.socket.get(), bytes.data(), bytes.size(), Clock::now() + kReplyDeadline);
}

// Called with mutex_ held, so Deliver cannot clear delivering_ before it is set here.
void WindowServer::StartDelivering() {
  try {
    std::thread([this] { Deliver(); }).detach();
    delivering_ = true;
  } catch (const std::system_error&) {
    Report("cannot start the thread that delivers sent messages");
    waitingSends_.clear();  // closing them tells the senders
  }
}

void WindowServer::Deliver() {
  while (true) {
    Connection c;
    {
      std::lock_guard lock(mutex_);
      // The empty check and the flag change share one lock, so a send queued afterwards starts a
      // new thread. The lock is released before Serve, which takes mutex_ itself.
      if (waitingSends_.empty()) {
        delivering_ = false;
        return;
      }
      c = std::move(waitingSends_.front());
      waitingSends_.pop_front();
    }
    const auto reply = EncodeReply(Serve(c));
    SendAll(c.socket.get(), reply.data(), reply.size(), Clock::now() + kReplyDeadline);
  }
}

// Runs on either thread and must be called without mutex_. The window is checked again because it
// may have been withdrawn or destroyed since the connection was accepted.
Reply WindowServer::Serve(Connection& c) {
  const Request& request = *c.request;
  if (!IsShared(c.hwnd)) return {ReplyStatus::kNoWindow, 0};
  if (!IsWindow(c.hwnd)) {
    StopSharing(c.hwnd);  // destroyed without being withdrawn
    return {ReplyStatus::kNoWindow, 0};
  }
  if (!MayCross(request.kind, request.message)) {
    Report("refused message " + std::to_string(request.message) + " from another process");
    return {ReplyStatus::kRefused, 0};
  }
  const auto wParam = static_cast<WPARAM>(request.wParam);
  switch (request.kind) {
    case RequestKind::kProbe: return {ReplyStatus::kDelivered, 0};
    // A failed post is still kDelivered, with result 0, which PostRemote on the other side turns
    // into false.
    case RequestKind::kPost:
      return {ReplyStatus::kDelivered,
              PostMessageA(c.hwnd, request.message, wParam, static_cast<LPARAM>(request.lParamOrDwData))};
    case RequestKind::kSend: break;
  }
  if (request.message != WM_COPYDATA)
    return {ReplyStatus::kDelivered,
            SendMessageA(c.hwnd, request.message, wParam, static_cast<LPARAM>(request.lParamOrDwData))};
  // The sender's pointer means nothing in this process, so the block is rebuilt around the bytes
  // after the header. They belong to c, which outlives the SendMessageA call but not much more: a
  // window procedure that wants to keep them must copy them.
  std::byte* data = c.received.data() + kRequestHeaderSize;
  COPYDATASTRUCT block{static_cast<ULONG_PTR>(request.lParamOrDwData), request.dataSize,
                       request.dataSize ? data : nullptr};
  return {ReplyStatus::kDelivered, SendMessageA(c.hwnd, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&block))};
}

}  // namespace win32::ipc
