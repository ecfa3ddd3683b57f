// Debugger output for the 3D layers, and names for their result codes.
//
// Every line goes to OutputDebugStringA with the prefix "Test app: " and a
// closing "\r\n". A failed result code is reported by ReportDDError as its
// symbolic name followed by the caller's own text, which by convention is
// "File = %s, Line = #%ld\n" with the caller's source name and line:
//
//   ReportDDError(hr, "File = %s, Line = #%ld\n", "SC_Rmscene", __LINE__);
//
// Formats follow wsprintfA (see <win32/format.h>); in particular %ld takes
// a 32-bit value. Lines too long for their buffers are cut, never overrun.
#pragma once

#include <ddraw/ddraw_errors.h>  // every code named here, APPERR_* among them
#include <win32/types.h>

// The C library has a dprintf of its own, which writes to a file descriptor
// and would win the overload for a call such as dprintf(1, "x"). So the
// name stands for DebugPrintf from here on; the C library's declaration is
// read first, under its own name, and is never seen again.
#include <cstdio>
#define dprintf DebugPrintf

// The bytes of one debugger line, terminator included.
constexpr int kDebugLineSize = 264;

// Sends "Test app: " + the formatted text + "\r\n" to the debugger when
// `level` is above the debug threshold, which is 0: level 0 prints nothing.
// An over-long text is cut so that the line still ends with its line break.
void dprintf(DWORD level, LPCSTR format, ...);

// Nothing for code 0. Otherwise one debugger line (level 2):
// "DD/D3D Error = <name of code>\r\n" followed by the formatted text, the two
// together cut to 259 characters.
void ReportDDError(LONG code, LPCSTR format, ...);

// Copies the symbolic name of `code` (or "Unknown Error #<low 16 bits>" for
// a code without one) into `buffer`, cut to size - 1 characters and
// terminated. Returns FALSE, writing nothing, for a null buffer or size 0.
BOOL DDErrorName(LONG code, LPSTR buffer, UINT size);
