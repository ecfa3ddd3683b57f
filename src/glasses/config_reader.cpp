/*
 * Turns an open registry key into one DriverConfig. Two tables pair value names with StereoConfig
 * members, and ReadAll walks them before reading the version and the two strings. The record is
 * built in a local, so a failed read discards it whole, and ReadDriverConfig adds the key path to
 * the error.
 */
#include <glasses/config_reader.h>

#include <cstdint>

namespace glasses {
namespace {

// The values in the order the driver's own tools read them, so that the
// first value a broken key lacks is the one reported.
struct IntegerValue {
  const char* name;
  std::int32_t StereoConfig::*field;
};

struct FlagValue {
  const char* name;
  bool StereoConfig::*field;
};

// Members are bound by name, so the order here may differ from the record's layout, as with Delay
// and Sync. If Port and Mode are both missing, the error concerns Port.
constexpr IntegerValue kIntegers[] = {
    {"Controller", &StereoConfig::Controller},
    {"Port", &StereoConfig::Port},
    {"PortNum", &StereoConfig::PortNum},
    {"Chip", &StereoConfig::Chip},
    {"Mode", &StereoConfig::Mode},
    {"SupportedModes", &StereoConfig::SupportedModes},
    {"RefreshRate", &StereoConfig::RefreshRate},
    {"Delay", &StereoConfig::Delay},
    {"Sync", &StereoConfig::Sync},
    {"PrestartInterrupt", &StereoConfig::PrestartInterrupt},
    {"PrestartSyncDoubling", &StereoConfig::PrestartSyncDoubling},
    {"WidthSyncDoubling", &StereoConfig::WidthSyncDoubling},
};

constexpr FlagValue kFlags[] = {
    {"Active", &StereoConfig::Active},
    {"FreqTest", &StereoConfig::FreqTest},
    {"Reversed", &StereoConfig::Reversed},
    {"QuickSwitch", &StereoConfig::QuickSwitch},
    {"StereoCursors", &StereoConfig::StereoCursors},
    {"AutoRun", &StereoConfig::AutoRun},
};

DriverConfig ReadAll(TRegistry& key) {
  DriverConfig config;
  for (const auto& value : kIntegers) config.info.*value.field = key.ReadInteger(value.name);
  for (const auto& value : kFlags) config.info.*value.field = key.ReadBool(value.name);
  // Read after both tables, so a broken integer or flag is reported ahead of it.
  config.info.DriverVersion = key.ReadFloat("DriverVersion");
  config.modelName = key.ReadString("Glasses");
  config.videoName = key.ReadString("Video");
  return config;
}

}  // namespace

DriverConfig ReadDriverConfig(TRegistry& key, const AnsiString& keyPath) {
  try {
    return ReadAll(key);
  } catch (const ERegistryException& error) {
    // Throws the same type again, so callers need one handler; other exception types pass through
    // unchanged.
    throw ERegistryException("The glasses driver configuration \"" + keyPath +
                             "\" cannot be read: " + error.Message());
  }
}

}  // namespace glasses
