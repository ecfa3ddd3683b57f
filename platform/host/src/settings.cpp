/*
 * Determines the host's frame rate from an environment setting or, without one, from the display's
 * refresh rate.
 */
#include "host/settings.h"

#include "host/display_rate.h"

#include <win32/settings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace host {

int FrameRateOf(const char* setting, bool* outOfRange, std::optional<int> displayRate) {
  if (outOfRange) *outOfRange = false;
  if (!setting) return displayRate ? std::clamp(*displayRate, 1, kMaxFrameRate) : kDefaultFrameRate;
  char* end = nullptr;
  const long value = std::strtol(setting, &end, 10);
  // Text that is not entirely a number, such as "60fps" or "", gives the default rate.
  if (end == setting || *end != '\0') {
    if (outOfRange) *outOfRange = true;
    return kDefaultFrameRate;
  }
  // Numbers outside the range go to the nearer limit: 0 becomes 1.
  if (value < 1 || value > kMaxFrameRate) {
    if (outOfRange) *outOfRange = true;
    return value < 1 ? 1 : kMaxFrameRate;
  }
  return static_cast<int>(value);
}

int FrameRate() {
  // Evaluated once, on the first call; later changes to the setting have no effect.
  static const int rate = [] {
    const std::optional<std::string> text = win32::settings::String("DUOPANEL_HOST_RATE");
    bool bad = false;
    const int value = text ? FrameRateOf(text->c_str(), &bad) : FrameRateOf(nullptr, &bad, DisplayRefreshRate());
    // Only a present setting can be bad, so text holds a value here.
    if (bad)
      std::fprintf(stderr,
                   "DUOPANEL_HOST_RATE=\"%s\" is not a rate from 1 to %d frames a second; using %d.\n",
                   text->c_str(), kMaxFrameRate, value);
    return value;
  }();
  return rate;
}

}  // namespace host
