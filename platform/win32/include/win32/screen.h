// The virtual screen: one per process, the ground every window and the
// primary surface draw on.
//
// Its mode comes from the host window when one runs (ConfigureScreen, before
// first use), otherwise from DUOPANEL_SCREEN ("WIDTHxHEIGHTxBITS", default
// 1280x1024x32; bits 8, 16 (5-6-5), 24 or 32) and DUOPANEL_SCREEN_MM
// ("WIDTHxHEIGHT" in millimetres, default 400x300), read once. A bad setting
// is reported on stderr and the default used instead.
#pragma once

#include <win32/pixel_buffer.h>
#include <win32/types.h>

#include <string>
#include <vector>

namespace win32 {

// The largest screen: each side, and the pixels of the whole.
inline constexpr int kMaxScreenSide = 16384;
inline constexpr long long kMaxScreenPixels = 64LL * 1024 * 1024;

struct ScreenMode {
  int width = 1280;
  int height = 1024;
  int bitsPerPixel = 32;
  int widthMm = 400;
  int heightMm = 300;

  bool IsPaletteDisplay() const { return bitsPerPixel == 8; }
  // The pixel layout of the screen's buffer for this depth.
  PixelFormat Format() const;
  friend bool operator==(const ScreenMode&, const ScreenMode&) = default;
};

// Parses the two settings (either may be null: that part keeps its default).
// Each problem found is appended to `problems` as one readable sentence; the
// part concerned keeps its default.
ScreenMode ParseScreenSettings(const char* screen, const char* screenMm,
                               std::vector<std::string>* problems);

// Sets the mode of a screen that has not been used yet (the host calls this
// with the real display's size). Returns false, changing nothing, when the
// screen is already in use or the mode is invalid.
bool ConfigureScreen(const ScreenMode& mode);

// Throws the current screen away and starts a new one in `mode` (blank, with
// a fresh system palette). For tests and for a host that follows a change of
// the real display. DCs made on the old screen keep drawing into its old
// buffer. Returns false, changing nothing, for an invalid mode.
bool ResetScreen(const ScreenMode& mode);

// The current mode (creating the screen from the settings on first use).
ScreenMode GetScreenMode();

// The screen's pixels: the primary surface. Indexed (8-bit) screens keep the
// system palette as the buffer's colour table.
PixelBufferPtr GetScreenBuffer();

// The 256 entries of the system palette (palette displays; for other depths
// the table is kept too, but nothing draws through it).
std::vector<PALETTEENTRY> GetSystemPalette();

// The 20 static colours in system palette order (entries 0-9, then 246-255).
const std::vector<PALETTEENTRY>& StaticColors();

}  // namespace win32
