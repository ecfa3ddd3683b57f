/*
 * Locates the driver program, spawns it as a child process and polls for the window that shows it
 * is up. The path from FindDriverProgram goes to StartProgram, and the process id that returns
 * goes to WaitForDriverWindow, which watches window and child together. WaitForAnyDriverWindow
 * needs no process id, so it also finds a driver that this process did not start. Both waits look
 * for the window before they check the clock, so even a wait of 0 ms looks once.
 */
#include "driver_process.h"

#include <vireo/protocol.h>

#include <win32/process.h>
#include <win32/ticks.h>
#include <win32/window.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>

extern char** environ;

namespace shutctl {
namespace {

constexpr char kDriverProgram[] = "vireo-driver";
constexpr DWORD kPollMs = 10;

std::optional<std::string> OwnFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::nullopt;
  // readlink writes no terminating null, so the string is built from the returned length.
  const std::string self(path, static_cast<std::size_t>(length));
  const std::size_t slash = self.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  return self.substr(0, slash);
}

}  // namespace

std::optional<std::string> FindDriverProgram() {
  if (const auto folder = OwnFolder()) {
    std::string beside = *folder + "/" + kDriverProgram;
    if (win32::IsExecutableFile(beside)) return beside;
  }
  // Relative entries of $PATH are skipped: a program planted in whatever the
  // working directory is must never be taken for the driver.
  return win32::FindProgramOnPath(kDriverProgram);
}

std::optional<pid_t> StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                                  std::string& error) {
  // The pointers borrow from `program` and `arguments`, which outlive the spawn call; the list
  // must end with a null pointer.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (const int failure = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ)) {
    error = std::strerror(failure);
    return std::nullopt;
  }
  return child;
}

WaitResult WaitForDriverWindow(pid_t driver, int milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max(milliseconds, 0));
  while (true) {
    if (HWND window = FindWindowA(vireo::kWindowClass, vireo::kWindowTitle)) return {window, std::nullopt};
    int status = 0;
    // With WNOHANG the call returns 0 while the child still runs. Once it returns the id, the
    // child is reaped and its status cannot be fetched again. A child killed by SIGTERM (15) gives
    // 128 + 15 = 143.
    if (waitpid(driver, &status, WNOHANG) == driver) {
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return {nullptr, code};
    }
    // On a timeout both fields stay empty and the child is left running; stopping it is up to the
    // caller.
    if (GetTickCount64() >= deadline) return {};
    Sleep(kPollMs);
  }
}

HWND WaitForAnyDriverWindow(int milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max(milliseconds, 0));
  while (true) {
    if (HWND window = FindWindowA(vireo::kWindowClass, vireo::kWindowTitle)) return window;
    if (GetTickCount64() >= deadline) return nullptr;
    Sleep(kPollMs);
  }
}

}  // namespace shutctl
