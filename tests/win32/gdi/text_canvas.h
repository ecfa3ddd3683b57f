// A pixel buffer with a DC on it, for the text and icon tests.
#pragma once

#include <win32/gdi.h>
#include <win32/gdi_device.h>

#include <algorithm>
#include <array>
#include <climits>

namespace win32::testing {

class TextCanvas {
 public:
  TextCanvas(int width, int height, PixelFormat format = PixelFormat::Rgb32())
      : buffer_(PixelBuffer::Create(width, height, format)),
        dc_(CreateDeviceDC(buffer_, DescribeBuffer(*buffer_, 100, 100))) {}
  ~TextCanvas() { DeleteDC(dc_); }
  TextCanvas(const TextCanvas&) = delete;
  TextCanvas& operator=(const TextCanvas&) = delete;

  HDC dc() const { return dc_; }
  PixelBuffer& buffer() const { return *buffer_; }
  int width() const { return buffer_->width; }
  int height() const { return buffer_->height; }

  std::uint32_t Pixel(int x, int y) const { return ReadPixel(*buffer_, x, y); }
  COLORREF Color(int x, int y) const { return PixelToColor(Pixel(x, y), *buffer_); }

  void Clear(COLORREF color) {
    const std::uint32_t pixel = ColorToPixel(color, *buffer_);
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) WritePixel(*buffer_, x, y, pixel);
  }

  // The bounding box of the pixels that differ from `background`; empty
  // (right <= left) when none does.
  RECT Changed(COLORREF background) const {
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        if (Color(x, y) != background) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }

 private:
  PixelBufferPtr buffer_;
  HDC dc_;
};

// A rectangle as comparable, printable values: {left, top, right, bottom}.
inline std::array<LONG, 4> Edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace win32::testing
