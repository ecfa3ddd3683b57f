/*
 * Finds a program on PATH, runs it as a child process and parses the text it writes about an
 * image. The steps share no state: the caller passes the path found to the run, has the program
 * write a dump, and then has that dump read back. A missing program, a failed run and a malformed
 * dump are reported through the return value.
 */
#include "image_magick.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bmp_test {

std::optional<std::filesystem::path> FindConvert() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(folder) / "convert";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

bool Run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
         const std::filesystem::path& log) {
  std::vector<std::string> words = {program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers refer into words, so the list must be complete first: a later insertion could
  // move the strings.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // Must follow the opening of the log, since it copies whatever standard output is at that
  // moment. Both streams then append to the one file.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t child = 0;
  const int started = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return false;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<TextDump> ReadTextDump(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  TextDump dump;
  int maxValue = 0;
  char space[32] = {};
  if (std::sscanf(line.c_str(), "# ImageMagick pixel enumeration: %d,%d,%d,%31s", &dump.width, &dump.height,
                  &maxValue, space) != 4 ||
      maxValue != 255 || dump.width <= 0 || dump.height <= 0)
    return std::nullopt;
  dump.alpha = std::string(space).ends_with("a");
  dump.pixels.resize(static_cast<std::size_t>(dump.width) * dump.height);
  std::size_t seen = 0;
  while (std::getline(in, line)) {
    int x = 0, y = 0, v[4] = {};
    const int fields = std::sscanf(line.c_str(), "%d,%d: (%d,%d,%d,%d)", &x, &y, &v[0], &v[1], &v[2], &v[3]);
    if (fields < 3 || x < 0 || y < 0 || x >= dump.width || y >= dump.height) return std::nullopt;
    TextDump::Pixel& pixel = dump.pixels[static_cast<std::size_t>(y) * dump.width + x];
    // The count includes x and y, so the rest is the number of channel values: "3,0: (12,200)"
    // matches 4 fields, leaving 2, which is grey 12 with alpha 200.
    switch (fields - 2) {
      case 1: pixel = {v[0], v[0], v[0], 255}; break;   // grey
      case 2: pixel = {v[0], v[0], v[0], v[1]}; break;  // grey and alpha
      case 3: pixel = {v[0], v[1], v[2], 255}; break;
      default: pixel = {v[0], v[1], v[2], v[3]}; break;
    }
    ++seen;
  }
  // A dump with too few lines would otherwise leave default black pixels that look like real ones.
  if (seen != dump.pixels.size()) return std::nullopt;
  return dump;
}

}  // namespace bmp_test
