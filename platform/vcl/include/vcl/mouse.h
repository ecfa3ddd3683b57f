// TMouse: the mouse as the framework sees it.
#pragma once

#include "vcl/object.h"
#include "win32/types.h"

class TMouse : public TObject {
 public:
  // The cursor position in screen coordinates.
  POINT CursorPos() const;
  void SetCursorPos(POINT position);
  HWND Capture() const;
};

extern TMouse* const Mouse;
