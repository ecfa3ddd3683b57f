/*
 * Runs a second process that owns a shared window, so that tests can send it messages across a
 * process boundary. WindowPeer forks; the child creates and shares the window, writes one byte to
 * a pipe and enters its message loop, while the parent waits for that byte. A second pipe keeps
 * the child alive after its window is gone, until the parent closes its end. The counters live in
 * the child's memory, so tests read them by sending messages.
 */
#include "window_peer.h"

#include <win32/settings.h>
#include <win32/shared_windows.h>
#include <win32/window.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace ipc_test {
namespace {

std::thread::id ownerThread;
LRESULT copies = 0;
LRESULT postedSum = 0;
LRESULT postedCount = 0;
LRESULT others = 0;
bool withdraw = true;

LRESULT PeerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COPYDATA: {
      // BlockDigest never gives -1, so handling on the wrong thread makes the sender's comparison
      // fail.
      if (std::this_thread::get_id() != ownerThread) return -1;
      ++copies;
      const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      return BlockDigest(wParam, block->dwData, block->lpData, block->cbData);
    }
    case kCountCopies: return copies;
    // After 1 and 2, a 4 meets an expected 3 and sets the sum to -1, where it stays.
    case kAddPosted:
      // The numbers are posted as 1, 2, 3, ...; one out of turn spoils the sum.
      postedSum = (postedSum >= 0 && lParam == ++postedCount) ? postedSum + lParam : -1;
      return 0;
    case kPostedSum: return postedSum;
    case kCountOthers: return others;
    case kHang: pause(); return 0;
    case kDestroyOnly: withdraw = false; [[fallthrough]];
    case kDestroy: DestroyWindow(hwnd); return 1;
    case WM_SETTEXT:
    case WM_GETTEXT: ++others; break;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The return value becomes the exit status that Wait reports; 10 to 13 tell the failed steps
// apart.
int RunPeer(const std::string& className, const std::string& title, int readyFd, int stayFd) {
  ownerThread = std::this_thread::get_id();
  WNDCLASSA wc{};
  wc.lpfnWndProc = PeerWindowProc;
  wc.lpszClassName = className.c_str();
  if (!RegisterClassA(&wc)) return 10;
  HWND hwnd = CreateWindowExA(0, className.c_str(), title.c_str(), WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                              nullptr, nullptr);
  if (!hwnd) return 11;
  if (!win32::ShareWindow(hwnd)) return 12;
  others = 0;  // sharing asked the window for its title
  if (write(readyFd, "r", 1) != 1) return 13;
  close(readyFd);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  if (withdraw) win32::StopSharingWindow(hwnd);
  // Lives on without its window until the test lets it go.
  char byte;
  while (read(stayFd, &byte, 1) > 0) {
  }
  return 0;
}

}  // namespace

LRESULT BlockDigest(WPARAM wParam, ULONG_PTR dwData, const void* data, DWORD size) {
  // The size is mixed in too, and with size 0 the data pointer is not read, so it may be null.
  std::uint64_t hash = 0xcbf29ce484222325ull ^ (dwData * 0x9E3779B97F4A7C15ull) ^ (wParam << 1) ^ size;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (DWORD i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  return static_cast<LRESULT>(hash & 0x7FFFFFFFFFFFFFFFull);  // never -1
}

WindowPeer::WindowPeer(const std::string& className, const std::string& title) {
  UsePrivateRunDirectory();
  int pipeFds[2];
  int stayFds[2];
  if (pipe(pipeFds) != 0 || pipe(stayFds) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ == 0) {
    close(pipeFds[0]);
    // If the child kept this copy of the writing end, its final read would never see the pipe
    // close.
    close(stayFds[1]);
    _exit(RunPeer(className, title, pipeFds[1], stayFds[0]));
  }
  // Without this, a child that died early would leave the read below blocked instead of ending it
  // with 0.
  close(pipeFds[1]);
  close(stayFds[0]);
  stayFd_ = stayFds[1];
  char byte = 0;
  ready_ = pid_ > 0 && read(pipeFds[0], &byte, 1) == 1;
  close(pipeFds[0]);
}

WindowPeer::~WindowPeer() {
  if (pid_ > 0) Kill();
}

int WindowPeer::Wait() {
  // Closing the pipe lets the peer leave its last read, so it must come before waitpid.
  if (stayFd_ >= 0) close(stayFd_);
  stayFd_ = -1;
  int status = 0;
  if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
  pid_ = -1;
  // A peer ended by SIGKILL gives 128 + 9 = 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void WindowPeer::Kill() {
  kill(pid_, SIGKILL);
  Wait();
}

// Removes the run directory when the test program ends; peers leave through
// _exit and remove nothing.
struct RunDirectory {
  std::filesystem::path folder;
  ~RunDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

void UsePrivateRunDirectory() {
  // Built once per process. The lambda's result is constructed in place, so no temporary's
  // destructor removes the folder.
  static const RunDirectory directory = [] {
    const char* base = std::getenv("DUOPANEL_TEST_TMP");
    const std::filesystem::path parent = base && *base ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(parent);
    std::string pattern = (parent / "ipc-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    setenv("DUOPANEL_REMOTE_TIMEOUT_MS", std::to_string(kReplyTimeoutMs).c_str(), 1);
    // Must follow both setenv calls for the new values to be picked up.
    win32::settings::Reload();
    return RunDirectory{pattern};
  }();
}

std::string WindowFolder() { return std::string(std::getenv("XDG_RUNTIME_DIR")) + "/duopanel/windows"; }

}  // namespace ipc_test
