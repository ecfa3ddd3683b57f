#include "vcl/screen.h"

#include "win32/gdi.h"
#include "win32/cursor_position.h"
#include "win32/icons.h"
#include "win32/paint.h"
#include "win32/screen.h"

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

int TScreen::Width() const { return win32::GetScreenMode().width; }
int TScreen::Height() const { return win32::GetScreenMode().height; }

int TScreen::PixelsPerInch() const {
  HDC dc = GetDC(nullptr);
  const int ppi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return ppi > 0 ? ppi : 96;
}

HCURSOR TScreen::Cursors(TCursor cursor) const {
  const auto found = cursors_.find(cursor);
  if (found != cursors_.end()) return found->second;
  if (HCURSOR standard = win32::FrameworkCursor(cursor)) return standard;
  // Unknown numbers show the default cursor, as in the framework.
  return cursor == crNone ? nullptr : win32::FrameworkCursor(crDefault);
}

void TScreen::SetCursors(TCursor cursor, HCURSOR handle) {
  if (handle)
    cursors_[cursor] = handle;
  else
    cursors_.erase(cursor);
}

void TScreen::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  // Show it at once under the mouse; controls keep showing it on
  // WM_SETCURSOR until it is crDefault again.
  if (cursor != crDefault) ::SetCursor(Cursors(cursor));
}

TScreen* const Screen = new TScreen(nullptr);
