// Another process with a shared window, for the tests to find and talk to.
//
// The peer is a fork of the test program. It creates a top-level window of
// the given class and title on its main thread, shares it, says it is ready
// and runs its message loop until the window is destroyed; then it waits for
// the test to let it go (Wait) or kill it. Its window
// procedure answers:
//   WM_COPYDATA    BlockDigest(wParam, dwData, data), or -1 when it runs on a
//                  thread other than the window's own
//   kCountCopies   how many WM_COPYDATA it has handled
//   kAddPosted     (posted) adds lParam, which counts 1, 2, 3, ..., to a sum
//   kPostedSum     that sum, or -1 when a number came out of turn
//   kCountOthers   how many messages it saw that should never cross
//   kDestroy       destroys the window and withdraws it (StopSharingWindow)
//   kDestroyOnly   destroys the window and leaves it shared
//   kHang          never returns (the peer stops answering)
#pragma once

#include <win32/messages.h>
#include <win32/types.h>

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace ipc_test {

constexpr UINT kCountCopies = WM_USER + 1;
constexpr UINT kAddPosted = WM_USER + 2;
constexpr UINT kPostedSum = WM_USER + 3;
constexpr UINT kCountOthers = WM_USER + 4;
constexpr UINT kDestroy = WM_USER + 5;
constexpr UINT kDestroyOnly = WM_USER + 6;
constexpr UINT kHang = WM_USER + 7;

// How long a sender waits for a window that does not answer, in this test
// program (set with UsePrivateRunDirectory).
constexpr int kReplyTimeoutMs = 300;

// What the peer answers for a WM_COPYDATA: a digest of everything that
// crossed, so that any changed byte changes the answer.
LRESULT BlockDigest(WPARAM wParam, ULONG_PTR dwData, const void* data, DWORD size);

class WindowPeer {
 public:
  WindowPeer(const std::string& className, const std::string& title);
  ~WindowPeer();  // kills the peer if it still runs
  WindowPeer(const WindowPeer&) = delete;
  WindowPeer& operator=(const WindowPeer&) = delete;

  bool ready() const { return ready_; }
  pid_t pid() const { return pid_; }
  // Lets the peer go and waits for it to end once its window is gone; its
  // exit status, or 128 + signal.
  int Wait();
  void Kill();

 private:
  pid_t pid_ = -1;
  int stayFd_ = -1;  // the peer ends once this is closed and its window is gone
  bool ready_ = false;
};

// A private run directory for this test program, and a short reply time-out,
// set before first use.
void UsePrivateRunDirectory();
std::string WindowFolder();  // where the shared windows' sockets and entries are

}  // namespace ipc_test
