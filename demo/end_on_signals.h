// Ending the window on SIGINT, SIGTERM and SIGHUP as if it were closed.
//
// The program then leaves FLTK's loop, destroys its form and ends the
// control's flip thread and the video synchronisation in order. Killed by
// the signal instead, a thread could die inside a wait on the state that
// the desktop shares with other programs (the glasses driver, another
// synchronisation source) and leave that state unusable for them.
// A second signal ends the program at once.
//
// The signal also ends a modal loop that runs before the program's own, a
// message box of the form's start-up say; EndAsked() then tells the program
// not to go on to its window.
#pragma once

namespace pairdemo {

class EndOnSignals {
 public:
  // Needs FLTK's display open: the signal reaches the loop as a file event.
  EndOnSignals();
  ~EndOnSignals();
  EndOnSignals(const EndOnSignals&) = delete;
  EndOnSignals& operator=(const EndOnSignals&) = delete;

  // Whether a signal has asked the program to end.
  bool EndAsked() const;

 private:
  static void Signalled(int signal);
  static void Arrived(int descriptor, void*);
};

}  // namespace pairdemo
