// The installed provider of remote windows, for the desktop's own use.
#pragma once

#include <win32/remote_windows.h>

#include <memory>

namespace win32 {

// A snapshot of the provider; null when none is installed.
std::shared_ptr<const RemoteWindowProvider> CurrentRemoteWindowProvider();

}  // namespace win32
