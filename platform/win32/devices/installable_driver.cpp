// OpenDriver and CloseDriver, and the registry of installable drivers, in
// this process and shared with others.
#include <win32/installable_driver.h>

#include "device_names.h"
#include "shared_endpoint.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace win32 {
namespace {

constexpr char kDriverWindowClass[] = "DuopanelDriver";
constexpr std::wstring_view kDefaultSection = L"Drivers32";

// "SECTION\NAME", the key of a driver in the registry and the title of its
// shared window.
std::optional<std::string> DriverKey(std::wstring_view name, std::wstring_view section) {
  const auto canonicalName = devices::CanonicalName(name);
  const auto canonicalSection = devices::CanonicalName(section);
  if (!canonicalName || !canonicalSection) return std::nullopt;
  return *canonicalSection + "\\" + *canonicalName;
}

// One open handle: a driver of this process, or an open number of a shared
// driver of another.
struct OpenDriverEntry {
  std::shared_ptr<InstallableDriver> local;
  HWND endpoint = nullptr;
  std::uint64_t remoteId = 0;
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<InstallableDriver>> drivers;
  std::map<std::string, HWND> shared;
  std::map<std::uintptr_t, OpenDriverEntry> handles;
  std::uintptr_t nextHandle = 1;
  devices::RemoteOpens<InstallableDriver> remoteOpens;  // opens that arrived from other processes
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // never destroyed: usable during exit
  return *registry;
}

std::shared_ptr<InstallableDriver> FindDriver(const std::string& key) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const auto it = registry.drivers.find(key);
  return it != registry.drivers.end() ? it->second : nullptr;
}

HDRVR NewHandle(OpenDriverEntry entry) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const std::uintptr_t key = registry.nextHandle++ * 4;
  registry.handles.emplace(key, std::move(entry));
  return reinterpret_cast<HDRVR>(key);
}

devices::EndpointHandler ServeDriver(const std::string& key) {
  return devices::ServeOpens(TheRegistry().remoteOpens, [key](LPARAM param) -> std::shared_ptr<InstallableDriver> {
    std::shared_ptr<InstallableDriver> driver = FindDriver(key);
    return driver != nullptr && driver->Open(param) ? driver : nullptr;
  });
}

}  // namespace

bool RegisterDriver(std::wstring_view name, std::wstring_view section, std::shared_ptr<InstallableDriver> driver) {
  const auto key = DriverKey(name, section);
  if (!key || driver == nullptr) return false;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  return registry.drivers.emplace(*key, std::move(driver)).second;
}

void UnregisterDriver(std::wstring_view name, std::wstring_view section) {
  const auto key = DriverKey(name, section);
  if (!key) return;
  StopSharingDriver(name, section);
  std::shared_ptr<InstallableDriver> dropped;  // destroyed outside the lock
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const auto it = registry.drivers.find(*key);
  if (it == registry.drivers.end()) return;
  dropped = std::move(it->second);
  registry.drivers.erase(it);
}

bool ShareDriver(std::wstring_view name, std::wstring_view section) {
  const auto key = DriverKey(name, section);
  if (!key || FindDriver(*key) == nullptr) return false;
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (registry.shared.contains(*key)) return true;
  }
  HWND endpoint = devices::OpenEndpoint(kDriverWindowClass, *key, ServeDriver(*key));
  if (endpoint == nullptr) return false;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.shared[*key] = endpoint;
  return true;
}

void StopSharingDriver(std::wstring_view name, std::wstring_view section) {
  const auto key = DriverKey(name, section);
  if (!key) return;
  HWND endpoint = nullptr;
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.shared.find(*key);
    if (it == registry.shared.end()) return;
    endpoint = it->second;
    registry.shared.erase(it);
  }
  devices::CloseEndpoint(endpoint);
}

}  // namespace win32

HDRVR OpenDriver(LPCWSTR driverName, LPCWSTR sectionName, LPARAM param) {
  using namespace win32;
  if (driverName == nullptr) return nullptr;
  const auto key = DriverKey(driverName, sectionName != nullptr ? std::wstring_view(sectionName) : kDefaultSection);
  if (!key) return nullptr;
  if (std::shared_ptr<InstallableDriver> driver = FindDriver(*key)) {
    if (!driver->Open(param)) return nullptr;
    return NewHandle({std::move(driver), nullptr, 0});
  }
  HWND endpoint = devices::FindEndpoint(kDriverWindowClass, *key);
  if (endpoint == nullptr) return nullptr;
  const std::uint64_t id = devices::RequestOpen(endpoint, param);
  if (id == 0) return nullptr;
  return NewHandle({nullptr, endpoint, id});
}

LRESULT CloseDriver(HDRVR driver, LPARAM, LPARAM) {
  using namespace win32;
  OpenDriverEntry entry;
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.handles.find(reinterpret_cast<std::uintptr_t>(driver));
    if (it == registry.handles.end()) return 0;
    entry = std::move(it->second);
    registry.handles.erase(it);
  }
  if (entry.local != nullptr)
    entry.local->Close();
  else
    devices::RequestClose(entry.endpoint, entry.remoteId);
  return 1;
}
