/*
 * Keeps the single tree of windows and the list of window classes, and turns nested window
 * rectangles into screen coordinates. The handle map owns the window records; parent and child
 * links are plain pointers into it, so a record has to leave its parent's list before it is erased
 * from the map. Positions are stored relative to the parent's client area, and the screen helpers
 * add them up by recursing to the desktop, whose client origin is (0, 0). None of these functions
 * locks the state's mutex: callers that touch the tree already hold it.
 */
#include "window_state.h"

#include <win32/screen.h>
#include "window_dc_registry.h"

#include <strings.h>
#include <algorithm>
#include <unistd.h>

namespace win32 {

// The two styles add up: a window with both has a frame of 3 pixels on each side.
int Window::FrameWidth() const {
  int width = 0;
  if (style & WS_BORDER) width += 1;
  if (exStyle & WS_EX_CLIENTEDGE) width += 2;
  return width;
}

RECT Window::ClientInWindow() const {
  const int frame = FrameWidth();
  RECT client{frame, frame, Width() - frame, Height() - frame};
  // A window smaller than its frame gets an empty client area, not a negative one: at width 4 with
  // frame 3, right would be 1 and is raised to 3.
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
  return client;
}

namespace {

// Local handles stay below this bit so that handles of other processes can
// carry it (see remote_windows.h).
constexpr ULONG_PTR kFirstHandle = 0x10010;

// Null passes this test too, so FindClass rules it out first.
bool IsAtom(LPCSTR nameOrAtom) {
  return reinterpret_cast<ULONG_PTR>(nameOrAtom) <= 0xFFFF;
}

}  // namespace

DesktopState& DesktopState::Get() {
  // Never destroyed: threads may still tear their windows down while the
  // process exits.
  static DesktopState* state = new DesktopState();
  return *state;
}

DesktopState::DesktopState() : nextHandle_(kFirstHandle) {
  auto desktopClass = std::make_shared<WindowClass>();
  desktopClass->name = "#32769";
  desktopClass->proc = DefWindowProcA;
  desktopClass->atom = 0x8001;
  // The desktop window itself counts as one.
  desktopClass->windowCount = 1;

  auto desktop = std::make_unique<Window>();
  desktop->handle = NextHandle();
  desktop->windowClass = desktopClass;
  desktop->proc = DefWindowProcA;
  desktop->style = WS_VISIBLE | WS_CLIPCHILDREN;
  root_ = desktop.get();
  windows_.emplace(desktop->handle, std::move(desktop));
}

Window* DesktopState::Find(HWND hwnd) {
  // Goes through Root() so that the desktop's rectangle is current when it is looked up by handle.
  if (hwnd == root_->handle) return Root();
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

Window* DesktopState::Root() {
  // The screen's mode can be reset (tests, a host following the display).
  const ScreenMode mode = GetScreenMode();
  root_->rect = RECT{0, 0, mode.width, mode.height};
  return root_;
}

Window* DesktopState::Insert(std::unique_ptr<Window> window) {
  Window* raw = window.get();
  // The handle has to be a fresh one from NextHandle: emplace does not replace an existing entry.
  windows_.emplace(raw->handle, std::move(window));
  return raw;
}

void DesktopState::Erase(Window* window) {
  windows_.erase(window->handle);
}

HWND DesktopState::NextHandle() {
  const ULONG_PTR value = nextHandle_;
  // Handles are not reused; the desktop gets 0x10010 and the next window 0x10012.
  nextHandle_ += 2;
  return reinterpret_cast<HWND>(value);
}

std::shared_ptr<WindowClass> DesktopState::FindClass(LPCSTR nameOrAtom) const {
  if (nameOrAtom == nullptr) return nullptr;
  for (const auto& c : classes_) {
    if (IsAtom(nameOrAtom) ? c->atom == reinterpret_cast<ULONG_PTR>(nameOrAtom)
                           : strcasecmp(c->name.c_str(), nameOrAtom) == 0)
      return c;
  }
  return nullptr;
}

ATOM DesktopState::AddClass(std::shared_ptr<WindowClass> windowClass) {
  windowClass->atom = nextAtom_++;
  classes_.push_back(std::move(windowClass));
  return classes_.back()->atom;
}

bool DesktopState::RemoveClass(LPCSTR nameOrAtom) {
  auto found = FindClass(nameOrAtom);
  if (!found || found->windowCount > 0) return false;
  std::erase(classes_, found);
  return true;
}

void DesktopState::GeometryChanged() {
  ++geometryGeneration_;
  WindowDcRegistry::Get().Recompute(*this);
}

// A bordered top-level window at (100, 50) has its client origin at (101, 51); a frameless child
// at (10, 10) inside it starts at (111, 61).
POINT ClientOriginOnScreen(const Window* w) {
  if (w->IsDesktop()) return POINT{0, 0};
  const POINT parentOrigin = ClientOriginOnScreen(w->parent);
  const int frame = w->FrameWidth();
  return POINT{parentOrigin.x + w->rect.left + frame, parentOrigin.y + w->rect.top + frame};
}

RECT WindowRectOnScreen(const Window* w) {
  if (w->IsDesktop()) return w->rect;
  const POINT parentOrigin = ClientOriginOnScreen(w->parent);
  return Offset(w->rect, parentOrigin.x, parentOrigin.y);
}

RECT ClientRectOf(const Window* w) {
  const RECT client = w->ClientInWindow();
  return RECT{0, 0, client.right - client.left, client.bottom - client.top};
}

RECT ClientRectOnScreen(const Window* w) {
  const POINT origin = ClientOriginOnScreen(w);
  return Offset(ClientRectOf(w), origin.x, origin.y);
}

bool VisibleChain(const Window* w) {
  for (; w != nullptr; w = w->parent)
    if (!w->Visible()) return false;
  return true;
}

bool IsAncestor(const Window* ancestor, const Window* w) {
  for (const Window* p = w->parent; p != nullptr; p = p->parent)
    if (p == ancestor) return true;
  return false;
}

RECT PlacedRect(int x, int y, int width, int height) {
  auto limit = [](long long v) {
    return static_cast<LONG>(std::clamp<long long>(v, -kCoordinateLimit, kCoordinateLimit));
  };
  const LONG left = limit(x);
  const LONG top = limit(y);
  // Summed in 64 bits, since left 10 plus a width of 2147483647 would overflow an int before the
  // clamp.
  return RECT{left, top, limit(static_cast<long long>(left) + std::max(width, 0)),
              limit(static_cast<long long>(top) + std::max(height, 0))};
}

Window* FindOrDesktop(HWND hwnd) {
  DesktopState& state = DesktopState::Get();
  return hwnd == nullptr ? state.Root() : state.Find(hwnd);
}

DWORD CurrentThreadId() { return static_cast<DWORD>(gettid()); }

}  // namespace win32
