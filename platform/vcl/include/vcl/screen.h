// TScreen: the display as the framework sees it: its size, its pixel
// density and the table of cursors.
//
// Cursors(c) holds the handle for each cursor number; the standard numbers
// (crArrow .. crSizeAll, crDefault the arrow) are filled from the platform's
// shared cursors, and a program may add its own positive numbers with
// SetCursors. Cursor, when not crDefault, overrides every control's cursor
// (an hourglass during a long operation).
#pragma once

#include <map>

#include "vcl/component.h"
#include "vcl/cursors.h"
#include "win32/types.h"

class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* owner);

  int Width() const;
  int Height() const;
  int PixelsPerInch() const;

  HCURSOR Cursors(TCursor cursor) const;
  void SetCursors(TCursor cursor, HCURSOR handle);

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);

 private:
  std::map<TCursor, HCURSOR> cursors_;
  TCursor cursor_ = crDefault;
};

// The program's screen.
extern TScreen* const Screen;
