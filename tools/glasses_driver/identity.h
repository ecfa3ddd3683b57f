// Which driver this program is: the Vireo driver, or the Duoview driver it
// can stand in for. The two differ only in how programs find them (the
// window title under the shared class, the configuration key) and in what
// they call themselves; values and commands are the same.
#pragma once

#include <vireo/protocol.h>

namespace vireo {

struct Identity {
  const char* windowTitle;
  const char* configKey;     // below HKEY_CURRENT_USER
  const char* glassesModel;  // the "Glasses" value a first start writes
  const char* logName;       // what each log line starts with
};

inline constexpr Identity kVireoDriver{kWindowTitle, kConfigKey, "Vireo Shutter Glasses", "vireo-driver"};
inline constexpr Identity kDuoviewDriver{kDuoviewWindowTitle, kDuoviewConfigKey, "Nura Duoview Glasses",
                                         "duoview-driver"};

}  // namespace vireo
