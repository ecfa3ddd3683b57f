// dprintf and ReportDDError.
#include "sc_debug.h"

#include <win32/debug.h>
#include <win32/format.h>

#include <cstdarg>
#include <cstring>

namespace {

// dprintf prints only messages whose level is above this; nothing changes it.
constexpr DWORD kDebugThreshold = 0;

constexpr char kLinePrefix[] = "Test app: ";
constexpr char kLineBreak[] = "\r\n";
constexpr int kReportSize = 260;

// wvnsprintfA at the end of the text already in `buffer` (of `size` bytes),
// cut to what is left.
void AppendFormatted(char* buffer, int size, LPCSTR format, va_list args) {
  const int used = static_cast<int>(std::strlen(buffer));
  if (used < size - 1) wvnsprintfA(buffer + used, size - used, format, args);
}

}  // namespace

void dprintf(DWORD level, LPCSTR format, ...) {
  if (level <= kDebugThreshold) return;
  char line[kDebugLineSize];
  std::strcpy(line, kLinePrefix);
  // The text may take what is left once the line break has its room.
  va_list args;
  va_start(args, format);
  AppendFormatted(line, kDebugLineSize - (sizeof kLineBreak - 1), format, args);
  va_end(args);
  std::strcat(line, kLineBreak);
  OutputDebugStringA(line);
}

void ReportDDError(LONG code, LPCSTR format, ...) {
  if (code == 0) return;
  char name[kReportSize];
  DDErrorName(code, name, sizeof name);
  char text[kReportSize];
  wnsprintfA(text, sizeof text, "DD/D3D Error = %s\r\n", name);
  va_list args;
  va_start(args, format);
  AppendFormatted(text, sizeof text, format, args);
  va_end(args);
  dprintf(2, "%s", text);
}
