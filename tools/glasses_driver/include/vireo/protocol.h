// The Vireo stereo driver's outside interface, as programs that talk to it
// know it: its window, its configuration key and its commands. The Duoview
// driver has the same interface under a window title and a key of its own.
//
// Commands are WM_COPYDATA messages sent to the driver's window with the
// command code in dwData. Only kSelectPort carries data: the four bytes of a
// signed 32-bit port number. The driver answers TRUE for a command it carried
// out (its configuration key is updated by then) and FALSE for one it
// refused.
#pragma once

#include <win32/types.h>

namespace vireo {

inline constexpr char kWindowClass[] = "TStereoControl";
inline constexpr char kWindowTitle[] = "Vireo Stereo Driver";
// Below HKEY_CURRENT_USER.
inline constexpr char kConfigKey[] = "SOFTWARE\\Lumadex\\Vireo Stereo Driver\\";

// The Duoview driver: the same window class, this title, and this key below
// HKEY_CURRENT_USER.
inline constexpr char kDuoviewWindowTitle[] = "Duoview Desk";
inline constexpr char kDuoviewConfigKey[] = "SOFTWARE\\Nura\\Duoview Desk\\";

enum Command : ULONG_PTR {
  kGlassesOff = 0,
  kGlassesOn = 1,
  kSwapEyes = 2,
  kModeDefault = 4,
  kModeInterlaced = 5,
  kModeLineBlanking = 6,
  kModePageFlipping = 7,
  kModeOverUnder = 8,
  kSelectPort = 12,
  kExit = 13,
};

// Glasses modes as the "Mode" value numbers them; bit n of "SupportedModes"
// says whether mode n can be chosen.
enum GlassesMode : int {
  kDefault = 0,
  kInterlaced = 1,
  kOverUnder = 2,
  kPageFlipping = 3,
  kLineBlanking = 4,
};

// The serial ports the emitter can be on: COM1 to COM256.
inline constexpr int kFirstPort = 1;
inline constexpr int kLastPort = 256;

}  // namespace vireo
