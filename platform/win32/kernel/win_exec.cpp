// WinExec: starting a program from a command line, without a shell.
#include <win32/error.h>
#include <win32/process.h>

#include "spawn.h"

#include <cerrno>
#include <sys/wait.h>
#include <system_error>
#include <thread>

namespace win32 {
namespace {

constexpr UINT kStarted = 33;  // any value above 31 means success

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
  if (!file && win32::kernel::EndsWithExe(program)) file = win32::FindProgramOnPath(program.substr(0, program.size() - 4));
  if (!file) return ERROR_FILE_NOT_FOUND;

  std::vector<char*> argv;
  for (const std::string& w : *words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);

  pid_t child = 0;
  const int error = win32::kernel::Spawn(*file, argv.data(), &child);
  if (error != 0) return win32::kernel::StartErrorOf(error);
  win32::ReapWhenDone(child);
  return win32::kStarted;
}
