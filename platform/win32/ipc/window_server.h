// The receiving side of windows shared between processes: each shared window
// of this process listens on its own socket, and one thread serves them all.
//
// The thread reads each request against a deadline (a sender that stalls is
// dropped, and does not delay anyone else), accepts only peers of our own
// user, refuses blocks over kMaxCopyDataSize before reading them, and hands
// a whole request to the window with SendMessageA or PostMessageA, so that
// the window procedure runs on the window's own thread through its message
// loop. The thread runs only while some window is shared.
#pragma once

#include "window_directory.h"
#include "wire_format.h"

#include <win32/types.h>
#include <win32/unique_fd.h>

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
  struct Connection;

  WindowServer();
  void ForgetInheritedState();  // in a forked child
  void Wake();
  void Run();
  bool PrepareRound(std::vector<::pollfd>& fds, std::vector<HWND>& listenerWindows, bool idle);
  void Accept(int listener, HWND hwnd, std::vector<Connection>& connections);
  // Reads what has arrived; false when the connection is finished.
  bool Advance(Connection& connection);
  Reply Serve(Connection& connection);
  bool IsShared(HWND hwnd);

  std::mutex mutex_;
  std::optional<WindowDirectory> directory_;
  std::vector<Listener> listeners_;
  std::vector<UniqueFd> retired_;  // closed by the serving thread, which may still poll them
  UniqueFd wake_;
  bool running_ = false;
  unsigned serial_ = 0;
};

}  // namespace win32::ipc
