// The process's priority class, applied with thread priorities as nice values.
#include <win32/error.h>
#include <win32/process.h>
#include <win32/thread.h>

#include "pseudo_handles.h"
#include "thread_registry.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

namespace win32::kernel {
namespace {

std::atomic<DWORD> priorityClass{NORMAL_PRIORITY_CLASS};

// The nice value at the centre of each class, spaced so that the thread
// priorities of neighbouring classes overlap a little, as on the original.
int ClassNice(DWORD priority) {
  switch (priority) {
    case IDLE_PRIORITY_CLASS: return 10;
    case BELOW_NORMAL_PRIORITY_CLASS: return 5;
    case ABOVE_NORMAL_PRIORITY_CLASS: return -5;
    case HIGH_PRIORITY_CLASS: return -10;
    case REALTIME_PRIORITY_CLASS: return -15;
    default: return 0;
  }
}

int NiceFor(DWORD priority, int threadPriority) {
  if (threadPriority == THREAD_PRIORITY_IDLE) return 19;
  if (threadPriority == THREAD_PRIORITY_TIME_CRITICAL) return -20;
  return std::clamp(ClassNice(priority) - 2 * threadPriority, -20, 19);
}

bool IsPriorityClass(DWORD priority) {
  switch (priority) {
    case IDLE_PRIORITY_CLASS:
    case BELOW_NORMAL_PRIORITY_CLASS:
    case NORMAL_PRIORITY_CLASS:
    case ABOVE_NORMAL_PRIORITY_CLASS:
    case HIGH_PRIORITY_CLASS:
    case REALTIME_PRIORITY_CLASS: return true;
    default: return false;
  }
}

}  // namespace

void ApplyPriority(pid_t tid, int threadPriority) {
  // On Linux a nice value belongs to one thread. Lowering it needs
  // privileges; without them the request stays recorded all the same.
  setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceFor(priorityClass.load(), threadPriority));
}

}  // namespace win32::kernel

HANDLE GetCurrentProcess() { return win32::kernel::CurrentProcessPseudoHandle(); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

BOOL SetPriorityClass(HANDLE process, DWORD priorityClass) {
  using namespace win32::kernel;
  if (process != CurrentProcessPseudoHandle()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!IsPriorityClass(priorityClass)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  win32::kernel::priorityClass = priorityClass;
  // Every thread of the process moves with its class.
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) {
      const pid_t tid = static_cast<pid_t>(std::atol(entry->d_name));
      if (tid > 0) ApplyPriority(tid, RequestedThreadPriority(tid));
    }
    closedir(tasks);
  }
  return TRUE;
}

DWORD GetPriorityClass(HANDLE process) {
  if (process != win32::kernel::CurrentProcessPseudoHandle()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return win32::kernel::priorityClass.load();
}
