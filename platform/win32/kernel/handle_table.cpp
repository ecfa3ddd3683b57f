// The process's table of kernel object handles.
#include <win32/error.h>
#include <win32/kernel_object.h>

#include <mutex>
#include <unordered_map>

namespace win32 {
namespace {

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, HandleEntry> entries;
  std::uintptr_t next = 1;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // never destroyed: usable during exit
  return *table;
}

// Handles are multiples of 4, as the system's are, and never reused, so a
// stale handle cannot reach a newer object.
std::uintptr_t Key(HANDLE handle) { return reinterpret_cast<std::uintptr_t>(handle); }

}  // namespace

HANDLE InsertHandle(std::shared_ptr<KernelObject> object, DWORD access) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  const std::uintptr_t key = table.next++ * 4;
  table.entries.emplace(key, HandleEntry{std::move(object), access});
  return reinterpret_cast<HANDLE>(key);
}

std::optional<HandleEntry> LookupHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  const auto it = table.entries.find(Key(handle));
  if (it == table.entries.end()) return std::nullopt;
  return it->second;
}

// Takes the entry out of the table; the caller drops the object after the
// table's lock is released, since an object's destructor may take locks of
// its own.
std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  const auto it = table.entries.find(Key(handle));
  if (it == table.entries.end()) return nullptr;
  std::shared_ptr<KernelObject> object = std::move(it->second.object);
  table.entries.erase(it);
  return object;
}

}  // namespace win32

BOOL CloseHandle(HANDLE object) {
  if (win32::RemoveHandle(object) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
