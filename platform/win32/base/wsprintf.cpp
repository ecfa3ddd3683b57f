// wsprintfA and wvsprintfA.
#include <win32/format.h>

#include "windows_format.h"

#include <algorithm>
#include <cstring>

int wvnsprintfA(LPSTR buffer, int size, LPCSTR format, va_list args) {
  if (buffer == nullptr || size < 1) return -1;
  // One byte is held back for the terminator, so a size of 1 gives an empty string and returns 0.
  const std::size_t limit = std::min(static_cast<std::size_t>(size), std::size_t{kWsprintfLimit}) - 1;
  std::string text;
  if (format != nullptr) {
    va_list copy;
    // Where va_list is an array type, the parameter is really a pointer and &args would have the
    // wrong type. The copy is a true va_list.
    va_copy(copy, args);
    win32::format::VaListArguments source(&copy);
    win32::format::AppendFormatted(text, format, source, limit);
    va_end(copy);
  }
  const std::size_t length = std::min(text.size(), limit);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

int wvsprintfA(LPSTR buffer, LPCSTR format, va_list args) {
  // No size is known here, so the buffer must have room for kWsprintfLimit bytes, terminator
  // included.
  return wvnsprintfA(buffer, kWsprintfLimit, format, args);
}

int wnsprintfA(LPSTR buffer, int size, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  const int length = wvnsprintfA(buffer, size, format, args);
  va_end(args);
  return length;
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  const int length = wvsprintfA(buffer, format, args);
  va_end(args);
  return length;
}
