// A clipper: the rectangles that blits onto a surface may draw into, either
// the visible part of a window (as the desktop computes it, followed as
// windows move) or an explicit list.
#pragma once

#include <ddraw/ddraw_interfaces.h>

#include <atomic>
#include <optional>
#include <vector>

namespace ddraw {

class Clipper final : public IDirectDrawClipper {
 public:
  Clipper() = default;
  Clipper(const Clipper&) = delete;
  Clipper& operator=(const Clipper&) = delete;

  // Our object behind an interface pointer; null for null or a foreign one.
  static Clipper* From(IUnknown* object);

  // The rectangles in the coordinates of the surface the clipper is set on
  // (screen coordinates for a window); nothing when there is neither a
  // window nor a list. Call without the bookkeeping lock.
  std::optional<std::vector<RECT>> ClipRects();

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetClipList(LPRECT clip, LPRGNDATA data, LPDWORD size) override;
  HRESULT GetHWnd(HWND* hwnd) override;
  HRESULT Initialize(LPDIRECTDRAW owner, DWORD flags) override;
  HRESULT IsClipListChanged(BOOL* changed) override;
  HRESULT SetClipList(LPRGNDATA data, DWORD flags) override;
  HRESULT SetHWnd(DWORD flags, HWND hwnd) override;

 private:
  ~Clipper() = default;

  std::atomic<ULONG> references_{1};
  // Guarded by the bookkeeping lock.
  HWND hwnd_ = nullptr;
  std::optional<std::vector<RECT>> list_;
  std::vector<RECT> lastRead_;  // what GetClipList or SetHWnd last saw
};

// The visible part of a window's client area on the screen; empty for a
// hidden or destroyed window.
std::vector<RECT> WindowVisibleRects(HWND hwnd);

}  // namespace ddraw
