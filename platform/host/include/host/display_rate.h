// The refresh rate of the X display the program shows on.
//
// A host window shows the desktop once per refresh of the real display, and
// page flipping alternates the eyes best at that rate too. The rate is read
// from the display's RandR configuration; a display without RandR, one that
// reports no rate (a virtual framebuffer may say 0) or no display at all
// gives nothing, and the caller keeps its default.
#pragma once

#include <optional>

namespace host {

// Frames a second of the display named by $DISPLAY (or `displayName`), read
// from its current RandR mode; nothing when it cannot be read.
std::optional<int> DisplayRefreshRate(const char* displayName = nullptr);

}  // namespace host
