// Ending the window on SIGINT, SIGTERM and SIGHUP as if it were closed.
//
// The program then leaves FLTK's loop, destroys its form and ends the
// control's flip thread and the video synchronisation in order. Killed by
// the signal instead, a thread could die inside a wait on the state that
// the desktop shares with other programs (the glasses driver, another
// synchronisation source) and leave that state unusable for them.
// A second signal ends the program at once.
#pragma once

namespace pairdemo {

class EndOnSignals {
 public:
  // Needs FLTK's display open: the signal reaches the loop as a file event.
  EndOnSignals();
  ~EndOnSignals();
  EndOnSignals(const EndOnSignals&) = delete;
  EndOnSignals& operator=(const EndOnSignals&) = delete;

 private:
  static void Signalled(int signal);
  static void Arrived(int descriptor, void*);
};

}  // namespace pairdemo
