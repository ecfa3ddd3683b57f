// Starting a child process without a shell. Internal to the kernel module.
#pragma once

#include <win32/types.h>

#include <sys/types.h>
#include <string>

namespace win32::kernel {

// posix_spawn of `file` with `argv` (null-terminated): input from
// /dev/null, no descriptor beyond the standard ones, no blocked signals and
// every signal at its default. 0 or the errno value.
int Spawn(const std::string& file, char* const* argv, pid_t* child);

// The Windows error code for a failed start's errno value (0 for no memory).
UINT StartErrorOf(int error);

// Whether the name ends in ".exe", in any case.
bool EndsWithExe(const std::string& name);

}  // namespace win32::kernel
