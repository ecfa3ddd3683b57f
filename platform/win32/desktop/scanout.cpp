// Reading the screen as a person sees it.
#include <win32/gdi_device.h>
#include <win32/rect_list.h>
#include <win32/scanout.h>
#include <win32/screen.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace win32 {

namespace {

struct ProviderTable {
  std::mutex mutex;
  std::map<int, OverlayProvider> providers;  // ids grow, so the map keeps the order of adding
  int nextId = 1;
};

ProviderTable& Providers() {
  static ProviderTable* table = new ProviderTable();
  return *table;
}

std::uint32_t ToRgb(COLORREF color) {
  return (static_cast<std::uint32_t>(GetRValue(color)) << 16) | (static_cast<std::uint32_t>(GetGValue(color)) << 8) |
         GetBValue(color);
}

// Turns the pixels of one buffer into RGB. Buffers of 16 bits or less go
// through a table built once per call, so the colour rules stay the GDI's.
class PixelConverter {
 public:
  explicit PixelConverter(const PixelBuffer& buffer) : buffer_(buffer) {
    if (buffer.format.bitCount <= 16) {
      table_.resize(std::size_t{1} << buffer.format.bitCount);
      for (std::size_t i = 0; i < table_.size(); ++i)
        table_[i] = ToRgb(PixelToColor(static_cast<std::uint32_t>(i), buffer));
    }
  }
  std::uint32_t operator()(std::uint32_t pixel) const {
    return table_.empty() ? ToRgb(PixelToColor(pixel, buffer_)) : table_[pixel];
  }

 private:
  const PixelBuffer& buffer_;
  std::vector<std::uint32_t> table_;
};

// The screen part of the scan-out, with the raw pixels kept for the keys.
struct ScreenPixels {
  RECT area;  // the requested area cut to the screen, screen coordinates
  std::vector<std::uint32_t> raw;
};

// A 32-bit screen with red, green and blue in bytes 2, 1, 0 is already what
// the scan-out delivers but for the spare top byte. This is the common case
// (and the one a host window refreshes many times a second), so it gets
// whole rows instead of a conversion per pixel.
bool IsStandardRgb32(const PixelFormat& format) { return format == PixelFormat::Rgb32(); }

void CopyRgb32Rows(const PixelBuffer& screen, const RECT& wanted, ScreenPixels& pixels, ScanOutImage& image) {
  const RECT& a = pixels.area;
  const std::size_t width = static_cast<std::size_t>(image.width);
  for (int y = a.top; y < a.bottom; ++y) {
    const std::size_t at =
        static_cast<std::size_t>(y - wanted.top) * width + static_cast<std::size_t>(a.left - wanted.left);
    const std::size_t count = static_cast<std::size_t>(a.right - a.left);
    std::memcpy(&pixels.raw[at], screen.Row(y) + static_cast<std::ptrdiff_t>(a.left) * 4, count * 4);
    for (std::size_t i = at; i < at + count; ++i) image.pixels[i] = pixels.raw[i] & 0xFFFFFF;
  }
}

ScreenPixels ReadScreen(const RECT& wanted, ScanOutImage& image) {
  PixelBufferPtr screen = GetScreenBuffer();
  std::lock_guard lock(screen->mutex);
  ScreenPixels pixels{Intersection(wanted, RECT{0, 0, screen->width, screen->height}), {}};
  const RECT& a = pixels.area;
  pixels.raw.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  if (IsStandardRgb32(screen->format)) {
    CopyRgb32Rows(*screen, wanted, pixels, image);
    return pixels;
  }
  const PixelConverter convert(*screen);
  for (int y = a.top; y < a.bottom; ++y)
    for (int x = a.left; x < a.right; ++x) {
      const std::size_t at = static_cast<std::size_t>(y - wanted.top) * static_cast<std::size_t>(image.width) +
                             static_cast<std::size_t>(x - wanted.left);
      pixels.raw[at] = ReadPixel(*screen, x, y);
      image.pixels[at] = convert(pixels.raw[at]);
    }
  return pixels;
}

void LayOverlay(const VisibleOverlay& overlay, const RECT& wanted, const ScreenPixels& screen,
                ScanOutImage& image) {
  if (!overlay.source) return;
  const PixelBuffer& source = *overlay.source;
  std::lock_guard lock(source.mutex);
  const RECT src = Intersection(overlay.sourceRect, RECT{0, 0, source.width, source.height});
  const RECT& dst = overlay.destRect;
  if (IsEmptyRect(src) || IsEmptyRect(dst)) return;
  const RECT shown = Intersection(dst, screen.area);
  const PixelConverter convert(source);
  // 64-bit throughout: an overlay's rectangle comes from outside the desktop.
  const long long dstW = static_cast<long long>(dst.right) - dst.left;
  const long long dstH = static_cast<long long>(dst.bottom) - dst.top;
  const long long srcW = static_cast<long long>(src.right) - src.left;
  const long long srcH = static_cast<long long>(src.bottom) - src.top;
  for (int y = shown.top; y < shown.bottom; ++y) {
    const int sy = src.top + static_cast<int>((static_cast<long long>(y) - dst.top) * srcH / dstH);
    for (int x = shown.left; x < shown.right; ++x) {
      const std::size_t at = static_cast<std::size_t>(y - wanted.top) * static_cast<std::size_t>(image.width) +
                             static_cast<std::size_t>(x - wanted.left);
      if (overlay.destColorKey && (screen.raw[at] < overlay.keyLow || screen.raw[at] > overlay.keyHigh)) continue;
      const int sx = src.left + static_cast<int>((static_cast<long long>(x) - dst.left) * srcW / dstW);
      image.pixels[at] = convert(ReadPixel(source, sx, sy));
    }
  }
}

std::vector<VisibleOverlay> CollectOverlays() {
  std::vector<OverlayProvider> providers;
  {
    ProviderTable& table = Providers();
    std::lock_guard lock(table.mutex);
    for (const auto& [id, provider] : table.providers) providers.push_back(provider);
  }
  std::vector<VisibleOverlay> overlays;
  for (const auto& provider : providers) {
    auto some = provider();
    overlays.insert(overlays.end(), some.begin(), some.end());
  }
  return overlays;
}

}  // namespace

int AddOverlayProvider(OverlayProvider provider) {
  ProviderTable& table = Providers();
  std::lock_guard lock(table.mutex);
  const int id = table.nextId++;
  table.providers.emplace(id, std::move(provider));
  return id;
}

void RemoveOverlayProvider(int id) {
  ProviderTable& table = Providers();
  std::lock_guard lock(table.mutex);
  table.providers.erase(id);
}

ScanOutImage ScanOut(const RECT& screenArea) {
  ScanOutImage image;
  if (IsEmptyRect(screenArea) || static_cast<long long>(screenArea.right) - screenArea.left > kMaxScanOutSide ||
      static_cast<long long>(screenArea.bottom) - screenArea.top > kMaxScanOutSide)
    return image;
  image.width = screenArea.right - screenArea.left;
  image.height = screenArea.bottom - screenArea.top;
  image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
  const std::vector<VisibleOverlay> overlays = CollectOverlays();
  const ScreenPixels screen = ReadScreen(screenArea, image);
  for (const VisibleOverlay& overlay : overlays) LayOverlay(overlay, screenArea, screen, image);
  return image;
}

}  // namespace win32
