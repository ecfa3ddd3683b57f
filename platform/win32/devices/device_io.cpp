// CreateFileA on device names, DeviceIoControl, and the registry of
// devices, in this process and shared with others.
#include <win32/device_io.h>
#include <win32/devices.h>

#include "device_names.h"
#include "shared_endpoint.h"

#include <win32/error.h>
#include <win32/event.h>
#include <win32/kernel_object.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace win32 {
namespace {

constexpr char kDeviceWindowClass[] = "DuopanelDevice";

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<DeviceDriver>> drivers;
  std::map<std::string, HWND> shared;  // endpoints, by device name
  devices::RemoteOpens<DeviceDriver> remoteOpens;  // opens that arrived from other processes
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // never destroyed: usable during exit
  return *registry;
}

std::shared_ptr<DeviceDriver> FindDriver(const std::string& name) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const auto it = registry.drivers.find(name);
  return it != registry.drivers.end() ? it->second : nullptr;
}

// What a device handle stands for.
class DeviceHandle : public KernelObject {
 public:
  virtual DWORD Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) = 0;
};

// A device of this process.
class LocalDeviceHandle final : public DeviceHandle {
 public:
  explicit LocalDeviceHandle(std::shared_ptr<DeviceDriver> driver) : driver_(std::move(driver)) {}
  ~LocalDeviceHandle() override { driver_->Close(); }
  DWORD Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) override {
    return driver_->Control(code, in, inSize, out, outSize, returned);
  }

 private:
  std::shared_ptr<DeviceDriver> driver_;
};

// A device that another process shares.
class RemoteDeviceHandle final : public DeviceHandle {
 public:
  RemoteDeviceHandle(HWND endpoint, std::uint64_t id) : endpoint_(endpoint), id_(id) {}
  ~RemoteDeviceHandle() override { devices::RequestClose(endpoint_, id_); }
  DWORD Control(DWORD code, const void* in, DWORD inSize, void*, DWORD outSize, DWORD*) override {
    if (outSize > 0) return ERROR_NOT_SUPPORTED;  // output does not cross between processes
    return devices::RequestControl(endpoint_, id_, code, in, inSize);
  }

 private:
  HWND endpoint_;
  std::uint64_t id_;
};

HANDLE Failed(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

// The shared side: requests of other processes, on the sharing thread.
devices::EndpointHandler ServeDevice(const std::string& name) {
  devices::EndpointHandler handler =
      devices::ServeOpens(TheRegistry().remoteOpens, [name](LPARAM) -> std::shared_ptr<DeviceDriver> {
        std::shared_ptr<DeviceDriver> driver = FindDriver(name);
        return driver != nullptr && driver->Open() ? driver : nullptr;
      });
  handler.control = [](std::uint64_t id, DWORD code, const void* in, DWORD inSize) -> DWORD {
    const std::shared_ptr<DeviceDriver> driver = TheRegistry().remoteOpens.Find(id);
    if (driver == nullptr) return ERROR_INVALID_HANDLE;
    DWORD returned = 0;
    return driver->Control(code, in, inSize, nullptr, 0, &returned);
  };
  return handler;
}

}  // namespace

bool RegisterDevice(std::string_view name, std::shared_ptr<DeviceDriver> driver) {
  const auto canonical = devices::CanonicalName(name);
  if (!canonical || driver == nullptr) return false;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  return registry.drivers.emplace(*canonical, std::move(driver)).second;
}

void UnregisterDevice(std::string_view name) {
  const auto canonical = devices::CanonicalName(name);
  if (!canonical) return;
  StopSharingDevice(*canonical);
  std::shared_ptr<DeviceDriver> dropped;  // destroyed outside the lock
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const auto it = registry.drivers.find(*canonical);
  if (it == registry.drivers.end()) return;
  dropped = std::move(it->second);
  registry.drivers.erase(it);
}

bool ShareDevice(std::string_view name) {
  const auto canonical = devices::CanonicalName(name);
  if (!canonical || FindDriver(*canonical) == nullptr) return false;
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (registry.shared.contains(*canonical)) return true;
  }
  HWND endpoint = devices::OpenEndpoint(kDeviceWindowClass, *canonical, ServeDevice(*canonical));
  if (endpoint == nullptr) return false;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.shared[*canonical] = endpoint;
  return true;
}

void StopSharingDevice(std::string_view name) {
  const auto canonical = devices::CanonicalName(name);
  if (!canonical) return;
  HWND endpoint = nullptr;
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.shared.find(*canonical);
    if (it == registry.shared.end()) return;
    endpoint = it->second;
    registry.shared.erase(it);
  }
  devices::CloseEndpoint(endpoint);
}

}  // namespace win32

HANDLE CreateFileA(LPCSTR name, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD, HANDLE) {
  using namespace win32;
  if (name == nullptr) return Failed(ERROR_INVALID_PARAMETER);
  const auto device = devices::DeviceNameOfPath(name);
  if (!device) return Failed(ERROR_FILE_NOT_FOUND);
  if (disposition != 0 && disposition != OPEN_EXISTING) return Failed(ERROR_INVALID_PARAMETER);

  if (std::shared_ptr<DeviceDriver> driver = FindDriver(*device)) {
    if (!driver->Open()) return Failed(ERROR_ACCESS_DENIED);
    return InsertHandle(std::make_shared<LocalDeviceHandle>(std::move(driver)), GENERIC_READ | GENERIC_WRITE);
  }
  HWND endpoint = devices::FindEndpoint(kDeviceWindowClass, *device);
  if (endpoint == nullptr) return Failed(ERROR_FILE_NOT_FOUND);
  const std::uint64_t id = devices::RequestOpen(endpoint, 0);
  if (id == 0) return Failed(ERROR_ACCESS_DENIED);
  return InsertHandle(std::make_shared<RemoteDeviceHandle>(endpoint, id), GENERIC_READ | GENERIC_WRITE);
}

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD returned, LPOVERLAPPED overlapped) {
  using namespace win32;
  auto handle = LookupHandleAs<DeviceHandle>(device);
  if (handle == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if ((inSize > 0 && in == nullptr) || (outSize > 0 && out == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD written = 0;
  const DWORD error = handle->Control(code, in, inSize, out, outSize, &written);
  if (written > outSize) written = outSize;  // a driver cannot claim more than there was room for
  if (returned != nullptr) *returned = written;
  if (overlapped != nullptr) {
    overlapped->Internal = error;
    overlapped->InternalHigh = written;
    if (overlapped->hEvent != nullptr) SetEvent(overlapped->hEvent);
  }
  SetLastError(error);
  return error == ERROR_SUCCESS;
}
