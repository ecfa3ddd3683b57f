// Running a piece of a test in a child process with a time bound: for a
// call that, when broken, would block forever (opening a FIFO, waiting for a
// lock), so that the broken case fails the test instead of hanging it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace duopanel::test {

// What RunInChildWithin gives for a child that had to be killed.
inline constexpr int kChildTimedOut = -1;

// Runs `body` in a forked child and gives its result (its exit status, or
// 128 + signal), or kChildTimedOut when it has not ended within `bound`.
inline int RunInChildWithin(std::chrono::milliseconds bound, const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  if (pid < 0) return kChildTimedOut;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return kChildTimedOut;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace duopanel::test
