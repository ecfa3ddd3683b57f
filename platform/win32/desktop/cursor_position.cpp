// The cursor's position, shape, show count and clip rectangle.
#include <win32/cursor_position.h>
#include <win32/rect_list.h>
#include <win32/screen.h>

#include <algorithm>
#include <utility>
#include <mutex>
#include <optional>

namespace {

// Callers hold the mutex around every use of the other fields, including the calls to Bounds,
// which takes no lock itself.
struct CursorState {
  std::mutex mutex;
  POINT position{0, 0};
  HCURSOR shape = nullptr;
  int showCount = 0;
  std::optional<RECT> clip;
};

CursorState& State() {
  // Never freed, so the state stays usable by code that runs during process exit.
  static CursorState* state = new CursorState();
  return *state;
}

// The rectangle the cursor must stay in: the screen, cut to the clip.
RECT Bounds(const CursorState& state) {
  const win32::ScreenMode mode = win32::GetScreenMode();
  RECT bounds{0, 0, mode.width, mode.height};
  if (state.clip) {
    const RECT cut = win32::Intersection(bounds, *state.clip);
    // A clip that lies wholly off the screen is ignored: on a 640 pixel wide screen, one starting
    // at x = 700 leaves the full screen as bounds.
    if (!win32::IsEmptyRect(cut)) bounds = cut;
  }
  return bounds;
}

POINT Clamp(POINT p, const RECT& bounds) {
  // The right edge is exclusive, so with bounds 0 to 640 an x of 900 becomes 639. The inner max
  // keeps the upper limit from dropping below the lower one when the bounds have no width, which
  // std::clamp does not allow.
  return POINT{std::clamp<LONG>(p.x, bounds.left, std::max(bounds.left, bounds.right - 1)),
               std::clamp<LONG>(p.y, bounds.top, std::max(bounds.top, bounds.bottom - 1))};
}

}  // namespace

BOOL GetCursorPos(LPPOINT point) {
  if (point == nullptr) return FALSE;
  CursorState& state = State();
  std::lock_guard lock(state.mutex);
  // The screen may have been reset to a smaller size since the last move.
  *point = Clamp(state.position, Bounds(state));
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  CursorState& state = State();
  std::lock_guard lock(state.mutex);
  state.position = Clamp(POINT{x, y}, Bounds(state));
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  CursorState& state = State();
  std::lock_guard lock(state.mutex);
  return std::exchange(state.shape, cursor);
}

HCURSOR GetCursor() {
  CursorState& state = State();
  std::lock_guard lock(state.mutex);
  return state.shape;
}

int ShowCursor(BOOL show) {
  CursorState& state = State();
  std::lock_guard lock(state.mutex);
  // Calls add up: two hides give -2, and one show then gives -1, which GetCursorInfo still reports
  // as hidden.
  state.showCount += show ? 1 : -1;
  return state.showCount;
}

BOOL ClipCursor(const RECT* rect) {
  CursorState& state = State();
  std::lock_guard lock(state.mutex);
  if (rect == nullptr || win32::IsEmptyRect(*rect))
    state.clip.reset();
  else
    state.clip = *rect;
  // The clip is stored first because Bounds reads it; the cursor then jumps inside at once.
  state.position = Clamp(state.position, Bounds(state));
  return TRUE;
}

// Gives the effective bounds, which are the whole screen when no clip is set.
BOOL GetClipCursor(LPRECT rect) {
  if (rect == nullptr) return FALSE;
  CursorState& state = State();
  std::lock_guard lock(state.mutex);
  *rect = Bounds(state);
  return TRUE;
}

BOOL GetCursorInfo(CURSORINFO* info) {
  if (info == nullptr || info->cbSize != sizeof(CURSORINFO)) return FALSE;
  CursorState& state = State();
  std::lock_guard lock(state.mutex);
  info->flags = state.showCount >= 0 ? CURSOR_SHOWING : 0;
  info->hCursor = state.shape;
  info->ptScreenPos = Clamp(state.position, Bounds(state));
  return TRUE;
}
