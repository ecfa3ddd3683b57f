// How the resource registry keeps the names and types of resources.
#pragma once

#include <win32/types.h>

#include <optional>
#include <string>
#include <variant>

namespace win32 {

// A resource name or type: an integer (1 to 65535) or a lower-case string.
using ResourceId = std::variant<WORD, std::string>;

// The id that `name` stands for: MAKEINTRESOURCEA(n) and the string "#n"
// (n from 1 to 65535) give the integer n, any other string itself in lower
// case. Nothing for null, the integer 0 and an empty string.
std::optional<ResourceId> ParseResourceId(LPCSTR name);

}  // namespace win32
