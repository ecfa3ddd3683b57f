// The private run directory: where the platform layer keeps what processes of
// the same user share (named kernel objects, window sockets).
//
// It is $XDG_RUNTIME_DIR/duopanel, or /tmp/duopanel-<uid> when no runtime
// directory is set. The directory is created with mode 0700 and used only
// when it is a real directory (not a link) owned by the calling user and
// closed to everyone else, so another user can neither read nor plant
// objects in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// The run directory, or its sub-directory `sub` (one plain name, created with
// mode 0700 and checked the same way); nothing when it cannot be made safe.
std::optional<std::string> PrivateRunDirectory(std::string_view sub = {});

// `name` made into one safe file name: letters, digits, '-', '_' and '.' are
// kept (a leading '.' is not), every other byte becomes '%XX', so distinct
// names stay distinct and none can leave its directory. Empty stays empty.
std::string SanitizedFileName(std::string_view name);

}  // namespace win32
