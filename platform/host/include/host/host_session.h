// HostSession: everything a program needs to show the desktop in real windows.
//
// Opening a session connects FLTK to the X display, gives the virtual screen
// the display's mode (so it must happen before anything uses the screen),
// routes message boxes to real dialogs, runs the framework's message loop
// inside FLTK's and reports to the application whether one of its windows
// has the keyboard focus (Application->Active and its OnActivate event).
// Closing it (destruction) takes the dialogs and the loop away again; the
// display stays open for the windows that remain.
//
// Without a display there is no session: the program runs headless.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/message_pump.h"
#include "win32/message_box.h"

namespace host {

class HostSession {
 public:
  // Null, with the reason in `problem`, when no X display can be opened.
  static std::unique_ptr<HostSession> Open(std::string* problem);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // FLTK's loop until every window is closed or the application terminates.
  int Run() { return RunEventLoop(); }

  // Why the screen kept another mode than the display's, if it did.
  const std::optional<std::string>& ScreenProblem() const { return screen_problem_; }

 private:
  HostSession();
  static void TrackActivation(void* session);

  std::optional<std::string> screen_problem_;
  win32::MessageBoxHandler previous_handler_;
  std::unique_ptr<MessagePump> pump_;
};

}  // namespace host
