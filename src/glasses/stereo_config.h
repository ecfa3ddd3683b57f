// StereoConfig: the glasses driver's configuration, as its registry key
// holds it.
//
// The driver owns these values; the link only reads them. The field order is
// part of the record's layout (hosts take its address through GetInfo): the
// integers, then the six flags, then the driver version.
#pragma once

#include <cstdint>

struct StereoConfig {
  std::int32_t Controller;  // controller kind reported by the driver
  std::int32_t Port;        // port as reported by the driver
  std::int32_t PortNum;     // serial port of the emitter, shown as COM<n>
  std::int32_t Chip;        // chip kind reported by the driver
  std::int32_t Mode;        // current glasses mode (see GlassesMode)
  std::int32_t SupportedModes;  // bit i set: glasses mode i is supported (i = 0..4)
  std::int32_t RefreshRate;
  std::int32_t Sync;
  std::int32_t Delay;
  std::int32_t PrestartInterrupt;
  std::int32_t PrestartSyncDoubling;
  std::int32_t WidthSyncDoubling;
  bool Active;    // glasses switched on
  bool Reversed;  // eye order swapped
  bool FreqTest;
  bool QuickSwitch;
  bool AutoRun;
  bool StereoCursors;
  double DriverVersion;

  friend bool operator==(const StereoConfig&, const StereoConfig&) = default;
};
