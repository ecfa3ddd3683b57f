/*
 * Starts a child with posix_spawnp, polls until it ends or its time is up, and returns its exit
 * code with what it printed. RunProgram has the child write to a log in the given folder, passes
 * the process id to Reap, then reads and removes the log. The child sees just the variables in the
 * given map, so callers start from CurrentEnvironment and change that copy.
 */
#include "run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace package_test {
namespace {

// The result points into `strings`, which must outlive it unchanged; the closing null ends the
// array for the spawn call.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Waits for `child` until `deadline`, then kills it; its exit code or -1.
int Reap(pid_t child, std::chrono::steady_clock::time_point deadline) {
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      // SIGKILL cannot be ignored, so this blocking wait ends soon; without it the child would
      // stay a zombie.
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

std::map<std::string, std::string> CurrentEnvironment() {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return variables;
}

ProgramRun RunProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                      const std::filesystem::path& folder, std::chrono::seconds patience) {
  std::vector<std::string> arguments = argv;
  std::vector<std::string> variables;
  for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
  std::vector<char*> argumentPointers = Pointers(arguments);
  std::vector<char*> variablePointers = Pointers(variables);
  const std::filesystem::path log = folder / ("output-" + std::to_string(getpid()) + ".log");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Has to follow the open above, so that both streams share the log and its write position.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t child = 0;
  // The program is looked up on this process's PATH, not on the one in `environment`.
  const int started = posix_spawnp(&child, arguments.front().c_str(), &actions, nullptr, argumentPointers.data(),
                                   variablePointers.data());
  posix_spawn_file_actions_destroy(&actions);

  ProgramRun run;
  // The error is the return value itself. No child exists to wait for, and exitCode keeps its -1.
  if (started != 0) {
    run.output = "could not start " + arguments.front();
    return run;
  }
  run.exitCode = Reap(child, std::chrono::steady_clock::now() + patience);
  std::ifstream in(log);
  std::ostringstream text;
  text << in.rdbuf();
  run.output = text.str();
  std::filesystem::remove(log);
  return run;
}

}  // namespace package_test
