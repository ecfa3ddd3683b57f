#include "configuration.h"

#include <vireo/protocol.h>

#include <iterator>
#include <type_traits>
#include <variant>
#include <vector>

namespace vireo {
namespace {

struct DefaultValue {
  const char* name;
  std::variant<int, double, const char*> value;  // REG_DWORD, a double as REG_BINARY, REG_SZ
};

// What a first start writes, besides the glasses model: glasses off on COM1,
// every mode but mono available, the timing values of a standard emitter.
const DefaultValue kSharedDefaults[] = {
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
    {"Video", "duopanel virtual display"},
};

std::vector<DefaultValue> DefaultsOf(const Identity& identity) {
  std::vector<DefaultValue> defaults(std::begin(kSharedDefaults), std::end(kSharedDefaults));
  defaults.push_back({"Glasses", identity.glassesModel});
  return defaults;
}

}  // namespace

Configuration::Configuration(const Identity& identity) : path_(identity.configKey) {
  if (!registry_.OpenKey(path_, true)) throw ERegistryException(std::string("cannot open or create ") + path_);
  CheckOrCreateValues(identity);
}

// Raises for a key whose values cannot be read at all, so that a corrupt
// file is reported as such and never taken for an empty key.
bool Configuration::ValueExists(const char* name) {
  const LSTATUS status = RegQueryValueExA(registry_.CurrentKey(), name, nullptr, nullptr, nullptr, nullptr);
  if (status == ERROR_SUCCESS) return true;
  if (status == ERROR_FILE_NOT_FOUND) return false;
  if (status == ERROR_REGISTRY_CORRUPT)
    throw ERegistryException(std::string("the configuration file of ") + path_ + " is corrupt; fix or remove it");
  throw ERegistryException(std::string("the configuration in ") + path_ + " cannot be read (error " +
                           std::to_string(status) + ")");
}

void Configuration::CheckOrCreateValues(const Identity& identity) {
  // Every present value is checked before a missing one is written, so that
  // a key with a bad value is left exactly as it was.
  const std::vector<DefaultValue> defaults = DefaultsOf(identity);
  std::vector<const DefaultValue*> missing;
  for (const DefaultValue& entry : defaults) {
    if (!ValueExists(entry.name)) {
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
