// The hub: a shared robust mutex and a futex word in the run directory.
#include "wait_hub.h"

#include <win32/run_directory.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <climits>
#include <fcntl.h>
#include <linux/futex.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32::kernel {

// Waiters sleep on `changes`, a counter that every state change bumps,
// rather than on a process-shared condition variable: a condition variable
// keeps the bookkeeping of its waiters inside itself, so a process killed
// while waiting (a synchronisation source stopped with SIGKILL, a crashed
// test) can leave it wedged for every other process of the user. A futex
// word holds no such state; a dead waiter simply stops waiting.
struct HubMemory {
  std::uint32_t magic;
  std::uint32_t layout;  // sizeof(HubMemory): a different build does not share
  pthread_mutex_t mutex;
  std::uint32_t changes;
};

namespace {

constexpr std::uint32_t kHubMagic = 0x42555044;  // "DPUB"
// The file's name says its layout, so that a hub left by an older build is
// never mapped as this one.
constexpr const char* kHubFileName = "/hub-futex";

long Futex(std::uint32_t* word, int operation, std::uint32_t value, const timespec* timeout) {
  return syscall(SYS_futex, word, operation, value, timeout, nullptr, FUTEX_BITSET_MATCH_ANY);
}

void InitializeHub(HubMemory* hub, bool processShared) {
  const int shared = processShared ? PTHREAD_PROCESS_SHARED : PTHREAD_PROCESS_PRIVATE;
  pthread_mutexattr_t mutexAttributes;
  pthread_mutexattr_init(&mutexAttributes);
  pthread_mutexattr_setpshared(&mutexAttributes, shared);
  pthread_mutexattr_setrobust(&mutexAttributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&hub->mutex, &mutexAttributes);
  pthread_mutexattr_destroy(&mutexAttributes);
  hub->changes = 0;

  hub->layout = sizeof(HubMemory);
  __atomic_store_n(&hub->magic, kHubMagic, __ATOMIC_RELEASE);
}

// Maps the user's hub file, creating and initialising it when it is new.
// The file lock keeps two processes from initialising it at once; it is
// released by the kernel if the initialiser dies.
HubMemory* MapSharedHub(const std::string& directory) {
  const std::string path = directory + kHubFileName;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  HubMemory* hub = nullptr;
  struct stat info {};
  if (flock(fd, LOCK_EX) == 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
      (info.st_mode & 077) == 0) {
    const bool fresh = info.st_size == 0;
    if (fresh && ftruncate(fd, sizeof(HubMemory)) != 0) {
      close(fd);
      return nullptr;
    }
    if (fresh || info.st_size == static_cast<off_t>(sizeof(HubMemory))) {
      void* memory = mmap(nullptr, sizeof(HubMemory), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (memory != MAP_FAILED) {
        hub = static_cast<HubMemory*>(memory);
        // A file whose initialiser died before finishing has no magic yet.
        if (hub->magic != kHubMagic) InitializeHub(hub, true);
        if (hub->layout != sizeof(HubMemory)) {
          munmap(memory, sizeof(HubMemory));
          hub = nullptr;
        }
      }
    }
  }
  flock(fd, LOCK_UN);
  close(fd);
  return hub;
}

}  // namespace

WaitHub& WaitHub::Instance() {
  static WaitHub* hub = new WaitHub;  // never destroyed: usable during exit
  return *hub;
}

WaitHub::WaitHub() {
  directory_ = PrivateRunDirectory("kernel");
  if (directory_) memory_ = MapSharedHub(*directory_);
  shared_ = memory_ != nullptr;
  if (memory_ == nullptr) {
    std::fprintf(stderr,
                 "duopanel: no private run directory for kernel objects; named events are not shared with other "
                 "processes\n");
    directory_.reset();
    memory_ = new HubMemory{};
    InitializeHub(memory_, false);
  }
}

WaitHub::Lock::Lock(WaitHub& hub) : hub_(hub) {
  if (pthread_mutex_lock(&hub_.memory_->mutex) == EOWNERDEAD) pthread_mutex_consistent(&hub_.memory_->mutex);
}

WaitHub::Lock::~Lock() { pthread_mutex_unlock(&hub_.memory_->mutex); }

void WaitHub::WakeAllLocked() {
  __atomic_add_fetch(&memory_->changes, 1, __ATOMIC_RELEASE);
  Futex(&memory_->changes, shared_ ? FUTEX_WAKE : FUTEX_WAKE_PRIVATE, INT_MAX, nullptr);
}

void WaitHub::SleepLocked(const timespec& deadline) {
  // The count is read under the lock and every change bumps it under the
  // lock, so a change between the unlock and the wait makes the wait return
  // at once: no wake-up is lost.
  const std::uint32_t seen = __atomic_load_n(&memory_->changes, __ATOMIC_ACQUIRE);
  pthread_mutex_unlock(&memory_->mutex);
  // FUTEX_WAIT_BITSET takes an absolute CLOCK_MONOTONIC deadline.
  const int operation = shared_ ? FUTEX_WAIT_BITSET : (FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG);
  Futex(&memory_->changes, operation, seen, &deadline);
  if (pthread_mutex_lock(&memory_->mutex) == EOWNERDEAD) pthread_mutex_consistent(&memory_->mutex);
}

timespec MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

timespec MonotonicAfter(unsigned milliseconds) {
  timespec t = MonotonicNow();
  t.tv_sec += milliseconds / 1000;
  t.tv_nsec += static_cast<long>(milliseconds % 1000) * 1'000'000L;
  if (t.tv_nsec >= 1'000'000'000L) {
    t.tv_sec += 1;
    t.tv_nsec -= 1'000'000'000L;
  }
  return t;
}

bool IsPast(const timespec& deadline) {
  const timespec now = MonotonicNow();
  return now.tv_sec > deadline.tv_sec || (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec);
}

}  // namespace win32::kernel
