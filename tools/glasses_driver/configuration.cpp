#include "configuration.h"

#include <vireo/protocol.h>

#include <type_traits>
#include <variant>
#include <vector>

namespace vireo {
namespace {

struct DefaultValue {
  const char* name;
  std::variant<int, double, const char*> value;  // REG_DWORD, a double as REG_BINARY, REG_SZ
};

// What a first start writes: glasses off on COM1, every mode but mono
// available, the timing values of a standard emitter.
const DefaultValue kDefaults[] = {
    {"Controller", 1},
    {"Port", 0x3F8},  // the I/O address of COM1
    {"PortNum", 1},
    {"Chip", 0},
    {"Mode", kDefault},
    {"SupportedModes", 0x1F},
    {"RefreshRate", 120},
    {"Sync", 0},
    {"Delay", 0},
    {"PrestartInterrupt", 0},
    {"PrestartSyncDoubling", 0},
    {"WidthSyncDoubling", 0},
    {"Active", 0},
    {"Reversed", 0},
    {"FreqTest", 0},
    {"QuickSwitch", 0},
    {"AutoRun", 0},
    {"StereoCursors", 0},
    {"DriverVersion", 1.0},
    {"Glasses", "Vireo Shutter Glasses"},
    {"Video", "duopanel virtual display"},
};

// Whether the value exists. Raises for a key whose values cannot be read at
// all, so that a corrupt file is reported as such and never taken for an
// empty key.
bool ValueExists(HKEY key, const char* name) {
  const LSTATUS status = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr);
  if (status == ERROR_SUCCESS) return true;
  if (status == ERROR_FILE_NOT_FOUND) return false;
  if (status == ERROR_REGISTRY_CORRUPT)
    throw ERegistryException(std::string("the configuration file of ") + kConfigKey +
                             " is corrupt; fix or remove it");
  throw ERegistryException(std::string("the configuration in ") + kConfigKey + " cannot be read (error " +
                           std::to_string(status) + ")");
}

}  // namespace

Configuration::Configuration() {
  if (!registry_.OpenKey(kConfigKey, true))
    throw ERegistryException(std::string("cannot open or create ") + kConfigKey);
  CheckOrCreateValues();
}

void Configuration::CheckOrCreateValues() {
  // Every present value is checked before a missing one is written, so that
  // a key with a bad value is left exactly as it was.
  std::vector<const DefaultValue*> missing;
  for (const DefaultValue& entry : kDefaults) {
    if (!ValueExists(registry_.CurrentKey(), entry.name)) {
      missing.push_back(&entry);
      continue;
    }
    std::visit(
        [&](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, int>) registry_.ReadInteger(entry.name);
          else if constexpr (std::is_same_v<T, double>) registry_.ReadFloat(entry.name);
          else registry_.ReadString(entry.name);
        },
        entry.value);
  }
  for (const DefaultValue* entry : missing) {
    std::visit(
        [&](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, int>) registry_.WriteInteger(entry->name, value);
          else if constexpr (std::is_same_v<T, double>) registry_.WriteFloat(entry->name, value);
          else registry_.WriteString(entry->name, value);
        },
        entry->value);
  }
}

int Configuration::Integer(const char* name) { return registry_.ReadInteger(name); }

bool Configuration::Flag(const char* name) { return registry_.ReadBool(name); }

void Configuration::SetInteger(const char* name, int value) { registry_.WriteInteger(name, value); }

void Configuration::SetFlag(const char* name, bool value) { registry_.WriteBool(name, value); }

}  // namespace vireo
