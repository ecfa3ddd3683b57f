// The Windows Western code page (1252), in which the "A" text functions
// receive their strings.
#pragma once

namespace win32 {

// The Unicode character for a code page byte. The five bytes the code page
// leaves undefined map to the C1 control of the same value.
char32_t CodePage1252ToUnicode(unsigned char byte);

}  // namespace win32
