// The receiving side of windows shared between processes: each shared window
// of this process listens on its own socket, and one thread serves them all.
//
// No peer can keep others out. The serving thread polls every socket and
// reads each request against a deadline (a sender that stalls is dropped);
// when the connections being read reach kMaxConnections, the oldest of them
// is dropped to make room for the new one, so a flood of idle connections
// only ever delays a real request by a poll round. It accepts only peers of
// our own user and refuses blocks over kMaxCopyDataSize before reading them.
//
// Probes (FindWindowA, IsWindow) and posted messages are answered by the
// serving thread at once. A sent message waits for the window procedure, so
// it goes to a delivery thread, which hands it to the window with
// SendMessageA (the procedure runs on the window's own thread through its
// message loop) and writes the reply: a slow or hung procedure holds up only
// the messages sent after it, never a probe. At most kMaxWaitingSends wait;
// more are answered kBusy.
//
// Threads: the serving thread runs while some window is shared or a
// connection is open; the delivery thread runs while sends wait. Both are
// started on demand; `mutex_` guards everything below it.
#pragma once

#include "socket_io.h"
#include "window_directory.h"
#include "wire_format.h"

#include <win32/types.h>
#include <win32/unique_fd.h>

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct pollfd;

namespace win32::ipc {

class WindowServer {
 public:
  // The server of the calling process (a forked child gets a fresh one that
  // shares nothing of its parent's).
  static WindowServer& Instance();

  // Publishes a top-level window under its present class name and title;
  // sharing it again publishes its present title. False when it is not a
  // top-level window or no private run directory can be had.
  bool Share(HWND hwnd);
  void StopSharing(HWND hwnd);
  // Withdraws every window this process shares (at exit).
  void StopSharingAll();

 private:
  struct Listener {
    HWND hwnd = nullptr;
    std::string name;
    UniqueFd socket;
  };
  // A connection whose request is being read, or waits for delivery.
  struct Connection {
    UniqueFd socket;
    HWND hwnd = nullptr;
    Clock::time_point deadline;
    std::vector<std::byte> received;
    std::optional<Request> request;  // once the header has arrived

    bool Complete() const { return request && received.size() == kRequestHeaderSize + request->dataSize; }
  };

  WindowServer();
  void ForgetInheritedState();  // in a forked child
  void Wake();
  void Run();
  bool PrepareRound(std::vector<::pollfd>& fds, std::vector<HWND>& listenerWindows, bool idle);
  void Accept(int listener, HWND hwnd, std::vector<Connection>& connections);
  // Reads what has arrived; false when the connection is finished.
  bool Advance(Connection& connection);
  // Answers a whole request, or hands a sent message to the delivery thread.
  void Dispatch(Connection& connection);
  void StartDelivering();  // with mutex_ held
  void Deliver();           // the delivery thread
  Reply Serve(Connection& connection);
  bool IsShared(HWND hwnd);

  std::mutex mutex_;
  std::optional<WindowDirectory> directory_;
  std::vector<Listener> listeners_;
  std::vector<UniqueFd> retired_;  // closed by the serving thread, which may still poll them
  UniqueFd wake_;
  bool running_ = false;
  unsigned serial_ = 0;
  std::deque<Connection> waitingSends_;  // for the delivery thread, oldest first
  bool delivering_ = false;
};

}  // namespace win32::ipc
