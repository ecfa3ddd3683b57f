// Settings of the host window.
//
//   DUOPANEL_HOST_RATE  frames a second the host widget shows of the desktop
//                       (default 60, from 1 to 240). Page flipping at the
//                       video-synchronisation rate shows best at that rate.
#pragma once

namespace host {

constexpr int kDefaultFrameRate = 60;
constexpr int kMaxFrameRate = 240;

// Read once. A value out of range is brought into range and one that is no
// number gives the default; either is reported on stderr.
int FrameRate();

// What the setting's text means (null: unset).
int FrameRateOf(const char* setting, bool* outOfRange);

}  // namespace host
