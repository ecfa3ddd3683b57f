#include "end_on_signals.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace pairdemo {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The pipe the handler writes to: a write is all a signal handler may do.
int gPipe[2] = {-1, -1};

// Set on the main thread when FLTK reports what the handler wrote.
bool gEndAsked = false;

}  // namespace

EndOnSignals::EndOnSignals() {
  if (pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  Fl::add_fd(gPipe[0], FL_READ, &EndOnSignals::Arrived);
  struct sigaction action {};
  action.sa_handler = &EndOnSignals::Signalled;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND;  // a second signal ends the program
  for (const int signal : kSignals) sigaction(signal, &action, nullptr);
}

EndOnSignals::~EndOnSignals() {
  for (const int signal : kSignals) ::signal(signal, SIG_DFL);
  if (gPipe[0] < 0) return;
  Fl::remove_fd(gPipe[0]);
  close(gPipe[0]);
  close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}

bool EndOnSignals::EndAsked() const { return gEndAsked; }

void EndOnSignals::Signalled(int) {
  const char note = 1;
  [[maybe_unused]] const ssize_t ignored = write(gPipe[1], &note, 1);
}

void EndOnSignals::Arrived(int descriptor, void*) {
  char notes[16];
  while (read(descriptor, notes, sizeof notes) > 0) {
  }
  gEndAsked = true;
  // Closing every window ends each modal loop and then the program's own.
  while (Fl_Window* window = Fl::first_window()) window->hide();
}

}  // namespace pairdemo
