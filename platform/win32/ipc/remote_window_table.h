// The handles this process uses for windows of other processes.
#pragma once

#include <win32/types.h>

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace win32::ipc {

struct RemoteWindow {
  std::string socketPath;
  pid_t pid = 0;
};

// Every handle has kRemoteWindowHandleBit set, so it never names a local
// window. Finding the same window again gives the same handle; handles are
// never reused for another window.
class RemoteWindowTable {
 public:
  static RemoteWindowTable& Instance();

  HWND HandleFor(const RemoteWindow& window);
  std::optional<RemoteWindow> Find(HWND hwnd) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::uintptr_t, RemoteWindow> windows_;
  std::map<std::string, std::uintptr_t> handlesByPath_;
  std::uintptr_t nextSerial_ = 1;
};

}  // namespace win32::ipc
