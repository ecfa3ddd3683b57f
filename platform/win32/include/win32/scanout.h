// What a person sees of the virtual screen: its scan-out.
//
// The scan-out of a rectangle is the screen's pixels converted to 24-bit
// colour (through the system palette on an 8-bit screen) with every visible
// overlay laid over them. The host window shows the scan-out of the control's
// rectangle; tests and the snapshot mode read the same pixels. The mouse
// cursor is not part of it.
//
// Overlays come from providers (the DirectDraw layer registers one). Each
// call of ScanOut asks every provider, in the order they were added, for the
// overlays it shows now, and lays them on in that order (later ones on top).
// A provider runs on the thread that calls ScanOut, without any lock of the
// desktop held; it must be safe to call from any thread and must not call
// ScanOut itself.
#pragma once

#include <win32/pixel_buffer.h>
#include <win32/types.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace win32 {

// Pixels 0x00RRGGBB, rows top-down, width * height of them.
struct ScanOutImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// One overlay as it shows now: `sourceRect` of `source` stretched (nearest
// pixel) onto `destRect` of the screen. With a destination colour key, the
// overlay shows only where the screen's pixel, as stored in the screen's own
// format, lies in keyLow..keyHigh (both inclusive); elsewhere the screen
// shows. Rectangles that reach outside their buffers are cut to them.
struct VisibleOverlay {
  PixelBufferPtr source;
  RECT sourceRect{};
  RECT destRect{};
  bool destColorKey = false;
  std::uint32_t keyLow = 0;
  std::uint32_t keyHigh = 0;
};

using OverlayProvider = std::function<std::vector<VisibleOverlay>()>;

// Returns an id for RemoveOverlayProvider (never 0).
int AddOverlayProvider(OverlayProvider provider);
void RemoveOverlayProvider(int id);

// The scan-out of a screen rectangle; pixels outside the screen are black.
// An empty rectangle, or one wider or taller than kMaxScanOutSide, gives an
// empty image.
constexpr int kMaxScanOutSide = 16384;
ScanOutImage ScanOut(const RECT& screenArea);

}  // namespace win32
