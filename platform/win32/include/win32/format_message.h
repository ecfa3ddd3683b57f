// FormatMessageA: the text of a system error code, or a message string with
// %1-style inserts.
#pragma once

#include <win32/types.h>

#include <cstdarg>

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF

#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(primary, sub) ((WORD)((((WORD)(sub)) << 10) | (WORD)(primary)))

// Builds the message and returns its length without the terminator, or 0 on
// failure (see GetLastError).
//
// FROM_SYSTEM looks `messageId` up among the system's messages (English
// only; `languageId` is accepted and ignored); each ends with "\r\n" as the
// system's do. A code without a message of its own gets a text that names
// it. FROM_STRING takes `source` as the message. Inserts: %1 .. %99, each
// optionally typed as %1!d! with a wsprintfA conversion (default !s!); %n is
// a line break, %% a percent sign, %0 ends the message without its final
// line break. `args` is a va_list*, or with ARGUMENT_ARRAY a DWORD_PTR array.
// With IGNORE_INSERTS the inserts are copied as they stand.
//
// The low byte of `flags` is the line width: 0 keeps the message's line
// breaks; FORMAT_MESSAGE_MAX_WIDTH_MASK turns them into spaces and drops the
// final one; any other width wraps words at that many characters.
//
// With ALLOCATE_BUFFER, `buffer` is really an LPSTR*: it receives a
// LocalAlloc'ed block of at least `size` bytes, freed with LocalFree.
// Otherwise `buffer` holds `size` bytes, and a message that does not fit
// fails with ERROR_INSUFFICIENT_BUFFER.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                     LPSTR buffer, DWORD size, va_list* args);
