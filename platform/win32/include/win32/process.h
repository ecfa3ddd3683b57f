// The current process: its priority class, and starting other programs.
#pragma once

#include <win32/kernel.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#define IDLE_PRIORITY_CLASS 0x00000040
#define BELOW_NORMAL_PRIORITY_CLASS 0x00004000
#define NORMAL_PRIORITY_CLASS 0x00000020
#define ABOVE_NORMAL_PRIORITY_CLASS 0x00008000
#define HIGH_PRIORITY_CLASS 0x00000080
#define REALTIME_PRIORITY_CLASS 0x00000100

// A pseudo handle that always means this process.
HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();

// The class is kept and reads back exactly; it is applied to every thread of
// the process as a nice value (together with each thread's own priority), as
// far as the user may. Only GetCurrentProcess() is accepted.
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass);
DWORD GetPriorityClass(HANDLE process);

// Starts the program named by the first word of `commandLine`, with the
// following words as its arguments, and returns without waiting. Words are
// separated by spaces or tabs; double quotes group a word that holds spaces.
// The program is looked up in the absolute directories of $PATH (a name with
// a '/' is taken as a path); "name.exe" that is not there is looked up as
// "name". No shell is involved. `show` (SW_HIDE, ...) has no meaning for a
// program without windows here and is ignored. The child is reaped when it
// ends.
//
// Returns a value above 31 on success; on failure 0 (out of memory),
// ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED or
// ERROR_BAD_FORMAT.
UINT WinExec(LPCSTR commandLine, UINT show);

namespace win32 {

// Whether `path` is a regular file this process may execute.
bool IsExecutableFile(const std::string& path);

// The file to run for `program`: a name with a '/' as it stands, otherwise
// the first executable file of that name in the absolute directories of
// $PATH (/usr/local/bin:/usr/bin:/bin when it is unset). Relative entries,
// and the empty one that means the working directory, are skipped, so that a
// file planted there is never run by mistake.
std::optional<std::string> FindProgramOnPath(const std::string& program);

// The words of a command line as WinExec splits them; nothing when a quote
// is left open.
std::optional<std::vector<std::string>> SplitCommandLine(std::string_view commandLine);

}  // namespace win32
