// Resource names and types as the registry compares them.
#include "resource_id.h"

#include <win32/module.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace win32 {
namespace {

// "#101" is the integer 101, the form resource scripts write numbers in.
std::optional<WORD> NumberAfterHash(std::string_view text) {
  if (text.size() < 2 || text.front() != '#') return std::nullopt;
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data() + 1, end, value);
  if (error != std::errc{} || stop != end || value == 0 || value > 0xFFFF) return std::nullopt;
  return static_cast<WORD>(value);
}

}  // namespace

// The result is built in place with emplace: GCC 12 at -O2 otherwise warns
// that a moved-from variant's string "may be used uninitialized".
std::optional<ResourceId> ParseResourceId(LPCSTR name) {
  std::optional<ResourceId> id;
  if (IS_INTRESOURCE(name)) {
    const auto number = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    if (number != 0) id.emplace(std::in_place_type<WORD>, number);  // 0 is also the null pointer
    return id;
  }
  const std::string_view text(name);
  if (text.empty()) return id;
  if (text.front() == '#') {
    if (auto number = NumberAfterHash(text)) {
      id.emplace(std::in_place_type<WORD>, *number);
      return id;
    }
  }
  std::string& lower = std::get<std::string>(id.emplace(std::in_place_type<std::string>, text));
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return id;
}

}  // namespace win32
