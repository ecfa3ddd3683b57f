// RMWindow::ShowViewerMessage.
#include "rm_window.h"

#include <support/message_line.h>

#include <cstdarg>

void RMWindow::ShowViewerMessage(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  ShowMessageLine("Viewer Message", format, args);
  va_end(args);
}
