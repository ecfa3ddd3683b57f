#include "instance_lock.h"

#include <win32/run_directory.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vireo {
namespace {

// The process id the lock file names, for the message that refuses a second
// driver; 0 when it names none.
long HolderOf(int fd) {
  char text[32] = {};
  const ssize_t got = pread(fd, text, sizeof text - 1, 0);
  return got > 0 ? std::strtol(text, nullptr, 10) : 0;
}

// Best effort: the lock works without the note.
void RecordHolder(int fd) {
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) != 0) return;
  [[maybe_unused]] const ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
}

}  // namespace

std::optional<InstanceLock> InstanceLock::Take(const Identity& identity, std::string& problem) {
  const auto folder = win32::PrivateRunDirectory("drivers");
  if (!folder) {
    problem = "no private run directory for the driver's lock";
    return std::nullopt;
  }
  const std::string path = *folder + "/" + win32::SanitizedFileName(identity.configKey) + ".lock";
  win32::UniqueFd file(open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file) {
    problem = "cannot open the lock file " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat info {};
  if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    problem = "the lock file " + path + " is not a regular file";
    return std::nullopt;
  }
  while (flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      problem = "cannot lock " + path + ": " + std::strerror(errno);
      return std::nullopt;
    }
    const long holder = HolderOf(file.get());
    std::string key = identity.configKey;
    if (key.ends_with('\\')) key.pop_back();
    problem = "another driver already runs for HKEY_CURRENT_USER\\" + key +
              (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string());
    return std::nullopt;
  }
  RecordHolder(file.get());
  return InstanceLock(std::move(file));
}

}  // namespace vireo
