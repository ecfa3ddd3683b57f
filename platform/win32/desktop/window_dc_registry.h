// The open window DCs, kept in step with the window tree.
//
// Every function needs the desktop mutex held (GDI calls are made under it;
// the GDI never calls back into the desktop).
#pragma once

#include "visible_region.h"
#include "window_state.h"

#include <win32/rect_list.h>

#include <map>
#include <optional>

namespace win32 {

class WindowDcRegistry {
 public:
  static WindowDcRegistry& Get();

  // A DC on the screen for `w` (null: the whole screen, unclipped). A
  // `paintArea` (client coordinates of w) narrows the clip further:
  // BeginPaint's update region, which moves with the window.
  HDC Open(Window* w, WindowArea area, std::optional<RectList> paintArea);
  // Deletes a DC that Open made; false for any other DC.
  bool Close(HDC hdc);
  HWND WindowOf(HDC hdc) const;
  // Gives every open DC the origin and clip its window has now.
  void Recompute(DesktopState& state);
  // The window is gone: its DCs draw nothing until released.
  void ForgetWindow(HWND hwnd);
  std::size_t OpenCount() const { return dcs_.size(); }

 private:
  struct Entry {
    HWND hwnd;  // null for a screen DC
    WindowArea area;
    std::optional<RectList> paintArea;  // client coordinates
  };
  void Apply(HDC hdc, const Entry& entry, Window* w);

  std::map<HDC, Entry> dcs_;
};

}  // namespace win32
