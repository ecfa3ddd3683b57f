// WinExec: starting a program from a command line, without a shell.
#include <win32/error.h>
#include <win32/process.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace win32 {
namespace {

constexpr UINT kStarted = 33;  // any value above 31 means success

bool EndsWithExe(const std::string& name) {
  if (name.size() <= 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".exe";
}

UINT ErrorCodeOf(int error) {
  switch (error) {
    case ENOMEM: return 0;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOEXEC: return ERROR_BAD_FORMAT;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    default: return ERROR_FILE_NOT_FOUND;
  }
}

// Waits for the child in a thread of its own, so that it leaves no zombie
// and no signal handler of the program is touched.
void ReapWhenDone(pid_t child) {
  try {
    std::thread([child] {
      int status = 0;
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // Without a thread to wait, try once now; a child still running then is
    // reaped by init when this process ends.
    int status = 0;
    waitpid(child, &status, WNOHANG);
  }
}

// Starts the program with a clean slate: no descriptor of ours beyond the
// standard ones, input from /dev/null (a hidden program has no console), no
// blocked signals and every signal at its default, whatever this process
// ignores or handles.
int Spawn(const std::string& file, char* const* argv, pid_t* child) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const int error = posix_spawn(child, file.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

}  // namespace

std::optional<std::vector<std::string>> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (const char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;  // "" is an empty word
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word.push_back(c);
      inWord = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inWord) words.push_back(std::move(word));
  return words;
}

}  // namespace win32

UINT WinExec(LPCSTR commandLine, UINT /*show*/) {
  const auto words = commandLine ? win32::SplitCommandLine(commandLine) : std::nullopt;
  if (!words || words->empty() || (*words)[0].empty()) return ERROR_FILE_NOT_FOUND;

  const std::string& program = (*words)[0];
  auto file = win32::FindProgramOnPath(program);
  if (!file && win32::EndsWithExe(program)) file = win32::FindProgramOnPath(program.substr(0, program.size() - 4));
  if (!file) return ERROR_FILE_NOT_FOUND;

  std::vector<char*> argv;
  for (const std::string& w : *words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);

  pid_t child = 0;
  const int error = win32::Spawn(*file, argv.data(), &child);
  if (error != 0) return win32::ErrorCodeOf(error);
  win32::ReapWhenDone(child);
  return win32::kStarted;
}
