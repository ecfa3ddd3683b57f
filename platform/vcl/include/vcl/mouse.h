// TMouse: the mouse as the framework sees it.
#pragma once

#include "vcl/object.h"
#include "vcl/geometry.h"

class TMouse : public TObject {
 public:
  // The cursor position in screen coordinates.
  TPoint CursorPos() const;
  void SetCursorPos(TPoint position);
  HWND Capture() const;
};

extern TMouse* const Mouse;
