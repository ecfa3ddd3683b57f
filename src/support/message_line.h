// The device window's and the scene's message boxes: one formatted line of
// text shown to the user without an owner window.
#pragma once

#include <win32/types.h>

#include <cstdarg>

// Formats `format` with `args` by wsprintfA's rules into a 260-character
// buffer whose last two places are kept for the "\r\n" appended after it,
// and shows it in a message box captioned `caption` with an OK button.
void ShowMessageLine(LPCSTR caption, LPCSTR format, va_list args);
