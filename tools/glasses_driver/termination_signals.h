// SIGTERM, SIGINT and SIGHUP end the driver as its exit command does: the
// signals are blocked in every thread and taken by one watching thread,
// which asks the driver's window to close, so that shutting down always
// runs on the window's own thread (or, before the window exists, ends the
// process).
#pragma once

#include <win32/types.h>

#include <atomic>
#include <thread>

namespace vireo {

// The exit status of a driver that a signal stopped before it was ready: it
// failed to start.
inline constexpr int kExitSignalledWhileStarting = 1;

// Blocks the signals in the calling thread and in every thread it starts
// later; call it before any thread exists.
void BlockTerminationSignals();

// Watches for the signals in a thread of its own. Started before the driver
// touches its configuration, so that a driver held up there (a registry
// lock that another process keeps) still ends at once: until a window is
// attached, a signal ends the process on the spot, which loses nothing, as
// every registry change is one rename. Once the window is attached a signal
// posts WM_CLOSE to it, and the driver shuts down on the window's thread.
// The watch ends, its thread joined, when the object goes: a signal that
// comes while the program is ending (after an exit command, say) must not
// reach a window, a log or a desktop that the ending has already taken down.
class TerminationWatch {
 public:
  TerminationWatch();
  ~TerminationWatch();
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;

  // False when the thread could not be started.
  bool Running() const { return thread_.joinable(); }
  // From now on a signal closes `window`.
  void Attach(HWND window) { window_ = window; }
  // Ends the watch now (the destructor does it otherwise): call it before
  // the attached window goes.
  void Stop();

 private:
  void Watch();

  std::atomic<bool> ending_{false};
  std::atomic<HWND> window_{nullptr};
  std::thread thread_;
};

}  // namespace vireo
