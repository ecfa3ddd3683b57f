// Thread identities, CreateThread, OpenThread and thread priorities.
#include <win32/error.h>
#include <win32/thread.h>

#include "pseudo_handles.h"
#include "thread_registry.h"
#include "wait_hub.h"

#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace win32::kernel {
namespace {

// Running threads by id. An entry goes when its thread ends, so an id the system hands out again
// does not lead to the old record.
struct ThreadTable {
  std::mutex mutex;
  std::unordered_map<pid_t, std::shared_ptr<ThreadRecord>> running;
};

ThreadTable& Table() {
  static ThreadTable* table = new ThreadTable;  // never destroyed: usable during exit
  return *table;
}

// The first call wins. A CreateThread thread reports its exit code here, and the later call from
// its ThreadRegistration returns at the finished check, leaving that code alone. Waiters are woken
// under the same lock that guards the change.
void MarkFinished(ThreadRecord& record, bool withExitCode, DWORD exitCode) {
  WaitHub& hub = WaitHub::Instance();
  WaitHub::Lock lock(hub);
  if (record.finished) return;
  if (withExitCode) record.exitCode = exitCode;
  record.finished = true;
  hub.WakeAllLocked();
}

// Lives in each thread that the layer has seen; its destructor runs as the
// thread ends.
struct ThreadRegistration {
  std::shared_ptr<ThreadRecord> record;

  ~ThreadRegistration() {
    if (!record) return;
    {
      ThreadTable& table = Table();
      std::lock_guard lock(table.mutex);
      // The table's reference has to go before the count below is read: what remains is this
      // registration's own and those of holders such as thread handles. OpenThread can no longer
      // find the record either.
      table.running.erase(record->tid);
    }
    // Only a handle can wait for the thread; without one there is nobody to
    // tell (and no reason to set up the wait hub while the thread ends).
    if (record.use_count() > 1) MarkFinished(*record, false, 0);
  }
};

thread_local ThreadRegistration registration;

// Must run on the thread being registered, since both gettid and the thread-local registration
// refer to the caller. The id is filled in before the table makes the record visible to others.
void Register(std::shared_ptr<ThreadRecord> record) {
  record->tid = gettid();
  {
    ThreadTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.running[record->tid] = record;
  }
  registration.record = std::move(record);
}

// The record behind a thread handle (the pseudo handle is the calling
// thread) when it grants `rights`; sets the error otherwise.
std::shared_ptr<ThreadRecord> RecordOf(HANDLE handle, DWORD rights) {
  // The pseudo handle skips the rights check and, through CurrentThreadRecord, registers a calling
  // thread not seen before.
  if (handle == CurrentThreadPseudoHandle()) return CurrentThreadRecord();
  const auto thread = LookupHandleWithRights<ThreadObject>(handle, rights);
  return thread ? thread->record() : nullptr;
}

// Only the named levels pass; a value between them, such as 3, is refused.
bool IsThreadPriority(int priority) {
  switch (priority) {
    case THREAD_PRIORITY_IDLE:
    case THREAD_PRIORITY_LOWEST:
    case THREAD_PRIORITY_BELOW_NORMAL:
    case THREAD_PRIORITY_NORMAL:
    case THREAD_PRIORITY_ABOVE_NORMAL:
    case THREAD_PRIORITY_HIGHEST:
    case THREAD_PRIORITY_TIME_CRITICAL: return true;
    default: return false;
  }
}

constexpr DWORD kSetLimitedInformation = 0x0400;
constexpr DWORD kQueryLimitedInformation = 0x0800;

}  // namespace

std::shared_ptr<ThreadRecord> CurrentThreadRecord() {
  // Threads not started by CreateThread, the main one included, get their record here. Their
  // hasExitCode stays false, so GetExitCodeThread refuses them.
  if (!registration.record) Register(std::make_shared<ThreadRecord>());
  return registration.record;
}

std::shared_ptr<ThreadRecord> FindThreadRecord(pid_t tid) {
  ThreadTable& table = Table();
  std::lock_guard lock(table.mutex);
  const auto it = table.running.find(tid);
  return it == table.running.end() ? nullptr : it->second;
}

// Looks without registering, so SetPriorityClass can ask about every thread in the process,
// including those with no record.
int RequestedThreadPriority(pid_t tid) {
  const auto record = FindThreadRecord(tid);
  return record ? record->priority.load() : THREAD_PRIORITY_NORMAL;
}

}  // namespace win32::kernel

HANDLE CreateThread(LPSECURITY_ATTRIBUTES /*attributes*/, SIZE_T /*stackSize*/, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD threadId) {
  using namespace win32::kernel;
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (flags & CREATE_SUSPENDED) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto record = std::make_shared<ThreadRecord>();
  record->hasExitCode = true;
  // Shared between both threads because the creator may wake and return while the new thread is
  // still inside set_value.
  auto started = std::make_shared<std::promise<void>>();
  std::future<void> ready = started->get_future();
  try {
    std::thread([record, started, start, parameter] {
      // Registration comes before the signal, so the creator finds tid filled in, and OpenThread
      // can find the id once CreateThread returns.
      Register(record);
      started->set_value();
      const DWORD exitCode = start(parameter);
      MarkFinished(*record, true, exitCode);
    }).detach();
  } catch (const std::system_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  ready.wait();  // the id is known once the thread runs
  if (threadId) *threadId = static_cast<DWORD>(record->tid);
  // The handle's object shares the record, so the exit code and priority can still be read after
  // the thread has ended and left the table.
  return win32::InsertHandle(std::make_shared<ThreadObject>(record), THREAD_ALL_ACCESS);
}

HANDLE GetCurrentThread() { return win32::kernel::CurrentThreadPseudoHandle(); }

// Asking for the id registers the calling thread, which makes that id usable with OpenThread.
DWORD GetCurrentThreadId() { return static_cast<DWORD>(win32::kernel::CurrentThreadRecord()->tid); }

HANDLE OpenThread(DWORD access, BOOL /*inherit*/, DWORD threadId) {
  using namespace win32::kernel;
  // Finds only registered threads that have not ended; a live thread the layer has never seen is
  // refused like an unknown id.
  auto record = FindThreadRecord(static_cast<pid_t>(threadId));
  if (!record) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return win32::InsertHandle(std::make_shared<ThreadObject>(std::move(record)), access);
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  using namespace win32::kernel;
  const auto record = RecordOf(thread, THREAD_SET_INFORMATION | kSetLimitedInformation);
  if (!record) return FALSE;
  if (!IsThreadPriority(priority)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  record->priority = priority;
  ApplyPriority(record->tid, priority);
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  using namespace win32::kernel;
  const auto record = RecordOf(thread, THREAD_QUERY_INFORMATION | kQueryLimitedInformation);
  // Gives the priority that was requested, not the nice value in force, which may differ when the
  // system refused the change.
  return record ? record->priority.load() : THREAD_PRIORITY_ERROR_RETURN;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  using namespace win32::kernel;
  const auto record = RecordOf(thread, THREAD_QUERY_INFORMATION | kQueryLimitedInformation);
  if (!record) return FALSE;
  // An exit code is known only for threads started by CreateThread; for others the call fails
  // instead of reporting STILL_ACTIVE forever.
  if (exitCode == nullptr || !record->hasExitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // MarkFinished writes the code under this lock. Until then the result is STILL_ACTIVE, which a
  // thread function returning that same value would also give.
  WaitHub::Lock lock(WaitHub::Instance());
  *exitCode = record->exitCode;
  return TRUE;
}
