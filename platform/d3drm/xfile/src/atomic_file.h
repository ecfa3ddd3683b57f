// Replacing a file in one step.
#pragma once

#include <xfile/result.h>

#include <filesystem>
#include <string_view>

namespace xfile::detail {

// Writes `contents` to a new file in the folder of `path` and renames it over
// `path` once it is complete and flushed to disk. On failure the temporary
// file is removed and `path` is untouched.
Status WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace xfile::detail
