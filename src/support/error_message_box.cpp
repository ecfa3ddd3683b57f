// A message box with the text of the last system error.
#include "service3d.h"

#include <win32/error.h>
#include <win32/format_message.h>
#include <win32/local_memory.h>
#include <win32/message_box.h>

void ShowErrorMessageBox() {
  LPSTR text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(),
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 100, nullptr);
  MessageBoxA(nullptr, text, "GetLastError", MB_OK | MB_ICONINFORMATION);
  LocalFree(text);
}
