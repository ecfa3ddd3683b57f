#include "device_names.h"

namespace win32::devices {
namespace {

constexpr std::size_t kMaxNameLength = 64;

template <class Char>
std::optional<std::string> Canonical(std::basic_string_view<Char> name) {
  if (name.empty() || name.size() > kMaxNameLength) return std::nullopt;
  std::string canonical;
  for (const Char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '_' && c != '-') return std::nullopt;
    canonical += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return canonical;
}

}  // namespace

std::optional<std::string> CanonicalName(std::string_view name) { return Canonical(name); }
std::optional<std::string> CanonicalName(std::wstring_view name) { return Canonical(name); }

std::optional<std::string> DeviceNameOfPath(std::string_view path) {
  constexpr std::string_view kDevicePrefix = "\\\\.\\";
  if (!path.starts_with(kDevicePrefix)) return std::nullopt;
  return CanonicalName(path.substr(kDevicePrefix.size()));
}

}  // namespace win32::devices
