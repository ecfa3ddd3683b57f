// Settings of the host window.
//
//   DUOPANEL_HOST_RATE  frames a second the host widget shows of the desktop
//                       (from 1 to 240; unset: the display's refresh rate,
//                       or 60 when the display does not tell). Page flipping
//                       at the video-synchronisation rate shows best at that
//                       rate.
#pragma once

#include <optional>

namespace host {

constexpr int kDefaultFrameRate = 60;
constexpr int kMaxFrameRate = 240;

// Read once (the display's rate too). A value out of range is brought into range and one that is no
// number gives the default; either is reported on stderr.
int FrameRate();

// What the setting's text means; unset (null), the display's rate when it
// has one (brought into range, not reported), else the default.
int FrameRateOf(const char* setting, bool* outOfRange, std::optional<int> displayRate = std::nullopt);

}  // namespace host
