// DuplicateHandle within the current process.
#include <win32/error.h>
#include <win32/kernel.h>

#include "pseudo_handles.h"
#include "thread_registry.h"

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD access,
                     BOOL /*inherit*/, DWORD options) {
  using namespace win32::kernel;
  if (sourceProcess != CurrentProcessPseudoHandle() || targetProcess != CurrentProcessPseudoHandle()) {
    SetLastError(ERROR_NOT_SUPPORTED);  // other processes' handles are out of reach
    return FALSE;
  }
  if (target == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The pseudo-handle has no entry in the table, so it is turned into a real one for the calling
  // thread, which other threads can then use to mean this thread.
  if (source == CurrentThreadPseudoHandle()) {
    const DWORD rights = (options & DUPLICATE_SAME_ACCESS) ? DWORD{THREAD_ALL_ACCESS} : access;
    *target = win32::InsertHandle(std::make_shared<ThreadObject>(CurrentThreadRecord()), rights);
    return TRUE;
  }
  // The entry is a copy that shares ownership of the object, so the object survives even if the
  // source is closed meanwhile.
  const auto entry = win32::LookupHandle(source);
  if (!entry) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *target = win32::InsertHandle(entry->object, (options & DUPLICATE_SAME_ACCESS) ? entry->access : access);
  // Closed last, when the new handle already keeps the object alive.
  if (options & DUPLICATE_CLOSE_SOURCE) CloseHandle(source);
  return TRUE;
}
