// Block transfers onto a DC from any source buffer, and filling a logical
// rectangle with a colour: the common steps of the blit, fill and DIB calls.
#pragma once

#include <win32/types.h>

#include "blit_engine.h"
#include "dc_object.h"

namespace win32 {

// Like StretchBlt, with the source given as a buffer and its rectangle in
// buffer coordinates (null when the op reads no source).
BOOL BlitToDc(HDC dest, int x, int y, int width, int height, const BlitSource* source, int srcX, int srcY,
              int srcWidth, int srcHeight, DWORD rop);

// `rect` is in the DC's logical coordinates; `color` may be any colour form.
bool FillLogicalRect(const DcObject& dc, const RECT& rect, COLORREF color, std::uint8_t ropCode);

}  // namespace win32
