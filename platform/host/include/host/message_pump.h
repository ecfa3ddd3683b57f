// The framework's message loop inside FLTK's.
//
// FLTK owns the program's loop while a host window runs; the desktop's queue
// of the main thread (posted and input messages, paints, timers, the
// Synchronize calls of other threads) is emptied from an FLTK timeout every
// few milliseconds, so that nothing spins while both are idle. A modal FLTK
// dialog keeps the framework's messages going through the same timeout, as
// a modal box's own loop does.
#pragma once

namespace host {

class MessagePump {
 public:
  static constexpr double kDefaultPeriodSeconds = 0.004;

  explicit MessagePump(double periodSeconds = kDefaultPeriodSeconds);
  ~MessagePump();
  MessagePump(const MessagePump&) = delete;
  MessagePump& operator=(const MessagePump&) = delete;

  // Handles everything the framework has pending now.
  static void Step();

 private:
  static void Tick(void* pump);
  double period_;
};

// Runs FLTK's loop until no window is shown or the application terminated;
// gives the exit code.
int RunEventLoop();

}  // namespace host
