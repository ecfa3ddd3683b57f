// SIGTERM, SIGINT and SIGHUP end the driver as its exit command does: the
// signals are blocked in every thread and taken by one watching thread,
// which asks the driver's window to close, so that shutting down always
// runs on the window's own thread (or, while the driver only prepares, ends
// the process).
#pragma once

#include <win32/types.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace vireo {

// Blocks the signals in the calling thread and in every thread it starts
// later; call it before any thread exists.
void BlockTerminationSignals();

// Watches for the signals in a thread of its own, from before the driver
// touches its configuration. While the driver only prepares (a registry
// lock that another process keeps may hold it up there), a signal ends the
// process on the spot: nothing has been switched yet, and every registry
// change is one rename, so nothing is lost. Once the driver is about to
// change what it serves (DeferToWindow), a signal instead closes the
// driver's window, as soon as there is one, so that it shuts down on the
// window's own thread and switches the glasses off.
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
  // From now on a signal waits for the window (or returns at once when a
  // signal has already ended the process).
  void DeferToWindow();
  // The window a signal closes; one that came since DeferToWindow closes it
  // now.
  void Attach(HWND window);
  // Ends the watch now (the destructor does it otherwise): call it before
  // the attached window goes.
  void Stop();

 private:
  void Watch();

  std::mutex phase_;        // held while a signal ends the process, and to defer
  bool deferred_ = false;   // guarded by phase_
  std::atomic<bool> ending_{false};
  std::atomic<bool> signalled_{false};
  std::atomic<HWND> window_{nullptr};
  std::thread thread_;
};

}  // namespace vireo
