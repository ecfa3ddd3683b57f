#include "key_store.h"

#include "diagnostics.h"
#include "registry_root.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <win32/settings.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string_view>
#include <thread>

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

// A file modified this recently could be rewritten in place within the same
// tick of the file system's clock (at most 10 ms) without its time stamp
// moving, so its values are not kept for the next read.
constexpr long long kSettledNs = 20'000'000;
// How often a writer looks again whether the tree lock has been released.
constexpr auto kLockRetry = std::chrono::milliseconds(10);

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

long long NowNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

FileIdentity IdentityOf(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

std::chrono::milliseconds LockWait() {
  const int ms = settings::Int("DUOPANEL_REGISTRY_LOCK_MS", 3000);
  return std::chrono::milliseconds(std::max(ms, 0));
}

// Reads the rest of a regular file, or false (errno set) when it cannot be
// read or grows past what a value file can be.
bool ReadAll(int fd, std::string& text) {
  text.clear();
  char buffer[8192];
  while (true) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(buffer, static_cast<std::size_t>(n));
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

TreeLock::TreeLock(LONG& status) {
  UniqueFd root = OpenRegistryRoot(status);
  if (!root) return;
  const std::string lockPath = RegistryRootPath() + "/" + kLockFile;
  file_ = UniqueFd(openat(root.get(), kLockFile, O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file_) {
    ReportRegistryProblem(Describe(lockPath, "cannot open the lock file"));
    status = StatusOfErrno(errno, ERROR_CANTWRITE);
    return;
  }
  struct stat info {};
  if (fstat(file_.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    ReportRegistryProblem(lockPath + ": the lock file is not a regular file; nothing was changed");
    file_.reset();
    status = ERROR_CANTWRITE;
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + LockWait();
  while (flock(file_.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const bool held = errno == EWOULDBLOCK;
    if (!held || std::chrono::steady_clock::now() >= deadline) {
      ReportRegistryProblem(held ? lockPath + ": another process has held the registry lock for over " +
                                       std::to_string(LockWait().count()) + " ms; nothing was changed"
                                 : Describe(lockPath, "cannot take the registry lock"));
      file_.reset();
      status = held ? ERROR_LOCK_VIOLATION : ERROR_CANTWRITE;
      return;
    }
    std::this_thread::sleep_for(kLockRetry);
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

LONG ReadValues(const OpenKey& key, std::shared_ptr<const ValueList>& values) {
  if (LONG status = CheckNotDeleted(key); status != ERROR_SUCCESS) return status;
  const std::string filePath = key.path + "/" + kValueFile;
  // Without blocking: a FIFO put in the file's place must not hang us.
  UniqueFd file(openat(key.folder.get(), kValueFile, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (!file) {
    if (errno == ENOENT) {
      values = std::make_shared<const ValueList>();
      return ERROR_SUCCESS;
    }
    ReportRegistryProblem(Describe(filePath, "cannot open the value file"));
    return StatusOfErrno(errno, ERROR_CANTREAD);
  }
  struct stat info {};
  if (fstat(file.get(), &info) != 0) {
    ReportRegistryProblem(Describe(filePath, "cannot read the value file"));
    return StatusOfErrno(errno, ERROR_CANTREAD);
  }
  if (!S_ISREG(info.st_mode)) {
    ReportRegistryProblem(filePath + ": not a regular file; the key is left as it is");
    return ERROR_REGISTRY_CORRUPT;
  }
  if (info.st_size > kMaxValueFileSize) {
    ReportRegistryProblem(filePath + ": larger than any value file; the key is left as it is");
    return ERROR_REGISTRY_CORRUPT;
  }

  const FileIdentity identity = IdentityOf(info);
  ValueCache& cache = *key.cache;
  std::lock_guard lock(cache.mutex);
  if (cache.values && cache.identity == identity) {
    values = cache.values;
    return ERROR_SUCCESS;
  }
  const long long readAt = NowNs();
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
  values = std::make_shared<const ValueList>(std::move(parsed.values));
  const bool settled = readAt - identity.modifiedNs > kSettledNs && readAt - identity.changedNs > kSettledNs;
  cache.identity = identity;
  cache.values = settled ? values : nullptr;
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
