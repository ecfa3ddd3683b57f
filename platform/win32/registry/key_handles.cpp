#include "key_handles.h"

#include "registry_root.h"

namespace win32::registry {
namespace {

// Handle values step by 4, as Windows handles do, and start well clear of
// null and of small integers that a caller might pass by mistake.
constexpr std::uintptr_t kHandleStep = 4;

std::uintptr_t HandleValue(HKEY handle) { return reinterpret_cast<std::uintptr_t>(handle); }

}  // namespace

KeyHandles& KeyHandles::Instance() {
  static KeyHandles handles;
  return handles;
}

HKEY KeyHandles::Add(OpenKey key) {
  std::lock_guard lock(mutex_);
  const std::uintptr_t value = next_;
  next_ += kHandleStep;
  keys_.emplace(value, std::make_shared<const OpenKey>(std::move(key)));
  return reinterpret_cast<HKEY>(value);
}

std::shared_ptr<const OpenKey> KeyHandles::Resolve(HKEY handle, LONG& status) const {
  if (handle == HKEY_CURRENT_USER) {
    auto root = std::make_shared<OpenKey>();
    root->folder = OpenRegistryRoot(status);
    if (!root->folder) return nullptr;
    root->access = KEY_ALL_ACCESS;
    root->path = RegistryRootPath();
    return root;
  }
  std::lock_guard lock(mutex_);
  const auto it = keys_.find(HandleValue(handle));
  if (it == keys_.end()) {
    status = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  status = ERROR_SUCCESS;
  return it->second;
}

bool KeyHandles::Close(HKEY handle) {
  std::lock_guard lock(mutex_);
  return keys_.erase(HandleValue(handle)) > 0;
}

}  // namespace win32::registry
