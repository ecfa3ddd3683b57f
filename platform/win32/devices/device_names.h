// Names of devices and drivers as the registries keep them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win32::devices {

// Upper case; nothing unless 1 to 64 letters, digits, '_' or '-'.
std::optional<std::string> CanonicalName(std::string_view name);
// The same for a wide name (which must be plain ASCII).
std::optional<std::string> CanonicalName(std::wstring_view name);

// The device name of a "\\.\NAME" path; nothing for any other path.
std::optional<std::string> DeviceNameOfPath(std::string_view path);

}  // namespace win32::devices
