// The lock and condition under which every waitable object changes state.
// Internal to the kernel module.
//
// All waitable objects of a process, and the named events of every process
// of the user, share one hub: a process-shared, robust mutex and a futex
// word that counts state changes, kept in a file of the private run
// directory.
// A state change happens under the mutex and wakes every waiter, which then
// re-examines its own objects. That makes waiting for several objects at
// once (even objects of other processes) a plain loop, and waiting for all
// of them atomic. The traffic is small: a handful of events per program.
#pragma once

#include <ctime>
#include <optional>
#include <pthread.h>
#include <string>

namespace win32::kernel {

struct HubMemory;

class WaitHub {
 public:
  // The process's hub, set up on first use.
  static WaitHub& Instance();

  // Where named objects live; nothing when the run directory is unusable,
  // and then the hub is private to this process.
  const std::optional<std::string>& directory() const { return directory_; }

  // Holds the hub's mutex. A holder that died with the mutex is recovered
  // from: each object's state is a set of independent words, always valid.
  class Lock {
   public:
    explicit Lock(WaitHub& hub);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    WaitHub& hub_;
  };

  // Both need the lock held.
  void WakeAllLocked();
  // Sleeps until woken or `deadline` (CLOCK_MONOTONIC) passes.
  void SleepLocked(const timespec& deadline);

 private:
  WaitHub();
  HubMemory* memory_ = nullptr;
  bool shared_ = false;  // the memory is the mapped file, not this process's own
  std::optional<std::string> directory_;
};

// CLOCK_MONOTONIC now, and `milliseconds` from now.
timespec MonotonicNow();
timespec MonotonicAfter(unsigned milliseconds);
bool IsPast(const timespec& deadline);

}  // namespace win32::kernel
