#include "remote_window_table.h"

#include <win32/remote_windows.h>

namespace win32::ipc {

RemoteWindowTable& RemoteWindowTable::Instance() {
  static RemoteWindowTable table;
  return table;
}

HWND RemoteWindowTable::HandleFor(const RemoteWindow& window) {
  std::lock_guard lock(mutex_);
  if (const auto it = handlesByPath_.find(window.socketPath); it != handlesByPath_.end())
    return reinterpret_cast<HWND>(it->second);
  // Multiples of 4 below the marker bit, as window handles usually are;
  // 2^28 windows found in one process is far beyond any real use.
  if (nextSerial_ >= (kRemoteWindowHandleBit >> 2)) return nullptr;
  const std::uintptr_t value = kRemoteWindowHandleBit | (nextSerial_++ << 2);
  windows_.emplace(value, window);
  handlesByPath_.emplace(window.socketPath, value);
  return reinterpret_cast<HWND>(value);
}

std::optional<RemoteWindow> RemoteWindowTable::Find(HWND hwnd) const {
  std::lock_guard lock(mutex_);
  const auto it = windows_.find(reinterpret_cast<std::uintptr_t>(hwnd));
  if (it == windows_.end()) return std::nullopt;
  return it->second;
}

}  // namespace win32::ipc
