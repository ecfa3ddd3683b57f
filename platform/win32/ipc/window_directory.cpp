/*
 * Keeps a folder in which each shared window has a small text entry and a socket under the same
 * name, "<pid>-<n>". Publish writes an entry through FormatEntry; List reads entries back through
 * ParseEntry and, on the way, deletes files whose process has ended. The pid in the file name
 * decides that, so cleaning up works even when an entry is unreadable or only the socket is left.
 */
#include "window_directory.h"

#include <win32/run_directory.h>
#include <win32/unique_fd.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>

namespace win32::ipc {
namespace {

constexpr std::string_view kEntryHeader = "duopanel-window 1";
constexpr std::string_view kEntrySuffix = ".window";
constexpr std::string_view kSocketSuffix = ".sock";
// An entry holds a class name and a title; anything bigger is not one.
constexpr std::size_t kMaxEntrySize = 4096;

// Keeps each value on one line, as ParseEntry splits at newlines before it unescapes. The
// backslash is doubled so that a title holding a real backslash followed by n does not come back
// as a line break.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash at the very end escapes nothing, so the text is malformed.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

// The value of a "key=value" line, when the line has that key.
std::optional<std::string_view> Field(std::string_view line, std::string_view key) {
  // The length test comes first so that line[key.size()] exists. "class=" passes and gives an
  // empty value.
  if (line.size() <= key.size() || !line.starts_with(key) || line[key.size()] != '=') return std::nullopt;
  return line.substr(key.size() + 1);
}

// "<pid>-<n>" with both parts decimal; gives the pid.
std::optional<pid_t> PidOfName(std::string_view name) {
  // "4321-7" gives 4321; "4321-", "-7" and "4321-7-1" give nothing. List may delete files on the
  // strength of this pid, so a name that doesn't match in full is left alone.
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) return std::nullopt;
  if (!std::all_of(name.begin() + static_cast<long>(dash) + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
  if (error != std::errc() || end != name.data() + dash || pid <= 0) return std::nullopt;
  return pid;
}

bool ReadSmallFile(const std::string& path, std::string& text) {
  // O_NONBLOCK keeps open from waiting for a writer if the name is a FIFO, which the S_ISREG test
  // then rejects; O_NOFOLLOW refuses a symbolic link.
  UniqueFd file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (!file || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::size_t>(info.st_size) > kMaxEntrySize)
    return false;
  // One byte more than allowed, so a file that grew after fstat shows up as too big instead of
  // being cut off unnoticed.
  text.resize(kMaxEntrySize + 1);
  const ssize_t got = read(file.get(), text.data(), text.size());
  if (got < 0 || static_cast<std::size_t>(got) > kMaxEntrySize) return false;
  text.resize(static_cast<std::size_t>(got));
  return true;
}

}  // namespace

// Signal 0 only checks that the process exists; EPERM means it does but belongs to someone else.
// The pid must be positive, as kill gives zero and negative values other meanings.
bool ProcessIsAlive(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// ParseEntry expects these four lines in exactly this order, so change both together.
std::string FormatEntry(const WindowEntry& entry) {
  return std::string(kEntryHeader) + "\npid=" + std::to_string(entry.pid) + "\nclass=" + Escaped(entry.className) +
         "\ntitle=" + Escaped(entry.title) + "\n";
}

std::optional<WindowEntry> ParseEntry(const std::string& name, const std::string& text) {
  std::vector<std::string_view> lines;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // a whole entry ends with a newline
    lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  if (lines.size() != 4 || lines[0] != kEntryHeader) return std::nullopt;
  const auto pid = Field(lines[1], "pid");
  const auto className = Field(lines[2], "class");
  const auto title = lines[3] == "title=" ? std::optional<std::string_view>("") : Field(lines[3], "title");
  if (!pid || !className || !title) return std::nullopt;

  WindowEntry entry;
  entry.name = name;
  const auto [end, error] = std::from_chars(pid->data(), pid->data() + pid->size(), entry.pid);
  // The pid inside must match the one in the file name; a name without a valid pid fails the
  // comparison too.
  if (error != std::errc() || end != pid->data() + pid->size() || PidOfName(name) != entry.pid) return std::nullopt;
  auto unescapedClass = Unescaped(*className);
  auto unescapedTitle = Unescaped(*title);
  if (!unescapedClass || !unescapedTitle) return std::nullopt;
  entry.className = std::move(*unescapedClass);
  entry.title = std::move(*unescapedTitle);
  return entry;
}

std::optional<WindowDirectory> WindowDirectory::Open() {
  auto folder = PrivateRunDirectory("windows");
  if (!folder) return std::nullopt;
  return WindowDirectory(std::move(*folder));
}

std::string WindowDirectory::SocketPath(const std::string& name) const {
  return folder_ + "/" + name + std::string(kSocketSuffix);
}

bool WindowDirectory::Publish(const WindowEntry& entry) const {
  const std::string path = folder_ + "/" + entry.name + std::string(kEntrySuffix);
  const std::string temporary = path + ".new";
  const std::string text = FormatEntry(entry);
  // O_EXCL below would fail on a temporary file left by an interrupted attempt.
  unlink(temporary.c_str());
  UniqueFd file(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  const bool written =
      file && write(file.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
  file.reset();
  // rename replaces the old entry in one step, so a reader sees either the old text or the whole
  // new one. List skips the ".new" suffix.
  if (written && rename(temporary.c_str(), path.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

void WindowDirectory::Remove(const std::string& name) const {
  // The entry goes before the socket, so a listing made in between does not offer a window whose
  // socket is gone. Files already missing do no harm.
  unlink((folder_ + "/" + name + std::string(kEntrySuffix)).c_str());
  unlink(SocketPath(name).c_str());
}

std::vector<WindowEntry> WindowDirectory::List() const {
  std::vector<std::string> names;
  // All names are collected first because Remove changes the folder during the loop below. A
  // folder that can't be opened gives an empty list.
  if (DIR* dir = opendir(folder_.c_str())) {
    while (const dirent* file = readdir(dir)) names.emplace_back(file->d_name);
    closedir(dir);
  }
  // Gives a repeatable order, by bytes and not by number: "10-1" comes before "9-1". FindRemote
  // takes the first match that answers.
  std::sort(names.begin(), names.end());

  std::vector<WindowEntry> entries;
  for (std::string_view file : names) {
    const bool isEntry = file.ends_with(kEntrySuffix);
    if (!isEntry && !file.ends_with(kSocketSuffix)) continue;
    const std::string name(file.substr(0, file.size() - (isEntry ? kEntrySuffix : kSocketSuffix).size()));
    const auto pid = PidOfName(name);
    if (!pid) continue;
    if (!ProcessIsAlive(*pid)) {
      Remove(name);  // left behind by a process that ended without tidying up
      continue;
    }
    std::string text;
    // Sockets matter only for the cleanup above. An entry withdrawn since the folder was read
    // fails to open and is skipped.
    if (!isEntry || !ReadSmallFile(folder_ + "/" + std::string(file), text)) continue;
    if (auto entry = ParseEntry(name, text)) entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace win32::ipc
