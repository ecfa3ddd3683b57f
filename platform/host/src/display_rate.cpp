/*
 * Opens a short-lived X connection of its own, asks RandR for the current refresh rate and closes
 * the connection again, so FLTK's display need not be open.
 */
#include "host/display_rate.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>

namespace host {

std::optional<int> DisplayRefreshRate(const char* displayName) {
  if (!displayName && !std::getenv("DISPLAY")) return std::nullopt;
  Display* display = XOpenDisplay(displayName);
  if (!display) return std::nullopt;
  std::optional<int> rate;
  int eventBase = 0;
  int errorBase = 0;
  if (XRRQueryExtension(display, &eventBase, &errorBase)) {
    if (XRRScreenConfiguration* config = XRRGetScreenInfo(display, DefaultRootWindow(display))) {
      const short current = XRRConfigCurrentRate(config);
      // A rate of 0 or less leaves the result empty.
      if (current > 0) rate = current;
      XRRFreeScreenConfigInfo(config);
    }
  }
  XCloseDisplay(display);
  return rate;
}

}  // namespace host
