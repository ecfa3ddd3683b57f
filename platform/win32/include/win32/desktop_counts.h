// Counts of what the desktop holds, for leak checks in tests.
#pragma once

#include <cstddef>

namespace win32 {

// Live windows, the desktop window not counted.
std::size_t LiveWindowCount();
// DCs from GetDC, GetWindowDC and BeginPaint not yet released.
std::size_t OpenWindowDcCount();

}  // namespace win32
