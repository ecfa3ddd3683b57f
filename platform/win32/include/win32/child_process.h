// Starting a program from an argument vector and waiting for it.
//
// StartProgram runs argv[0] (looked up as WinExec looks up a program: a
// name with a '/' as it stands, otherwise in the absolute directories of
// $PATH) with argv as its arguments, never through a shell, with input from
// /dev/null, no descriptor of ours beyond the standard ones and every signal
// at its default. The process handle it gives is signalled when the program
// has ended (WaitForSingleObject with a time-out); GetExitCodeProcess then
// gives its exit status. Close the handle with CloseHandle; a program still
// running goes on, and is reaped when it ends.
#pragma once

#include <win32/kernel.h>
#include <win32/thread.h>  // STILL_ACTIVE

#include <string>
#include <vector>

#define PROCESS_TERMINATE 0x0001
#define PROCESS_QUERY_INFORMATION 0x0400
#define PROCESS_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0xFFFF)

// STILL_ACTIVE (259) while the program runs; then its exit status, 128 plus
// the signal's number for a program ended by a signal, or the code given to
// TerminateProcess.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);

// Kills the program (SIGKILL) if it still runs; its exit code becomes
// `exitCode`. TRUE also when it had already ended.
BOOL TerminateProcess(HANDLE process, UINT exitCode);

// The program's process id, 0 for a handle that is not a process's.
DWORD GetProcessId(HANDLE process);

namespace win32 {

// A handle of the started program, or null with the last error
// ERROR_FILE_NOT_FOUND (no such program), ERROR_ACCESS_DENIED,
// ERROR_BAD_FORMAT, ERROR_INVALID_PARAMETER (an empty vector or name) or
// ERROR_NOT_ENOUGH_MEMORY.
HANDLE StartProgram(const std::vector<std::string>& argv);

}  // namespace win32
