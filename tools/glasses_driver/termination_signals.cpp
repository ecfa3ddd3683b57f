#include "termination_signals.h"

#include "log.h"

#include <win32/messages.h>

#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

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

TerminationWatch::TerminationWatch() {
  try {
    thread_ = std::thread([this] { Watch(); });
  } catch (const std::system_error&) {
    // Running() tells.
  }
}

TerminationWatch::~TerminationWatch() { Stop(); }

void TerminationWatch::Stop() {
  if (!thread_.joinable()) return;
  ending_ = true;
  // The signals are blocked everywhere but in the watcher's sigwait, so this
  // one reaches exactly that thread and wakes it.
  pthread_kill(thread_.native_handle(), SIGHUP);
  thread_.join();
}

void TerminationWatch::DeferToWindow() {
  std::lock_guard lock(phase_);
  deferred_ = true;
}

void TerminationWatch::Attach(HWND window) {
  window_ = window;
  // The watcher sets signalled_ before it reads window_, and this stores
  // window_ before it reads signalled_: at least one of the two posts.
  if (signalled_) PostMessageA(window, WM_CLOSE, 0, 0);
}

void TerminationWatch::Watch() {
  const sigset_t signals = TerminationSignals();
  int signal = 0;
  while (sigwait(&signals, &signal) != 0) {
  }
  if (ending_) return;
  const std::string name = std::string("SIG") + sigabbrev_np(signal);
  {
    std::lock_guard lock(phase_);
    if (!deferred_) {
      Log("received " + name + " while starting; stopping");
      std::_Exit(0);
    }
  }
  Log("received " + name + "; shutting down");
  signalled_ = true;
  if (const HWND window = window_) PostMessageA(window, WM_CLOSE, 0, 0);
}

}  // namespace vireo
