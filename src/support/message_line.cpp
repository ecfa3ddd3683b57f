#include "message_line.h"

#include <win32/format.h>
#include <win32/message_box.h>

#include <cstring>

void ShowMessageLine(LPCSTR caption, LPCSTR format, va_list args) {
  constexpr int kMessageSize = 260;
  constexpr char kLineBreak[] = "\r\n";
  char text[kMessageSize];
  // The text may take what is left once the line break has its room.
  wvnsprintfA(text, kMessageSize - (sizeof kLineBreak - 1), format, args);
  std::strcat(text, kLineBreak);
  MessageBoxA(nullptr, text, caption, MB_OK);
}
