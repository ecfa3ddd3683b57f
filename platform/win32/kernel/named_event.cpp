// Named events: an event's state in a file of the run directory, mapped by
// every process that opens the name.
//
// The file lives as long as some process has the event open, as a named
// object on the original platform does. Each file lists the processes that
// have it open; an entry whose process is gone is dropped, so an event left
// behind by a crashed program does not outlive it. Everything here runs with
// the wait hub locked, which also makes creating a name atomic across
// processes.
#include "event_object.h"
#include "wait_hub.h"

#include <win32/error.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32::kernel {
namespace {

constexpr std::uint32_t kEventMagic = 0x54564544;  // "DEVT"
constexpr std::uint32_t kMaxOpeners = 64;

struct Opener {
  std::int32_t pid;
  std::uint32_t count;  // Event objects of that process (normally 1)
};

struct SharedEventFile {
  std::uint32_t magic;
  std::uint32_t layout;  // sizeof(SharedEventFile)
  EventState state;
  Opener openers[kMaxOpeners];
};

bool IsAlive(std::int32_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

// Drops the entries of processes that are gone; returns how many remain.
std::uint32_t PruneOpeners(SharedEventFile* file) {
  std::uint32_t live = 0;
  for (Opener& opener : file->openers) {
    if (opener.pid == 0) continue;
    if (opener.count == 0 || !IsAlive(opener.pid))
      opener = Opener{};
    else
      ++live;
  }
  return live;
}

bool AddOpener(SharedEventFile* file, std::int32_t pid) {
  Opener* freeSlot = nullptr;
  for (Opener& opener : file->openers) {
    if (opener.pid == pid) {
      ++opener.count;
      return true;
    }
    if (opener.pid == 0 && freeSlot == nullptr) freeSlot = &opener;
  }
  if (freeSlot == nullptr) return false;
  *freeSlot = Opener{pid, 1};
  return true;
}

// Returns whether any process still has the event open.
bool RemoveOpener(SharedEventFile* file, std::int32_t pid) {
  for (Opener& opener : file->openers)
    if (opener.pid == pid && --opener.count == 0) opener = Opener{};
  return PruneOpeners(file) > 0;
}

void Initialize(SharedEventFile* file, bool manualReset, bool initialState) {
  *file = SharedEventFile{};
  file->state.manualReset = manualReset ? 1 : 0;
  file->state.signaled = initialState ? 1 : 0;
  file->layout = sizeof(SharedEventFile);
  file->magic = kEventMagic;
}

class NamedEvent final : public Event {
 public:
  NamedEvent(SharedEventFile* file, std::string path) : Event(&file->state), file_(file), path_(std::move(path)) {}

  ~NamedEvent() override {
    {
      WaitHub::Lock lock(WaitHub::Instance());
      if (!RemoveOpener(file_, getpid())) unlink(path_.c_str());
    }
    munmap(file_, sizeof(SharedEventFile));
  }

 private:
  SharedEventFile* file_;
  std::string path_;
};

// Opens the file of `path`, creating it when `create` and it does not exist.
// Returns the descriptor, with `fresh` telling whether it was created.
int OpenFile(const std::string& path, bool create, bool* fresh, std::uint32_t* error) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      *fresh = false;
      return fd;
    }
    if (errno != ENOENT) break;
    if (!create) {
      *error = ERROR_FILE_NOT_FOUND;
      return -1;
    }
    const int created = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (created >= 0) {
      *fresh = true;
      return created;
    }
    if (errno != EEXIST) break;
  }
  *error = ERROR_ACCESS_DENIED;
  return -1;
}

// Maps an opened event file after checking that it is one of ours: a
// regular file of this user, closed to others, of the right size and kind.
SharedEventFile* MapFile(int fd, bool fresh, std::uint32_t* error) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) != 0) {
    *error = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  if (fresh && ftruncate(fd, sizeof(SharedEventFile)) != 0) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  if (!fresh && info.st_size != static_cast<off_t>(sizeof(SharedEventFile))) {
    *error = ERROR_INVALID_HANDLE;  // the name belongs to something else
    return nullptr;
  }
  void* memory = mmap(nullptr, sizeof(SharedEventFile), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  return static_cast<SharedEventFile*>(memory);
}

}  // namespace

std::shared_ptr<Event> OpenNamedEvent(const std::string& fileName, bool create, bool manualReset,
                                      bool initialState, bool* existed, std::uint32_t* error) {
  WaitHub& hub = WaitHub::Instance();
  if (!hub.directory()) {
    *error = ERROR_PATH_NOT_FOUND;
    return nullptr;
  }
  const std::string path = *hub.directory() + "/event." + fileName;

  WaitHub::Lock lock(hub);
  bool fresh = false;
  const int fd = OpenFile(path, create, &fresh, error);
  if (fd < 0) return nullptr;
  SharedEventFile* file = MapFile(fd, fresh, error);
  close(fd);
  if (file == nullptr) return nullptr;

  if (!fresh) {
    // A file no live process has open is what a crashed program left: the
    // event it held no longer exists.
    const bool ours = file->magic == kEventMagic && file->layout == sizeof(SharedEventFile);
    const bool abandoned = file->magic == 0 || (ours && PruneOpeners(file) == 0);
    if (!ours && !abandoned) {
      munmap(file, sizeof(SharedEventFile));
      *error = ERROR_INVALID_HANDLE;
      return nullptr;
    }
    if (abandoned) {
      if (!create) {
        munmap(file, sizeof(SharedEventFile));
        unlink(path.c_str());
        *error = ERROR_FILE_NOT_FOUND;
        return nullptr;
      }
      fresh = true;
    }
  }
  if (fresh) Initialize(file, manualReset, initialState);
  if (!AddOpener(file, getpid())) {
    munmap(file, sizeof(SharedEventFile));
    *error = ERROR_TOO_MANY_OPEN_FILES;
    return nullptr;
  }
  *existed = !fresh;
  return std::make_shared<NamedEvent>(file, path);
}

}  // namespace win32::kernel
