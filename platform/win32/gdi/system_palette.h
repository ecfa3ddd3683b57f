// The screen's system palette as the palette code changes it.
#pragma once

#include <win32/types.h>

#include <vector>

namespace win32 {

struct Realization {
  std::vector<BYTE> systemIndex;  // one per logical entry
  UINT changed = 0;               // system palette entries that took a new colour
};

// Places `entries` in the system palette (see palette.h for the foreground
// and background rules) and updates the screen's colour table.
Realization RealizeInSystemPalette(const std::vector<PALETTEENTRY>& entries, bool foreground);

}  // namespace win32
