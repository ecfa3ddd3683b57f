// Process-wide handles of materials.
//
// A handle is a number a device takes in place of the object (render and
// light states hold DWORDs). Handles are never 0 and never reused, so a
// stale handle finds nothing rather than some later object.
#pragma once

#include <win32/types.h>

#include <mutex>
#include <unordered_map>

namespace d3d {

// T has `bool TryAddRef()` (a reference unless the object is going).
template <class T>
class HandleTable {
 public:
  DWORD Add(T* object) {
    std::lock_guard lock(mutex_);
    const DWORD handle = next_++;
    objects_.emplace(handle, object);
    return handle;
  }

  void Remove(DWORD handle) {
    std::lock_guard lock(mutex_);
    objects_.erase(handle);
  }

  // The object behind `handle` with one reference, or null.
  T* Acquire(DWORD handle) {
    std::lock_guard lock(mutex_);
    const auto found = objects_.find(handle);
    if (found == objects_.end() || !found->second->TryAddRef()) return nullptr;
    return found->second;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<DWORD, T*> objects_;
  DWORD next_ = 1;
};

}  // namespace d3d
