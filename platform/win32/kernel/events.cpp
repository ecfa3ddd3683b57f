// CreateEventA, OpenEventA, SetEvent, ResetEvent and PulseEvent.
#include <win32/error.h>
#include <win32/event.h>
#include <win32/run_directory.h>

#include "event_object.h"
#include "wait_hub.h"

#include <map>
#include <mutex>
#include <string_view>

namespace win32::kernel {
namespace {

constexpr std::size_t kMaxNameLength = 260;
constexpr std::size_t kMaxFileNameLength = 240;

// This process's open named events, so that opening a name twice shares one
// mapping and one entry in the event's file.
struct NamedEventCache {
  // Held during the whole of OpenOrCreate, so two threads opening one name cannot both miss the
  // cache and make separate mappings.
  std::mutex mutex;
  // Weak references: the cache finds events that are still in use but does not keep them alive.
  std::map<std::string, std::weak_ptr<Event>, std::less<>> byFileName;
};

NamedEventCache& Cache() {
  static NamedEventCache* cache = new NamedEventCache;  // never destroyed: usable during exit
  return *cache;
}

// The file name of an event name, or nothing (with the error set).
std::optional<std::string> FileNameOf(std::string_view name) {
  // Both prefixes are dropped, so "Global\Ready", "Local\Ready" and "Ready" all mean the same
  // event.
  for (std::string_view prefix : {"Global\\", "Local\\"})
    if (name.starts_with(prefix)) name.remove_prefix(prefix.size());
  std::string fileName = SanitizedFileName(name);
  // The limits apply to the name without its prefix and, separately, to the sanitized name.
  if (name.size() > kMaxNameLength || fileName.size() > kMaxFileNameLength) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return std::nullopt;
  }
  if (fileName.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return std::nullopt;
  }
  return fileName;
}

std::shared_ptr<Event> OpenOrCreate(std::string_view name, bool create, bool manualReset, bool initialState,
                                    bool* existed) {
  const auto fileName = FileNameOf(name);
  if (!fileName) return nullptr;
  NamedEventCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  // Clears out events whose last owner is gone, so the map does not grow with every name ever
  // used.
  std::erase_if(cache.byFileName, [](const auto& entry) { return entry.second.expired(); });
  // Indexing adds an empty reference for an unknown name, and locking that gives null. The failure
  // path below erases it again.
  if (auto known = cache.byFileName[*fileName].lock()) {
    *existed = true;
    // The event keeps the reset mode and state it has; the arguments of this call have no effect
    // on it.
    return known;
  }
  std::uint32_t error = ERROR_SUCCESS;
  auto event = OpenNamedEvent(*fileName, create, manualReset, initialState, existed, &error);
  if (!event) {
    cache.byFileName.erase(*fileName);
    SetLastError(error);
    return nullptr;
  }
  cache.byFileName[*fileName] = event;
  return event;
}

// Runs `change` on the event behind `handle` with the hub locked, then wakes
// the waiters.
template <class Change>
BOOL ChangeEvent(HANDLE handle, Change change) {
  // The handle must carry the right to modify; a handle from OpenEventA has just the access its
  // caller asked for.
  const auto event = LookupHandleWithRights<Event>(handle, EVENT_MODIFY_STATE);
  if (!event) return FALSE;
  WaitHub& hub = WaitHub::Instance();
  WaitHub::Lock lock(hub);
  change(*event);
  // Wakes the waiters after a reset too. That is harmless, as each one judges the event by its own
  // ticket, and none can do so before the hub is unlocked.
  hub.WakeAllLocked();
  return TRUE;
}

}  // namespace
}  // namespace win32::kernel

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES /*attributes*/, BOOL manualReset, BOOL initialState, LPCSTR name) {
  using namespace win32::kernel;
  std::shared_ptr<Event> event;
  bool existed = false;
  // An empty name counts as none and gives a private event, whereas OpenEventA rejects it.
  if (name == nullptr || *name == '\0') {
    event = std::make_shared<LocalEvent>(manualReset != FALSE, initialState != FALSE);
  } else {
    event = OpenOrCreate(name, true, manualReset != FALSE, initialState != FALSE, &existed);
    if (!event) return nullptr;
  }
  HANDLE handle = win32::InsertHandle(std::move(event), EVENT_ALL_ACCESS);
  // Set last, and on success too: a valid handle comes back either way, so the error code alone
  // tells the caller whether the named event was already there.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

HANDLE OpenEventA(DWORD access, BOOL /*inherit*/, LPCSTR name) {
  using namespace win32::kernel;
  if (name == nullptr || *name == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool existed = false;
  // With `create` false nothing new is to be made, so whether the event existed is not looked at
  // afterwards.
  auto event = OpenOrCreate(name, false, false, false, &existed);
  if (!event) return nullptr;
  return win32::InsertHandle(std::move(event), access);
}

BOOL SetEvent(HANDLE event) {
  return win32::kernel::ChangeEvent(event, [](win32::kernel::Event& e) { e.SetLocked(); });
}

BOOL ResetEvent(HANDLE event) {
  return win32::kernel::ChangeEvent(event, [](win32::kernel::Event& e) { e.ResetLocked(); });
}

BOOL PulseEvent(HANDLE event) {
  // The pulse and the wake-up happen under one hold of the hub's lock, so the waiters see the
  // finished pulse and not a moment of it.
  return win32::kernel::ChangeEvent(event, [](win32::kernel::Event& e) { e.PulseLocked(); });
}
