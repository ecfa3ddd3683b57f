/*
 * Stores a file so that its path holds either the old contents or the complete new ones. The text
 * goes to a temporary file in the same folder, which is written, flushed and closed before a
 * rename puts it in place. Once the temporary file exists, a failed step unlinks it, and the error
 * names the final path rather than the temporary one.
 */
#include "atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>

namespace xfile::detail {
namespace {

Error WriteError(const std::filesystem::path& path, const char* step, int error) {
  return {ErrorKind::WriteFailed, "cannot " + std::string(step) + " " + path.string() + ": " + std::strerror(error)};
}

// A name beside `path` that no other writer picks: the process, a counter and
// a random part; O_EXCL below refuses any name that exists all the same.
std::filesystem::path TemporaryName(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937 random{std::random_device{}()};
  std::string name = "." + path.filename().string() + ".tmp-" + std::to_string(getpid()) + "-" +
                     std::to_string(counter++) + "-" + std::to_string(random());
  return path.parent_path() / name;
}

// write may take only part of the contents, so each pass drops the bytes already stored and goes
// on with the rest. A call interrupted by a signal is repeated.
bool WriteAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

Status WriteFileAtomically(const std::filesystem::path& path, std::string_view contents) {
  if (path.filename().empty()) return Error{ErrorKind::InvalidArgument, "no file name in " + path.string()};
  std::filesystem::path temporary;
  int fd = -1;
  // Only a name that is already taken earns another attempt; other errors return at once.
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = TemporaryName(path);
    // 0666 less the umask: the permissions any newly created file gets.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return WriteError(path, "create a temporary file for", errno);
  }
  if (fd < 0) return WriteError(path, "create a temporary file for", EEXIST);

  const bool written = WriteAll(fd, contents) && ::fsync(fd) == 0;
  // close may overwrite errno, so the cause of a failed write or fsync is kept first.
  const int writeErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(temporary.c_str());
    return WriteError(path, "write", written ? errno : writeErrno);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int renameErrno = errno;
    ::unlink(temporary.c_str());
    return WriteError(path, "replace", renameErrno);
  }
  return {};
}

}  // namespace xfile::detail
