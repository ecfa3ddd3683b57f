// The cross-process side of devices and installable drivers: a hidden
// top-level window, shared with other processes (shared_windows.h), whose
// procedure hands each request to a handler; and the requests a client
// sends to such a window.
//
// Requests: kEndpointOpen (lParam: the opener's parameter) answers an open
// number above 0, or 0 when refused; kEndpointClose (lParam: the number)
// answers 1; WM_COPYDATA with dwData the control code and a block of
// [8-byte open number][input bytes] answers the error code + 1. An answer of
// 0 from SendMessageA means the endpoint could not be reached.
#pragma once

#include <win32/messages.h>
#include <win32/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace win32::devices {

constexpr UINT kEndpointOpen = WM_USER + 0x510;
constexpr UINT kEndpointClose = WM_USER + 0x511;

// The largest input block that crosses with a control code.
constexpr DWORD kMaxRemoteInput = 60 * 1024;

struct EndpointHandler {
  std::function<std::uint64_t(LPARAM param)> open;  // 0: refused
  std::function<void(std::uint64_t id)> close;
  std::function<DWORD(std::uint64_t id, DWORD code, const void* in, DWORD inSize)> control;
};

// The opens that other processes hold on drivers of this process, by open
// number (never 0). Safe to use from any thread.
template <class Driver>
class RemoteOpens {
 public:
  std::uint64_t Add(std::shared_ptr<Driver> driver) {
    std::lock_guard lock(mutex_);
    const std::uint64_t id = next_++;
    opens_.emplace(id, std::move(driver));
    return id;
  }
  // The driver of open `id`, or null.
  std::shared_ptr<Driver> Find(std::uint64_t id) const {
    std::lock_guard lock(mutex_);
    const auto it = opens_.find(id);
    return it != opens_.end() ? it->second : nullptr;
  }
  // Removes open `id` and gives its driver, or null.
  std::shared_ptr<Driver> Take(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    const auto it = opens_.find(id);
    if (it == opens_.end()) return nullptr;
    std::shared_ptr<Driver> driver = std::move(it->second);
    opens_.erase(it);
    return driver;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::uint64_t, std::shared_ptr<Driver>> opens_;
  std::uint64_t next_ = 1;
};

// A handler whose opens and closes keep `opens`: `open(param)` gives an
// opened driver or null for a refusal; a close takes the open out and closes
// its driver outside the table's lock. `opens` must outlive the endpoint.
template <class Driver, class OpenFn>
EndpointHandler ServeOpens(RemoteOpens<Driver>& opens, OpenFn open) {
  EndpointHandler handler;
  handler.open = [&opens, open = std::move(open)](LPARAM param) -> std::uint64_t {
    std::shared_ptr<Driver> driver = open(param);
    return driver != nullptr ? opens.Add(std::move(driver)) : 0;
  };
  handler.close = [&opens](std::uint64_t id) {
    if (std::shared_ptr<Driver> driver = opens.Take(id)) driver->Close();
  };
  return handler;
}

// Creates the window of class `className` titled `title` on the calling
// thread and shares it. Null when it cannot be shared.
HWND OpenEndpoint(const char* className, const std::string& title, EndpointHandler handler);
void CloseEndpoint(HWND endpoint);

// A shared endpoint of another process, or null.
HWND FindEndpoint(const char* className, const std::string& title);

// The client's requests; see above for the answers.
std::uint64_t RequestOpen(HWND endpoint, LPARAM param);
void RequestClose(HWND endpoint, std::uint64_t id);
// ERROR_DEV_NOT_EXIST when the endpoint cannot be reached.
DWORD RequestControl(HWND endpoint, std::uint64_t id, DWORD code, const void* in, DWORD inSize);

}  // namespace win32::devices
