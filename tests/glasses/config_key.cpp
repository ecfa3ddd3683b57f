/*
 * Writes, damages and inspects the driver's configuration key directly through the registry,
 * without going through the link under test. Each operation opens its own TRegistry on the stored
 * path, so a ConfigKey keeps no handle and sees changes made by others at once. Writers create the
 * key when it is missing and throw if that fails, while a read of a missing key throws. ValueFile
 * leads past the registry interface to the file behind the key, so that tests can corrupt it or
 * compare its bytes.
 */
#include "config_key.h"

#include "isolation.h"

#include <vcl/registry.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace glasses_test {
bool ConfigKey::Exists() const {
  TRegistry registry(KEY_READ);
  return registry.KeyExists(path_);
}

void ConfigKey::Remove() const {
  TRegistry registry;
  registry.DeleteKey(path_);
}

// The kind of each write matters, because the link rejects a value stored as another type:
// DriverVersion must be a float and Active a bool. Existing values are overwritten, and values not
// named here stay.
void ConfigKey::WriteAll(const StereoConfig& info, const std::string& model, const std::string& video) const {
  TRegistry registry;
  if (!registry.OpenKey(path_, true)) throw std::runtime_error("cannot create " + path_);
  registry.WriteInteger("Controller", info.Controller);
  registry.WriteInteger("Port", info.Port);
  registry.WriteInteger("PortNum", info.PortNum);
  registry.WriteInteger("Chip", info.Chip);
  registry.WriteInteger("Mode", info.Mode);
  registry.WriteInteger("SupportedModes", info.SupportedModes);
  registry.WriteInteger("RefreshRate", info.RefreshRate);
  registry.WriteInteger("Sync", info.Sync);
  registry.WriteInteger("Delay", info.Delay);
  registry.WriteInteger("PrestartInterrupt", info.PrestartInterrupt);
  registry.WriteInteger("PrestartSyncDoubling", info.PrestartSyncDoubling);
  registry.WriteInteger("WidthSyncDoubling", info.WidthSyncDoubling);
  registry.WriteBool("Active", info.Active);
  registry.WriteBool("Reversed", info.Reversed);
  registry.WriteBool("FreqTest", info.FreqTest);
  registry.WriteBool("QuickSwitch", info.QuickSwitch);
  registry.WriteBool("AutoRun", info.AutoRun);
  registry.WriteBool("StereoCursors", info.StereoCursors);
  registry.WriteFloat("DriverVersion", info.DriverVersion);
  registry.WriteString("Glasses", model);
  registry.WriteString("Video", video);
}

void ConfigKey::WriteInteger(const std::string& name, int value) const {
  TRegistry registry;
  if (!registry.OpenKey(path_, true)) throw std::runtime_error("cannot create " + path_);
  registry.WriteInteger(name, value);
}

void ConfigKey::WriteString(const std::string& name, const std::string& value) const {
  TRegistry registry;
  if (!registry.OpenKey(path_, true)) throw std::runtime_error("cannot create " + path_);
  registry.WriteString(name, value);
}

void ConfigKey::DeleteValue(const std::string& name) const {
  TRegistry registry;
  // Opened without creating, so deleting from a missing key does nothing and does not bring the
  // key into being.
  if (registry.OpenKey(path_, false)) registry.DeleteValue(name);
}

int ConfigKey::ReadInteger(const std::string& name) const {
  TRegistry registry(KEY_READ);
  if (!registry.OpenKeyReadOnly(path_)) throw std::runtime_error("no key " + path_);
  return registry.ReadInteger(name);
}

std::filesystem::path ConfigKey::ValueFile() const {
  // Key folders are the key names in lower case.
  std::string folder = path_;
  std::replace(folder.begin(), folder.end(), '\\', '/');
  // Taking unsigned char keeps std::tolower defined for bytes above 127, which a plain char could
  // pass as negative numbers.
  std::transform(folder.begin(), folder.end(), folder.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ScratchFolder() / "registry" / folder / ".values.reg";
}

// Starts zeroed, then sets each field. FreqTest is false on purpose, because a missing key reads
// as true.
StereoConfig SampleConfig() {
  StereoConfig info{};
  info.Controller = 3;
  info.Port = 0x2F8;
  info.PortNum = 2;
  info.Chip = 7;
  info.Mode = 3;
  // Bits 0, 1 and 3, which the link lists as Default, Interlaced and Page Flipping.
  info.SupportedModes = 0x0B;
  info.RefreshRate = 100;
  info.Sync = 1;
  // Negative, to show that the sign survives the registry.
  info.Delay = -4;
  info.PrestartInterrupt = 11;
  info.PrestartSyncDoubling = 12;
  info.WidthSyncDoubling = 13;
  info.Active = true;
  info.Reversed = true;
  info.FreqTest = false;
  info.QuickSwitch = true;
  info.AutoRun = true;
  info.StereoCursors = true;
  // 2.25 has an exact binary form, so tests can compare it with ==.
  info.DriverVersion = 2.25;
  return info;
}

}  // namespace glasses_test
