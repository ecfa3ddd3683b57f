/*
 * Runs a tool to its end under a time bound and reads files whole, so that tests can compare exit
 * statuses and configuration text.
 */
#include "tools_fixture.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace tools_test {

std::optional<int> RunToEnd(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  const std::string file = program.string();
  std::vector<char*> argv{const_cast<char*>(file.c_str())};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, file.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
  std::optional<int> code;
  glasses_test::WaitUntil([&] {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) != child) return false;
    // A death by signal is reported as the shell does it: SIGTERM, 15, gives 143.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  });
  if (!code) {
    // After the kill the wait may block, and it keeps the child from staying a zombie.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  return code;
}

// A file that cannot be opened gives an empty text, just like an empty file.
std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace tools_test
