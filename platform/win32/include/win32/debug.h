// Debugger output.
//
// OutputDebugStringA writes into one process-wide sink. The sink keeps the
// text in memory, so that a test can read what the code under test reported,
// and echoes it to stderr when DUOPANEL_DEBUG=1. Every thread may write; each
// call's text arrives whole.
#pragma once

#include <win32/types.h>

#include <string>

void OutputDebugStringA(LPCSTR text);

namespace win32 {

// Everything written since the process started or the last ClearDebugOutput.
// The sink keeps at most the newest few megabytes; older text is dropped so
// that a long-running program does not grow without bound.
std::string DebugOutputText();
void ClearDebugOutput();

}  // namespace win32
