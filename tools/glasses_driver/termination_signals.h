// SIGTERM, SIGINT and SIGHUP end the driver as its exit command does: the
// signals are blocked in every thread and taken by one watching thread,
// which asks the driver's window to close, so that shutting down always
// runs on the window's own thread.
#pragma once

#include <win32/types.h>

#include <atomic>
#include <thread>

namespace vireo {

// Blocks the signals in the calling thread and in every thread it starts
// later; call it before any thread exists.
void BlockTerminationSignals();

// Watches for the signals in a thread of its own and posts WM_CLOSE to the
// window when one arrives. The watch ends, its thread joined, when the
// object goes: a signal that comes while the program is ending (after an
// exit command, say) must not reach a window, a log or a desktop that the
// ending has already taken down.
class TerminationWatch {
 public:
  explicit TerminationWatch(HWND window);
  ~TerminationWatch();
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;

  // False when the thread could not be started.
  bool Running() const { return thread_.joinable(); }

 private:
  void Watch(HWND window);

  std::atomic<bool> ending_{false};
  std::thread thread_;
};

}  // namespace vireo
