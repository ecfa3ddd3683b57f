/*
 * Starts a child program with its stderr sent to a file of its own, then collects its exit status
 * by polling, killing it when time runs out. The constructor only starts the child, so two can run
 * side by side; Wait reaps it, and the destructor kills and reaps one that nobody waited for.
 */
#include "tools_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace tools_test {

std::optional<int> RunToEnd(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  ToolRun run(program, arguments);
  return run.Wait();
}

ToolRun::ToolRun(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  static int serial = 0;
  errors_ = glasses_test::ScratchFolder() / ("stderr-" + std::to_string(++serial));
  const std::string file = program.string();
  // argv only borrows the strings' buffers, so `file` and `arguments` must live until posix_spawn
  // returns.
  std::vector<char*> argv{const_cast<char*>(file.c_str())};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (posix_spawn(&pid_, file.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

ToolRun::~ToolRun() {
  if (pid_ < 0 || code_) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

std::optional<int> ToolRun::Wait(std::chrono::milliseconds bound) {
  if (pid_ < 0 || code_) return code_;
  glasses_test::WaitUntil(
      [&] {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        // A child ended by a signal reports 128 plus its number, as shells do: SIGKILL (9) gives
        // 137.
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      },
      bound);
  if (!code_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // The child is reaped, so its pid must not be signalled again by the destructor.
    pid_ = -1;
  }
  return code_;
}

std::string ToolRun::Errors() const { return FileText(errors_); }

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace tools_test
