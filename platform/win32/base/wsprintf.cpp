// wsprintfA and wvsprintfA.
#include <win32/format.h>

#include "windows_format.h"

#include <algorithm>
#include <cstring>

int wvsprintfA(LPSTR buffer, LPCSTR format, va_list args) {
  if (buffer == nullptr) return -1;
  std::string text;
  if (format != nullptr) {
    va_list copy;
    va_copy(copy, args);
    win32::format::VaListArguments source(&copy);
    win32::format::AppendFormatted(text, format, source, kWsprintfLimit - 1);
    va_end(copy);
  }
  const std::size_t length = std::min(text.size(), std::size_t{kWsprintfLimit - 1});
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  const int length = wvsprintfA(buffer, format, args);
  va_end(args);
  return length;
}
