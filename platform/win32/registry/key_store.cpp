/*
 * Stores each registry key as a folder and its values as one text file inside that folder. An open
 * key is a folder descriptor plus a path: file operations go through the descriptor, while the
 * path only feeds problem reports. Opening a subkey, reading and writing first check that the
 * folder still exists, since a descriptor outlives its folder's removal. Values are replaced by
 * renaming a finished temporary file, so a reader finds either the old text or the new. Writing
 * counts on the caller already holding a TreeLock, because the functions here do not take it
 * themselves.
 */
#include "key_store.h"

#include "diagnostics.h"
#include "registry_root.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace win32::registry {
namespace {

constexpr const char* kValueFile = ".values.reg";
constexpr const char* kNewValueFile = ".values.reg.new";
constexpr const char* kLockFile = ".lock";
// Far above any real key (a value holds at most 1 MiB, about 3 MiB as text);
// a bigger file is not ours and is not read into memory.
constexpr off_t kMaxValueFileSize = 64 << 20;

// `otherwise` lets the caller say whether an unlisted error counts as a failed read or a failed
// write.
LONG StatusOfErrno(int error, LONG otherwise) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    // Opening a symbolic link with O_NOFOLLOW gives ELOOP, or ENOTDIR when O_DIRECTORY is also
    // set, so a refused link is reported as access denied.
    case ENOTDIR:
    case ELOOP: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_OUTOFMEMORY;
    default: return otherwise;
  }
}

// Reads errno, so it must run before any call that could change it.
std::string Describe(const std::string& path, const char* what) {
  return path + ": " + what + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  // write may take only part of the text: if 4096 of 10000 bytes go out, the next round starts at
  // offset 4096. A result of 0 counts as failure, which keeps the loop from spinning.
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The whole of a regular file, or false (errno set) when it cannot be read.
bool ReadAll(int fd, std::string& text) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  // A non-regular file gets the same EFBIG as an oversized one, and ReadValues turns that into
  // ERROR_REGISTRY_CORRUPT.
  if (!S_ISREG(info.st_mode) || info.st_size > kMaxValueFileSize) {
    errno = EFBIG;
    return false;
  }
  text.clear();
  char buffer[8192];
  while (true) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(buffer, static_cast<std::size_t>(n));
    // Checked again while reading, because the file can grow after fstat.
    if (static_cast<off_t>(text.size()) > kMaxValueFileSize) {
      errno = EFBIG;
      return false;
    }
  }
}

// Opens (and when asked creates) one folder below `parent`, never through a
// symbolic link.
LONG OpenFolder(int parent, const std::string& name, bool create, UniqueFd& result, bool& created) {
  created = false;
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  result = UniqueFd(openat(parent, name.c_str(), flags));
  if (!result && errno == ENOENT && create) {
    // EEXIST means someone else made the folder after the first open failed. It is then opened
    // like an existing one, and `created` stays false.
    if (mkdirat(parent, name.c_str(), 0700) == 0)
      created = true;
    else if (errno != EEXIST)
      return StatusOfErrno(errno, ERROR_CANTWRITE);
    result = UniqueFd(openat(parent, name.c_str(), flags));
  }
  return result ? ERROR_SUCCESS : StatusOfErrno(errno, ERROR_CANTREAD);
}

// Whether a key folder holds nothing but its own value file (and perhaps a
// temporary one left by a writer that died): no subkeys, and nothing that is
// not the registry's.
bool HoldsOnlyValues(int folder) {
  // closedir closes the descriptor it was given, so the scan works on a duplicate. The duplicate
  // shares its read position with `folder`, which should therefore be freshly opened, as it is in
  // DeleteSubKey.
  const int fd = fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return false;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return false;
  }
  bool onlyValues = true;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != ".." && name != kValueFile && name != kNewValueFile) {
      onlyValues = false;
      break;
    }
  }
  closedir(dir);
  return onlyValues;
}

}  // namespace

// The lock lasts as long as `file_` stays open. Each TreeLock opens the lock file itself, so two
// of them exclude each other even within one process; a thread that already holds one would block
// forever on a second.
TreeLock::TreeLock(LONG& status) {
  UniqueFd root = OpenRegistryRoot(status);
  if (!root) return;
  file_ = UniqueFd(openat(root.get(), kLockFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file_) {
    ReportRegistryProblem(Describe(RegistryRootPath() + "/" + kLockFile, "cannot open the lock file"));
    status = StatusOfErrno(errno, ERROR_CANTWRITE);
    return;
  }
  while (flock(file_.get(), LOCK_EX) != 0) {
    if (errno != EINTR) {
      status = ERROR_CANTWRITE;
      file_.reset();
      return;
    }
  }
  status = ERROR_SUCCESS;
}

// A removed folder can still be reached through an open descriptor, but its link count has dropped
// to zero.
LONG CheckNotDeleted(const OpenKey& key) {
  struct stat info {};
  if (fstat(key.folder.get(), &info) != 0) return ERROR_CANTREAD;
  return info.st_nlink == 0 ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

// Walks down one folder at a time: {"a", "b"} opens a below the parent, then b below a. An empty
// list yields another descriptor for the parent itself. `result` is set only on success, but
// folders created before a failure remain. `created` speaks of the last folder alone.
LONG OpenSubKey(const OpenKey& parent, const std::vector<std::string>& folders, bool create,
                OpenKey& result, bool* created) {
  if (LONG status = CheckNotDeleted(parent); status != ERROR_SUCCESS) return status;
  // A duplicate, so that replacing `current` in the loop leaves the parent's own descriptor open.
  UniqueFd current(fcntl(parent.folder.get(), F_DUPFD_CLOEXEC, 0));
  if (!current) return ERROR_OUTOFMEMORY;
  std::string path = parent.path;
  bool lastCreated = false;
  for (const auto& name : folders) {
    UniqueFd next;
    if (LONG status = OpenFolder(current.get(), name, create, next, lastCreated); status != ERROR_SUCCESS) {
      // A missing key is an ordinary answer, so it is returned without a report.
      if (status != ERROR_FILE_NOT_FOUND)
        ReportRegistryProblem(Describe(path + "/" + name, "cannot open the key folder"));
      return status;
    }
    current = std::move(next);
    path += "/" + name;
  }
  result.folder = std::move(current);
  result.path = std::move(path);
  if (created) *created = lastCreated;
  return ERROR_SUCCESS;
}

LONG ReadValues(const OpenKey& key, ValueList& values) {
  if (LONG status = CheckNotDeleted(key); status != ERROR_SUCCESS) return status;
  const std::string filePath = key.path + "/" + kValueFile;
  UniqueFd file(openat(key.folder.get(), kValueFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!file) {
    // A key without a value file is valid and simply has no values.
    if (errno == ENOENT) {
      values = ValueList();
      return ERROR_SUCCESS;
    }
    ReportRegistryProblem(Describe(filePath, "cannot open the value file"));
    return StatusOfErrno(errno, ERROR_CANTREAD);
  }
  std::string text;
  if (!ReadAll(file.get(), text)) {
    ReportRegistryProblem(Describe(filePath, "cannot read the value file"));
    return errno == EFBIG ? ERROR_REGISTRY_CORRUPT : StatusOfErrno(errno, ERROR_CANTREAD);
  }
  ParsedValueFile parsed = ParseValueFile(text);
  if (!parsed.ok) {
    ReportRegistryProblem(filePath + ":" + std::to_string(parsed.errorLine) + ": corrupt value file (" +
                          parsed.error + "); the key is left as it is");
    return ERROR_REGISTRY_CORRUPT;
  }
  values = std::move(parsed.values);
  return ERROR_SUCCESS;
}

LONG WriteValues(const OpenKey& key, const ValueList& values) {
  if (LONG status = CheckNotDeleted(key); status != ERROR_SUCCESS) return status;
  const int folder = key.folder.get();
  const std::string text = FormatValueFile(values);

  // Takes the error by value because unlinkat may overwrite errno, which is then restored for
  // Describe.
  auto fail = [&](int error) {
    unlinkat(folder, kNewValueFile, 0);
    errno = error;
    ReportRegistryProblem(Describe(key.path + "/" + kValueFile, "cannot write the value file"));
    return StatusOfErrno(error, ERROR_CANTWRITE);
  };
  // The tree lock is held, so the temporary name is ours alone; a leftover
  // from a writer that died is simply replaced.
  unlinkat(folder, kNewValueFile, 0);
  UniqueFd file(openat(folder, kNewValueFile, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  // The data must reach the disk before the rename; otherwise a crash could leave the final name
  // on an incomplete file.
  if (!file || !WriteAll(file.get(), text) || fsync(file.get()) != 0) return fail(errno);
  file.reset();
  if (renameat(folder, kNewValueFile, folder, kValueFile) != 0) return fail(errno);
  // Makes the rename itself durable.
  fsync(folder);
  return ERROR_SUCCESS;
}

// Deletes a single level: a key with subkeys or foreign files is refused with ERROR_ACCESS_DENIED
// before anything is removed.
LONG DeleteSubKey(const OpenKey& parent, const std::string& name) {
  OpenKey target;
  if (LONG status = OpenSubKey(parent, {name}, false, target, nullptr); status != ERROR_SUCCESS) return status;
  if (!HoldsOnlyValues(target.folder.get())) return ERROR_ACCESS_DENIED;
  const int folder = target.folder.get();
  // The folder must be empty before it can be removed. Either file may be absent, so ENOENT is no
  // error.
  for (const char* file : {kValueFile, kNewValueFile}) {
    if (unlinkat(folder, file, 0) != 0 && errno != ENOENT) {
      ReportRegistryProblem(Describe(target.path + "/" + file, "cannot delete"));
      return StatusOfErrno(errno, ERROR_CANTWRITE);
    }
  }
  // Fails on a folder that is not empty, so a subkey added since the scan is kept and the call
  // returns ERROR_CANTWRITE.
  if (unlinkat(parent.folder.get(), name.c_str(), AT_REMOVEDIR) != 0) {
    ReportRegistryProblem(Describe(target.path, "cannot delete the key folder"));
    return StatusOfErrno(errno, ERROR_CANTWRITE);
  }
  return ERROR_SUCCESS;
}

}  // namespace win32::registry
