#include "snapshot_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>
#include <system_error>

namespace pairdemo {
namespace {

sigset_t EndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  return signals;
}

// The part file being written; empty when there is none. Guarded by
// partFileMutex.
std::mutex partFileMutex;
std::filesystem::path partFile;

// Ends the program as `signal` does when nobody takes it.
[[noreturn]] void EndAsSignalled(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);  // not reached: the default action ends the process
}

}  // namespace

SnapshotSignals::SnapshotSignals() {
  const sigset_t signals = EndingSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  try {
    thread_ = std::thread([this] { Watch(); });
  } catch (const std::system_error&) {
    // Without the watcher the signals are not taken at all: give them back.
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  }
}

SnapshotSignals::~SnapshotSignals() {
  if (!thread_.joinable()) return;
  ending_ = true;
  // The signals are blocked everywhere but in the watcher's sigwait, so
  // this one reaches exactly that thread and wakes it.
  pthread_kill(thread_.native_handle(), SIGHUP);
  thread_.join();
}

void SnapshotSignals::Watch() {
  const sigset_t signals = EndingSignals();
  int signal = 0;
  while (sigwait(&signals, &signal) != 0) {
  }
  if (ending_) return;
  // Held to the end: no part file is made while the program ends.
  partFileMutex.lock();
  if (!partFile.empty()) unlink(partFile.c_str());
  EndAsSignalled(signal);
}

std::filesystem::path CreatePartFile(const std::function<std::filesystem::path()>& create) {
  std::lock_guard lock(partFileMutex);
  partFile = create();
  return partFile;
}

void FinishPartFile(const std::function<void()>& finish) {
  std::lock_guard lock(partFileMutex);
  finish();
  partFile.clear();
}

}  // namespace pairdemo
