// Putting an object behind a HANDLE.
//
// A module whose objects the system closes with CloseHandle (a device opened
// with CreateFileA, for example) derives them from KernelObject and hands
// them out with InsertHandle. The handle keeps the object alive until it is
// closed; several handles may share one object.
#pragma once

#include <win32/error.h>
#include <win32/types.h>

#include <memory>
#include <optional>

namespace win32 {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

struct HandleEntry {
  std::shared_ptr<KernelObject> object;
  DWORD access = 0;  // the rights the handle was opened with
};

// A new handle (never null, never INVALID_HANDLE_VALUE, never reused).
HANDLE InsertHandle(std::shared_ptr<KernelObject> object, DWORD access);

// The object behind a handle that is open, or nothing.
std::optional<HandleEntry> LookupHandle(HANDLE handle);

// The object behind `handle` when it is open and of type T.
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle, DWORD* access = nullptr) {
  auto entry = LookupHandle(handle);
  if (!entry) return nullptr;
  if (access) *access = entry->access;
  return std::dynamic_pointer_cast<T>(entry->object);
}

// The object behind `handle` when it is open, of type T and opened with one
// of `rights`; otherwise null, with ERROR_INVALID_HANDLE or
// ERROR_ACCESS_DENIED as the calling thread's last error.
template <class T>
std::shared_ptr<T> LookupHandleWithRights(HANDLE handle, DWORD rights) {
  DWORD access = 0;
  auto object = LookupHandleAs<T>(handle, &access);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if ((access & rights) == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return object;
}

}  // namespace win32
