// The HKEY values handed out by RegOpenKeyExA and RegCreateKeyExA.
#pragma once

#include "key_store.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace win32::registry {

// Open keys of the process by handle. Handles are never reused, so a closed
// handle stays invalid instead of quietly naming another key.
class KeyHandles {
 public:
  static KeyHandles& Instance();

  HKEY Add(OpenKey key);
  // The key of a handle, HKEY_CURRENT_USER included (it opens the root);
  // null with `status` set when the handle is not valid.
  std::shared_ptr<const OpenKey> Resolve(HKEY handle, LONG& status) const;
  bool Close(HKEY handle);

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::uintptr_t, std::shared_ptr<const OpenKey>> keys_;
  std::uintptr_t next_ = 0x1000;
};

}  // namespace win32::registry
