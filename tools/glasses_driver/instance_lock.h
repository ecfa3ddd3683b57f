// One driver per configuration key: a lock that the driver takes before it
// touches its key and holds for as long as it runs.
//
// The lock is a flock on "<run directory>/drivers/<key>.lock". The kernel
// releases it when the driver ends however it ends, so a driver that
// crashed never keeps the next one out, and a second driver on the same key
// is refused even when the first one's window cannot be found.
#pragma once

#include "identity.h"

#include <win32/unique_fd.h>

#include <optional>
#include <string>

namespace vireo {

class InstanceLock {
 public:
  // The lock of `identity`'s key, or nothing with the reason in `problem`
  // (another driver holds it, or the run directory cannot be used).
  static std::optional<InstanceLock> Take(const Identity& identity, std::string& problem);

 private:
  explicit InstanceLock(win32::UniqueFd file) : file_(std::move(file)) {}

  win32::UniqueFd file_;  // closing it releases the lock
};

}  // namespace vireo
