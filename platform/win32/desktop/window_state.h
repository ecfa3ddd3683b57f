// The window tree and the class table, shared by every file of the desktop.
//
// One mutex guards the whole tree: window records, classes, update regions,
// focus and capture. It is never held while a window procedure runs; code
// that calls a procedure looks up what it needs under the lock, lets go and
// then calls, naming the window only by its handle afterwards. A queue's own
// mutex may be taken while the tree mutex is held, never the other way round.
#pragma once


#include <win32/rect_list.h>
#include <win32/window.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace win32 {

class MessageQueue;

struct WindowClass {
  ATOM atom = 0;
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  int windowCount = 0;  // live windows of the class; it cannot go while any is left
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> windowClass;
  Window* parent = nullptr;        // null only for the desktop window
  std::vector<Window*> children;   // top of the Z order first
  RECT rect{};                     // window rectangle in the parent's client coordinates
  DWORD style = 0;
  DWORD exStyle = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  std::vector<BYTE> extraBytes;
  std::string text;
  DWORD threadId = 0;                  // 0 for the desktop window: no owner thread
  std::shared_ptr<MessageQueue> queue;  // the owner thread's queue
  RectList update;                     // update region, client coordinates
  bool eraseNeeded = false;
  bool destroying = false;

  bool IsDesktop() const { return parent == nullptr; }
  bool IsTopLevel() const { return parent != nullptr && parent->IsDesktop(); }
  bool Visible() const { return (style & WS_VISIBLE) != 0; }
  bool Enabled() const { return (style & WS_DISABLED) == 0; }
  int Width() const { return rect.right - rect.left; }
  int Height() const { return rect.bottom - rect.top; }
  // Width of the non-client frame on every side.
  int FrameWidth() const;
  // The client area relative to the window's top-left corner.
  RECT ClientInWindow() const;
};

class DesktopState {
 public:
  static DesktopState& Get();

  std::mutex mutex;

  // ---- Everything below needs `mutex` held. ----
  Window* Find(HWND hwnd);
  Window* Root();  // its rectangle follows the screen mode
  Window* Insert(std::unique_ptr<Window> window);
  void Erase(Window* window);
  std::size_t WindowCount() const { return windows_.size(); }
  HWND NextHandle();

  std::shared_ptr<WindowClass> FindClass(LPCSTR nameOrAtom) const;
  ATOM AddClass(std::shared_ptr<WindowClass> windowClass);
  bool RemoveClass(LPCSTR nameOrAtom);

  // Called after anything that changes which pixels a window may draw; the
  // window DCs recompute their origins and clips from it.
  void GeometryChanged();
  unsigned long long GeometryGeneration() const { return geometryGeneration_; }

  HWND focus = nullptr;
  HWND capture = nullptr;

 private:
  DesktopState();

  std::map<HWND, std::unique_ptr<Window>> windows_;
  std::vector<std::shared_ptr<WindowClass>> classes_;
  Window* root_ = nullptr;
  ULONG_PTR nextHandle_;
  ATOM nextAtom_ = 0xC000;
  unsigned long long geometryGeneration_ = 0;
};

// ---- Tree helpers (mutex held) -------------------------------------------------
// The client area's top-left corner in screen coordinates.
POINT ClientOriginOnScreen(const Window* w);
RECT WindowRectOnScreen(const Window* w);
RECT ClientRectOnScreen(const Window* w);
RECT ClientRectOf(const Window* w);  // from (0, 0)
// WS_VISIBLE on the window and every ancestor.
bool VisibleChain(const Window* w);
bool IsAncestor(const Window* ancestor, const Window* w);
// Calls f on the window and all its descendants, parents before children.
template <typename F>
void ForEachInTree(Window* w, F&& f) {
  f(w);
  for (Window* child : w->children) ForEachInTree(child, f);
}

// The rectangle of a window placed at (x, y) with that size: sizes below 0
// count as 0, and coordinates are kept within kCoordinateLimit so that no
// later sum overflows.
constexpr int kCoordinateLimit = 1 << 24;
RECT PlacedRect(int x, int y, int width, int height);

// Handle of the window, or of the desktop when null is passed.
Window* FindOrDesktop(HWND hwnd);

// The calling thread's id, as GetCurrentThreadId reports it.
DWORD CurrentThreadId();

}  // namespace win32
