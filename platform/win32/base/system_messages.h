// The English texts of the system's error codes. Internal to the base module.
#pragma once

#include <win32/types.h>

#include <string>

namespace win32 {

// The system's message for `code`, ending in "\r\n" as the system's do. A
// code the table does not know gets a sentence that names it; an HRESULT
// that wraps a Windows code (0x8007xxxx) gets that code's message.
std::string SystemMessageText(DWORD code);

}  // namespace win32
