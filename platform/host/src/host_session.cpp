#include "host/host_session.h"

// The framework's headers come before X's, whose macros clash with its names.
#include <vcl/application.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <cstdio>
#include <cstdlib>

#include "host/display_screen.h"
#include "host/message_dialog.h"

namespace host {
namespace {

constexpr double kActivationPeriodSeconds = 0.1;

// Whether the keyboard focus is on one of this program's windows. Without a
// window manager the focus usually follows the pointer (PointerRoot) or is
// nowhere; the program then counts as active while it shows a window.
bool ProgramHasFocus() {
  Window focus = 0;
  int revertTo = 0;
  XGetInputFocus(fl_display, &focus, &revertTo);
  if (focus == None || focus == PointerRoot) return Fl::first_window() != nullptr;
  return fl_find(focus) != nullptr;
}

}  // namespace

std::unique_ptr<HostSession> HostSession::Open(std::string* problem) {
  if (!fl_display) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
      if (problem) {
        const char* name = std::getenv("DISPLAY");
        *problem = name && *name ? "The X display \"" + std::string(name) + "\" cannot be opened."
                                 : std::string("No X display is set (DISPLAY is empty).");
      }
      return nullptr;
    }
    fl_open_display(display);
  }
  return std::unique_ptr<HostSession>(new HostSession());
}

HostSession::HostSession() {
  std::string problem;
  if (!ConfigureScreenFromDisplay(&problem)) {
    screen_problem_ = problem;
    std::fprintf(stderr, "%s\n", problem.c_str());
  }
  // Enables Fl::awake, through which other threads hand message boxes over.
  Fl::lock();
  previous_handler_ = InstallMessageBoxDialogs();
  pump_ = std::make_unique<MessagePump>();
  Fl::add_timeout(kActivationPeriodSeconds, &HostSession::TrackActivation, this);
}

HostSession::~HostSession() {
  Fl::remove_timeout(&HostSession::TrackActivation, this);
  pump_.reset();
  win32::SetMessageBoxHandler(std::move(previous_handler_));
  // FLTK's lock stays with the main thread: its loop expects to hold it from
  // the first Fl::lock() on.
}

void HostSession::TrackActivation(void* session) {
  Application->SetActive(ProgramHasFocus());
  Fl::repeat_timeout(kActivationPeriodSeconds, &HostSession::TrackActivation, session);
}

}  // namespace host
