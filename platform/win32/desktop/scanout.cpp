// Reading the screen as a person sees it.
#include <win32/gdi_device.h>
#include <win32/rect_list.h>
#include <win32/scanout.h>
#include <win32/screen.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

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
// through a table, so the colour rules stay the GDI's: built per call for an
// indexed buffer (its colour table may change between calls, and 256
// entries cost nothing), kept for the 16-bit layouts, whose 65 536 entries
// depend only on the masks.
class PixelConverter {
 public:
  explicit PixelConverter(const PixelBuffer& buffer) : buffer_(buffer) {
    if (buffer.format.IsIndexed())
      table_ = std::make_shared<const std::vector<std::uint32_t>>(BuildTable(buffer));
    else if (buffer.format.bitCount == 16)
      table_ = SixteenBitTable(buffer);
  }
  std::uint32_t operator()(std::uint32_t pixel) const {
    return table_ ? (*table_)[pixel] : ToRgb(PixelToColor(pixel, buffer_));
  }
  // Converts `count` raw pixels in place.
  void ConvertSpan(std::uint32_t* pixels, std::size_t count) const {
    if (buffer_.format.bitCount == 24) {  // blue, green, red bytes: already 0xRRGGBB
      return;
    }
    if (table_) {
      const std::uint32_t* table = table_->data();
      for (std::size_t i = 0; i < count; ++i) pixels[i] = table[pixels[i]];
      return;
    }
    for (std::size_t i = 0; i < count; ++i) pixels[i] = ToRgb(PixelToColor(pixels[i], buffer_));
  }

 private:
  using Table = std::shared_ptr<const std::vector<std::uint32_t>>;

  static std::vector<std::uint32_t> BuildTable(const PixelBuffer& buffer) {
    std::vector<std::uint32_t> table(std::size_t{1} << buffer.format.bitCount);
    for (std::size_t i = 0; i < table.size(); ++i)
      table[i] = ToRgb(PixelToColor(static_cast<std::uint32_t>(i), buffer));
    return table;
  }

  static Table SixteenBitTable(const PixelBuffer& buffer) {
    static std::mutex mutex;
    static std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, Table> tables;
    const auto key = std::make_tuple(buffer.format.redMask, buffer.format.greenMask, buffer.format.blueMask);
    std::lock_guard lock(mutex);
    Table& table = tables[key];
    if (!table) table = std::make_shared<const std::vector<std::uint32_t>>(BuildTable(buffer));
    return table;
  }

  const PixelBuffer& buffer_;
  Table table_;
};

// The stored values of `count` pixels of a row from `left` on, with one
// switch per row rather than one per pixel.
void FetchRow(const PixelBuffer& buffer, int y, int left, std::size_t count, std::uint32_t* out) {
  const std::uint8_t* row = buffer.Row(y);
  switch (buffer.format.bitCount) {
    case 8:
      for (std::size_t i = 0; i < count; ++i) out[i] = row[static_cast<std::size_t>(left) + i];
      return;
    case 16: {
      const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(left) * 2;
      for (std::size_t i = 0; i < count; ++i, p += 2) out[i] = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
      return;
    }
    case 24: {
      const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(left) * 3;
      for (std::size_t i = 0; i < count; ++i, p += 3)
        out[i] = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
      return;
    }
    case 32:
      std::memcpy(out, row + static_cast<std::ptrdiff_t>(left) * 4, count * 4);
      return;
    default:  // 1 and 4 bits: not a screen depth, but any buffer reads right
      for (std::size_t i = 0; i < count; ++i) out[i] = ReadPixel(buffer, left + static_cast<int>(i), y);
  }
}

// The screen part of the scan-out, with the stored pixel values kept when an
// overlay's colour key needs them.
struct ScreenPixels {
  RECT area;  // the requested area cut to the screen, screen coordinates
  std::vector<std::uint32_t> raw;  // empty unless kept
};

// A 32-bit screen with red, green and blue in bytes 2, 1, 0 is already what
// the scan-out delivers but for the spare top byte, and 24-bit pixels are
// that colour as they are stored. The first is the common case, the one a
// host window refreshes many times a second.
bool IsStandardRgb32(const PixelFormat& format) { return format == PixelFormat::Rgb32(); }

ScreenPixels ReadScreen(const RECT& wanted, ScanOutImage& image, bool keepRaw) {
  PixelBufferPtr screen = GetScreenBuffer();
  std::lock_guard lock(screen->mutex);
  ScreenPixels pixels{Intersection(wanted, RECT{0, 0, screen->width, screen->height}), {}};
  const RECT& a = pixels.area;
  if (keepRaw) pixels.raw.resize(image.pixels.size());
  if (IsEmptyRect(a)) return pixels;
  const PixelConverter convert(*screen);
  const bool standard32 = IsStandardRgb32(screen->format);
  const std::size_t count = static_cast<std::size_t>(a.right - a.left);
  for (int y = a.top; y < a.bottom; ++y) {
    const std::size_t at = static_cast<std::size_t>(y - wanted.top) * static_cast<std::size_t>(image.width) +
                           static_cast<std::size_t>(a.left - wanted.left);
    std::uint32_t* shown = &image.pixels[at];
    FetchRow(*screen, y, a.left, count, shown);
    if (keepRaw) std::memcpy(&pixels.raw[at], shown, count * 4);
    if (standard32) {
      for (std::size_t i = 0; i < count; ++i) shown[i] &= 0xFFFFFF;
    } else {
      convert.ConvertSpan(shown, count);
    }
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
  const bool keyed = std::any_of(overlays.begin(), overlays.end(),
                                 [](const VisibleOverlay& overlay) { return overlay.destColorKey; });
  const ScreenPixels screen = ReadScreen(screenArea, image, keyed);
  for (const VisibleOverlay& overlay : overlays) LayOverlay(overlay, screenArea, screen, image);
  return image;
}

}  // namespace win32
