// StartProgram and the process handles it gives out.
//
// A reaper thread per child waits for it to end. It first waits without
// reaping (the child stays a zombie, so its pid cannot be reused), marks
// the process ended under the wait hub's lock, and only then reaps it.
// TerminateProcess signals the child under the same lock, and only while
// it is not marked ended: it can never hit another process that got the
// pid later.
#include <win32/child_process.h>
#include <win32/error.h>
#include <win32/kernel_object.h>
#include <win32/process.h>
#include <win32/thread.h>

#include "spawn.h"
#include "wait_hub.h"
#include "waitable.h"

#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <system_error>
#include <thread>

namespace win32::kernel {
namespace {

struct ProcessRecord {
  pid_t pid = 0;
  // Changed with the wait hub locked.
  bool ended = false;
  DWORD exitCode = STILL_ACTIVE;
  bool terminated = false;  // TerminateProcess chose the exit code
};

class ProcessObject final : public Waitable {
 public:
  explicit ProcessObject(std::shared_ptr<ProcessRecord> record) : record_(std::move(record)) {}
  bool IsSignaledLocked(const WaitTicket&) const override { return record_->ended; }
  const std::shared_ptr<ProcessRecord>& record() const { return record_; }

 private:
  std::shared_ptr<ProcessRecord> record_;
};

DWORD ExitCodeOf(const siginfo_t& info) {
  if (info.si_code == CLD_EXITED) return static_cast<DWORD>(info.si_status);
  return 128u + static_cast<DWORD>(info.si_status);
}

void WatchChild(std::shared_ptr<ProcessRecord> record) {
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(record->pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  {
    WaitHub& hub = WaitHub::Instance();
    WaitHub::Lock lock(hub);
    if (!record->terminated) record->exitCode = ExitCodeOf(info);
    record->ended = true;
    hub.WakeAllLocked();
  }
  int status = 0;
  while (waitpid(record->pid, &status, 0) < 0 && errno == EINTR) {
  }
}

std::shared_ptr<ProcessRecord> RecordOf(HANDLE process) {
  auto object = LookupHandleAs<ProcessObject>(process);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return object->record();
}

}  // namespace
}  // namespace win32::kernel

namespace win32 {

HANDLE StartProgram(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string& program = argv[0];
  auto file = FindProgramOnPath(program);
  if (!file && kernel::EndsWithExe(program)) file = FindProgramOnPath(program.substr(0, program.size() - 4));
  if (!file) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  std::vector<char*> words;
  for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
  words.push_back(nullptr);

  auto record = std::make_shared<kernel::ProcessRecord>();
  const int error = kernel::Spawn(*file, words.data(), &record->pid);
  if (error != 0) {
    const UINT code = kernel::StartErrorOf(error);
    SetLastError(code != 0 ? code : ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The wait hub exists before the watcher needs it.
  kernel::WaitHub::Instance();
  try {
    std::thread(kernel::WatchChild, record).detach();
  } catch (const std::system_error&) {
    // Without a watcher nobody could ever see the end: stop the child.
    kill(record->pid, SIGKILL);
    int status = 0;
    waitpid(record->pid, &status, 0);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return InsertHandle(std::make_shared<kernel::ProcessObject>(record), PROCESS_ALL_ACCESS);
}

}  // namespace win32

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  auto record = win32::kernel::RecordOf(process);
  if (!record) return FALSE;
  if (exitCode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  win32::kernel::WaitHub::Lock lock(win32::kernel::WaitHub::Instance());
  *exitCode = record->exitCode;
  return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  auto record = win32::kernel::RecordOf(process);
  if (!record) return FALSE;
  win32::kernel::WaitHub::Lock lock(win32::kernel::WaitHub::Instance());
  if (record->ended) return TRUE;
  record->terminated = true;
  record->exitCode = exitCode;
  kill(record->pid, SIGKILL);
  return TRUE;
}

DWORD GetProcessId(HANDLE process) {
  auto record = win32::kernel::RecordOf(process);
  return record ? static_cast<DWORD>(record->pid) : 0;
}
