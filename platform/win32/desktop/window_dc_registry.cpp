/*
 * Opens, tracks and closes screen DCs whose origin and clip follow a window. Open and Recompute
 * both go through Apply, which derives the two from the window's present position and visible
 * region. Entries store the window handle, not a pointer, so Recompute looks the window up afresh.
 */
#include "window_dc_registry.h"

#include <win32/gdi.h>
#include <win32/gdi_device.h>

namespace win32 {

WindowDcRegistry& WindowDcRegistry::Get() {
  // Allocated once and never destroyed, so it stays usable while other static objects are torn
  // down at exit.
  static WindowDcRegistry* registry = new WindowDcRegistry();
  return *registry;
}

void WindowDcRegistry::Apply(HDC hdc, const Entry& entry, Window* w) {
  if (w == nullptr) {
    // The window is gone, or the whole-screen DC: only the latter draws.
    if (entry.hwnd != nullptr) SetDeviceClip(hdc, {});
    return;
  }
  const POINT origin = entry.area == WindowArea::kClient ? ClientOriginOnScreen(w)
                                                         : POINT{WindowRectOnScreen(w).left, WindowRectOnScreen(w).top};
  SetDeviceOrigin(hdc, origin);
  RectList visible = VisibleRegionOnScreen(w, entry.area);
  if (entry.paintArea) {
    // The paint area is stored in client coordinates and shifted on every call, so it follows a
    // window that has moved.
    const POINT client = ClientOriginOnScreen(w);
    visible = Combine(visible, OffsetAll(*entry.paintArea, client.x, client.y), SetOp::And);
  }
  SetDeviceClip(hdc, std::move(visible));
}

HDC WindowDcRegistry::Open(Window* w, WindowArea area, std::optional<RectList> paintArea) {
  HDC hdc = CreateScreenDC();
  if (hdc == nullptr) return nullptr;
  Entry entry{w ? w->handle : nullptr, area, std::move(paintArea)};
  // Apply must read the entry before it is moved into the map.
  Apply(hdc, entry, w);
  dcs_.emplace(hdc, std::move(entry));
  return hdc;
}

bool WindowDcRegistry::Close(HDC hdc) {
  auto it = dcs_.find(hdc);
  if (it == dcs_.end()) return false;
  dcs_.erase(it);
  DeleteDC(hdc);
  return true;
}

HWND WindowDcRegistry::WindowOf(HDC hdc) const {
  auto it = dcs_.find(hdc);
  return it == dcs_.end() ? nullptr : it->second.hwnd;
}

void WindowDcRegistry::Recompute(DesktopState& state) {
  for (auto& [hdc, entry] : dcs_)
    if (entry.hwnd != nullptr) Apply(hdc, entry, state.Find(entry.hwnd));
}

void WindowDcRegistry::ForgetWindow(HWND hwnd) {
  // The entries stay, so the DCs can still be closed and WindowOf still returns the old handle.
  for (auto& [hdc, entry] : dcs_)
    if (entry.hwnd == hwnd) SetDeviceClip(hdc, {});
}

}  // namespace win32
