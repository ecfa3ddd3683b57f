// The text spelling of a class id: 8-4-4-4-12 hex digits, with blanks allowed
// around it (as in "< 917E0427-C61E-4a14-9C64-AFE65F9E9844 >").
#pragma once

#include <xfile/document.h>

#include <optional>
#include <string_view>

namespace xfile::detail {

std::optional<Guid> ParseGuidText(std::string_view text);

}  // namespace xfile::detail
