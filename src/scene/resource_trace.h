// The trace lines of the device-bound resources: "TEXTURE: " and
// "MATERIAL: " followed by a formatted text.
//
// The text is formatted into a 128-character buffer, so a longer text is cut
// to 127 characters; the prefix, the text and "\r\n" then go to the debugger
// output as three writes. Formats follow wsprintfA (see <win32/format.h>).
//
// Threads: any; the debugger output takes each write whole.
#pragma once

#include <win32/types.h>

#include <cstdarg>

constexpr int kResourceTraceSize = 128;

void ResourceTrace(LPCSTR prefix, LPCSTR format, va_list args);
