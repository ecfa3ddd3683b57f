// RMWindow::ShowViewerMessage.
#include "rm_window.h"

#include <win32/format.h>
#include <win32/message_box.h>

#include <cstdarg>
#include <cstring>

void RMWindow::ShowViewerMessage(LPCSTR format, ...) {
  constexpr int kMessageSize = 260;
  constexpr char kLineBreak[] = "\r\n";
  char text[kMessageSize];
  // The text may take what is left once the line break has its room.
  va_list args;
  va_start(args, format);
  wvnsprintfA(text, kMessageSize - (sizeof kLineBreak - 1), format, args);
  va_end(args);
  std::strcat(text, kLineBreak);
  MessageBoxA(nullptr, text, "Viewer Message", MB_OK);
}
