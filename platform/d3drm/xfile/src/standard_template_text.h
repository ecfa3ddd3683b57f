// The declarations of the standard templates that the writer uses, in the
// text encoding, each one depending only on those before it.
#pragma once

#include <string_view>

namespace xfile::detail {

extern const std::string_view kStandardTemplateText;

}  // namespace xfile::detail
