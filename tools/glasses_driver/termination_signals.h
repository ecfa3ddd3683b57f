// SIGTERM, SIGINT and SIGHUP end the driver as its exit command does: the
// signals are blocked in every thread and taken by one watching thread,
// which asks the driver's window to close, so that shutting down always
// runs on the window's own thread.
#pragma once

#include <win32/types.h>

namespace vireo {

// Blocks the signals in the calling thread and in every thread it starts
// later; call it before any thread exists.
void BlockTerminationSignals();

// Starts the thread that posts WM_CLOSE to `window` when a signal arrives.
// False when the thread cannot be started.
bool CloseWindowOnTermination(HWND window);

}  // namespace vireo
