#include "termination_signals.h"

#include "log.h"

#include <win32/messages.h>

#include <pthread.h>
#include <signal.h>

#include <cstring>
#include <string>
#include <system_error>
#include <thread>

namespace vireo {
namespace {

sigset_t TerminationSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  return signals;
}

}  // namespace

void BlockTerminationSignals() {
  const sigset_t signals = TerminationSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

bool CloseWindowOnTermination(HWND window) {
  try {
    std::thread([window] {
      const sigset_t signals = TerminationSignals();
      int signal = 0;
      while (sigwait(&signals, &signal) != 0) {
      }
      Log(std::string("received SIG") + sigabbrev_np(signal) + "; shutting down");
      PostMessageA(window, WM_CLOSE, 0, 0);
    }).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace vireo
