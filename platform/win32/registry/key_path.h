// Turning a key path such as "SOFTWARE\Lumadex\Vireo Stereo Driver\" into
// the folder names that hold it.
#pragma once

#include <win32/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace win32::registry {

// The folder names of a relative key path, outermost first, or the reason the
// path is refused (ERROR_INVALID_PARAMETER). An empty path names the key it is
// relative to and gives no folders.
struct KeyPath {
  LONG status = 0;
  std::vector<std::string> folders;
};

KeyPath ParseKeyPath(std::string_view path);

// The folder name of one key name: lower case, with '%', a leading '.' and
// control characters written as %XX. Two names that differ only in ASCII case
// give the same folder.
std::string FolderName(std::string_view keyName);

}  // namespace win32::registry
