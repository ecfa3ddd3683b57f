/*
 * Reports how many windows, not counting the desktop's own, and how many window device contexts
 * exist, each read under the desktop lock.
 */
#include "window_dc_registry.h"
#include "window_state.h"

#include <win32/desktop_counts.h>

namespace win32 {

std::size_t LiveWindowCount() {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  return state.WindowCount() - 1;
}

std::size_t OpenWindowDcCount() {
  DesktopState& state = DesktopState::Get();
  std::lock_guard lock(state.mutex);
  return WindowDcRegistry::Get().OpenCount();
}

}  // namespace win32
