/*
 * Starts the driver program as a child process, finds its window and makes sure that it is gone
 * again when the test ends. The constructor returns once the window appears, the process ends or
 * the waiting time is up. Ended is the one place that records the exit status; the waits and the
 * destructor build on it through WaitUntil.
 */
#include "driver_process.h"

#include "isolation.h"

#include <glasses/driver_link.h>

#include <win32/messages.h>
#include <win32/remote_windows.h>
#include <win32/shared_windows.h>
#include <win32/window.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

// POSIX leaves the declaration of environ to the program; the child is given this process's
// environment.
extern char** environ;

namespace glasses_test {

// The condition is tested before the clock, so it gets at least one try even with a bound of zero.
// The steady clock is not affected by changes to the system time.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

HWND FindDriverWindow(const char* title) {
  win32::EnableRemoteWindows();
  return FindWindowA(glasses::kDriverWindowClass, title);
}

DriverProcess::DriverProcess(const std::vector<std::string>& arguments, const char* title) {
  const std::string program = (ToolsFolder() / "vireo-driver").string();
  // argv points into `program` and the caller's strings, which outlive the spawn call. It must end
  // in a null pointer, pushed below.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    // Ended and the destructor treat -1 as a process that has nothing to wait for or signal.
    pid_ = -1;
    return;
  }
  WaitUntil([&] {
    window_ = FindDriverWindow(title);
    return window_ != nullptr || Ended();
  });
}

DriverProcess::~DriverProcess() {
  // Once the process has been reaped its number may belong to another one, so no signal may be
  // sent.
  if (pid_ <= 0 || status_) return;
  kill(pid_, SIGTERM);
  // A driver that does not end on the signal is killed, so that the test ends.
  if (WaitUntil([&] { return Ended(); })) return;
  kill(pid_, SIGKILL);
  int status = 0;
  // Waits without a limit, which is fine after SIGKILL, and keeps the child from staying behind as
  // a zombie.
  waitpid(pid_, &status, 0);
}

bool DriverProcess::Ended() {
  if (pid_ <= 0 || status_) return true;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
  // Follows the shell's convention for signals: an end by SIGTERM, which is 15, is recorded as
  // 143.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

// Empty when the driver is still running after the waiting time, or was never started.
std::optional<int> DriverProcess::WaitForExit() {
  WaitUntil([&] { return Ended(); });
  return status_;
}

void StopAnyDriver() {
  // Only a driver process: a window of this test in the driver's place is
  // the test's own business.
  const auto isRemote = [](HWND window) {
    return (reinterpret_cast<ULONG_PTR>(window) & win32::kRemoteWindowHandleBit) != 0;
  };
  for (const char* title : {glasses::kDriverWindowTitle, kDuoviewWindowTitle}) {
    HWND window = FindDriverWindow(title);
    if (!window || !isRemote(window)) continue;
    COPYDATASTRUCT exit{glasses::kCommandExit, 0, nullptr};
    SendMessageA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&exit));
    // The next test must not find the old window, so this waits until the title can no longer be
    // found.
    WaitUntil([title] { return FindDriverWindow(title) == nullptr; });
  }
}

}  // namespace glasses_test
