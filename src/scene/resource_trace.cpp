/*
 * Formats one trace line in a stack buffer, so concurrent calls share no state.
 */
#include "resource_trace.h"

#include <win32/debug.h>
#include <win32/format.h>

void ResourceTrace(LPCSTR prefix, LPCSTR format, va_list args) {
  char text[kResourceTraceSize];
  // Leaves an empty string to print if the formatting writes nothing.
  text[0] = '\0';
  wvnsprintfA(text, sizeof text, format, args);
  OutputDebugStringA(prefix);
  OutputDebugStringA(text);
  OutputDebugStringA("\r\n");
}
