// Installable drivers: OpenDriver and CloseDriver, and the registry of the
// drivers they open.
//
// A driver is registered under its name and the section it is listed in
// ("Drivers32" when OpenDriver is given none). OpenDriver finds it in this
// process, or in another process of the same user that shares it; each
// successful open gives a new handle, closed once with CloseDriver. No
// driver messages are sent beyond the open and the close: a driver learns
// only that it was opened and closed. Names and sections compare without
// regard to case.
//
// Threads: the registry is locked; a shared driver is served on the thread
// that shares it, which must run a message loop.
#pragma once

#include <win32/types.h>

#include <memory>
#include <string_view>

using WCHAR = wchar_t;
using LPCWSTR = const WCHAR*;

// A handle, or null when no driver of that name is listed in the section or
// the driver refused.
HDRVR OpenDriver(LPCWSTR driverName, LPCWSTR sectionName, LPARAM param);
// 1 after closing an open handle; 0 for one that is not.
LRESULT CloseDriver(HDRVR driver, LPARAM param1, LPARAM param2);

namespace win32 {

class InstallableDriver {
 public:
  virtual ~InstallableDriver() = default;
  // A handle is being opened (`param` as OpenDriver got it); false refuses.
  virtual bool Open(LPARAM param) = 0;
  virtual void Close() = 0;
};

// False when the section already lists a driver of that name, or the name is
// empty or longer than 64 characters.
bool RegisterDriver(std::wstring_view name, std::wstring_view section, std::shared_ptr<InstallableDriver> driver);
void UnregisterDriver(std::wstring_view name, std::wstring_view section);

// Shares a registered driver with other processes from the calling thread.
bool ShareDriver(std::wstring_view name, std::wstring_view section);
void StopSharingDriver(std::wstring_view name, std::wstring_view section);

}  // namespace win32
