// The folder that holds HKEY_CURRENT_USER.
#pragma once

#include <win32/types.h>
#include <win32/unique_fd.h>

#include <string>

namespace win32::registry {

// $DUOPANEL_REGISTRY, else $XDG_CONFIG_HOME/duopanel/registry, else
// ~/.config/duopanel/registry; worked out once per process. Empty when no
// home folder can be found.
const std::string& RegistryRootPath();

// Opens the root folder, creating it (mode 0700) when it is missing.
// `status` is ERROR_SUCCESS or the reason it could not be opened.
UniqueFd OpenRegistryRoot(LONG& status);

}  // namespace win32::registry
