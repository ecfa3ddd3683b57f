// Small helpers for the GDI tests: DIB sections of any format selected into
// memory DCs, cleaned up on scope exit.
#pragma once

#include <win32/gdi.h>
#include <win32/pixel_buffer.h>

#include <cstring>
#include <vector>

namespace gdi_test {

// A BITMAPINFO with room for a full colour table (or the three masks).
struct DibInfo {
  BITMAPINFOHEADER header{};
  RGBQUAD colors[256]{};

  BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
  const BITMAPINFO* get() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

// bits 16 or 32 with non-zero masks use BI_BITFIELDS; `height` < 0 is top-down.
inline DibInfo Describe(int width, int height, int bits, DWORD red = 0, DWORD green = 0, DWORD blue = 0) {
  DibInfo info;
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bits);
  info.header.biCompression = BI_RGB;
  if (red || green || blue) {
    info.header.biCompression = BI_BITFIELDS;
    const DWORD masks[3] = {red, green, blue};
    std::memcpy(info.colors, masks, sizeof masks);
  }
  return info;
}

inline RGBQUAD Quad(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }

// A memory DC holding a fresh DIB section.
class Canvas {
 public:
  Canvas(int width, int height, int bits, DWORD red = 0, DWORD green = 0, DWORD blue = 0,
         std::vector<COLORREF> table = {})
      : Canvas(WithTable(Describe(width, height, bits, red, green, blue), table)) {}

  explicit Canvas(const DibInfo& info) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    previous = SelectObject(dc, bitmap);
  }
  ~Canvas() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Fill(COLORREF color) const {
    HBRUSH brush = CreateSolidBrush(color);
    BITMAP bm{};
    GetObjectA(bitmap, sizeof bm, &bm);
    RECT all{0, 0, bm.bmWidth, bm.bmHeight};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }

  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  void* bits = nullptr;

 private:
  static DibInfo WithTable(DibInfo info, const std::vector<COLORREF>& table) {
    for (std::size_t i = 0; i < table.size() && i < 256; ++i) info.colors[i] = Quad(table[i]);
    info.header.biClrUsed = static_cast<DWORD>(table.size());
    return info;
  }
};

// A monochrome device-dependent bitmap in its own memory DC.
class MonoCanvas {
 public:
  MonoCanvas(int width, int height) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(width, height, 1, 1, nullptr);
    previous = SelectObject(dc, bitmap);
  }
  ~MonoCanvas() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  MonoCanvas(const MonoCanvas&) = delete;
  MonoCanvas& operator=(const MonoCanvas&) = delete;

  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
};

}  // namespace gdi_test
