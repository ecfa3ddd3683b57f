// wsprintfA and wvsprintfA: the Windows string formatter.
//
// Conversions: %c, %d, %i, %u, %x, %X, %s, %p and %%, with the size
// prefixes h (16 bits), l (32 bits, as a Windows long) and I64 (64 bits); no
// prefix means 32 bits. Flags: '-' left-aligns, '0' pads with zeros, '#'
// puts 0x/0X before hexadecimal numbers. A width pads to that many
// characters; a precision is the most characters of a string and the fewest
// digits of a number. There is no floating point and no '*' width: a
// conversion the formatter does not know is copied as its letter.
//
// Output stops at 1024 bytes including the terminator, as on the original
// platform: the buffer must hold that much unless the text is known to be
// shorter. The result is the number of characters written, terminator not
// counted.
#pragma once

#include <win32/types.h>

#include <cstdarg>

int wsprintfA(LPSTR buffer, LPCSTR format, ...);
int wvsprintfA(LPSTR buffer, LPCSTR format, va_list args);

// The same into a buffer of `size` bytes: the text is cut to size - 1
// characters (and to the 1024-byte limit) and always terminated. Returns the
// characters written; -1, writing nothing, for a null buffer or a size below 1.
int wnsprintfA(LPSTR buffer, int size, LPCSTR format, ...);
int wvnsprintfA(LPSTR buffer, int size, LPCSTR format, va_list args);

// The most bytes the two functions write, terminator included.
constexpr int kWsprintfLimit = 1024;
