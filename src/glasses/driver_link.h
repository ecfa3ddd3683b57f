// What binds the link to the shutter-glasses driver program: how its window
// is found, where its configuration lives, and the commands it answers.
//
// The driver is a separate program; none of these values is ours to change.
// Commands are WM_COPYDATA messages with the command code in dwData. Every
// command carries no data, except kSelectPort, whose data are the four bytes
// of a signed 32-bit port number.
#pragma once

#include <win32/types.h>

namespace glasses {

// The driver's hidden top-level window.
inline constexpr char kDriverWindowClass[] = "TStereoControl";
inline constexpr char kDriverWindowTitle[] = "Vireo Stereo Driver";

// The driver's configuration keys below HKEY_CURRENT_USER: the Vireo
// driver's, and the Duoview driver's, which shares the window class under
// another title.
inline constexpr char kVireoConfigKey[] = "SOFTWARE\\Lumadex\\Vireo Stereo Driver\\";
inline constexpr char kDuoviewConfigKey[] = "SOFTWARE\\Nura\\Duoview Desk\\";

// The helper program that starts the driver when it is not running.
inline constexpr char kHelperCommandLine[] = "shutctl.exe off";
// How long the helper gets to bring the driver's window up, unless
// $DUOPANEL_HELPER_START_MS says otherwise (a slow or loaded machine).
inline constexpr DWORD kHelperStartMs = 500;

// Glasses modes, numbered as the driver's "Mode" value numbers them.
enum GlassesMode : int {
  kModeDefault = 0,
  kModeInterlaced = 1,
  kModeOverUnder = 2,
  kModePageFlipping = 3,
  kModeLineBlanking = 4,
  kModeMono = 5,
};
inline constexpr int kGlassesModeCount = 6;
// The modes SupportedModes can list (Mono Mode never is).
inline constexpr int kListableModeCount = 5;

// Stereo output modes of the stereo engine that SetCompatibleMode maps.
enum StereoOutputMode : int {
  kStereoInterlaced = 1,
  kStereoOverUnder = 2,
  kStereoPageFlipping = 3,
};

// Command codes (dwData of WM_COPYDATA).
enum DriverCommand : ULONG_PTR {
  kCommandGlassesOff = 0,
  kCommandGlassesOn = 1,
  kCommandSwapEyes = 2,
  kCommandModeDefault = 4,
  kCommandModeInterlaced = 5,
  kCommandModeLineBlanking = 6,
  kCommandModePageFlipping = 7,
  kCommandModeOverUnder = 8,
  kCommandSelectPort = 12,
  kCommandExit = 13,
};

}  // namespace glasses
