// The pixel memory that every drawing operation of the platform layer
// reads and writes.
//
// A DIB section, the desktop's screen and (later) a DirectDraw surface are all
// a PixelBuffer. GDI draws into one through a device context; the desktop
// scans the screen's buffer out; surfaces hand its memory to Lock. Keeping a
// single representation is what lets a blit go between any two of them.
#pragma once

#include <win32/pixel_memory.h>
#include <win32/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace win32 {

// How one pixel is stored. bitCount is 1, 4, 8 (indexed through the colour
// table), 16, 24 or 32. For 16 and 32 bits the masks say where red, green and
// blue live (16-bit 5-5-5 is 0x7C00/0x03E0/0x001F, 5-6-5 is
// 0xF800/0x07E0/0x001F, 32-bit is 0xFF0000/0xFF00/0xFF); 24-bit is always
// blue, green, red in byte order.
struct PixelFormat {
  int bitCount = 32;
  std::uint32_t redMask = 0x00FF0000;
  std::uint32_t greenMask = 0x0000FF00;
  std::uint32_t blueMask = 0x000000FF;

  bool IsIndexed() const { return bitCount <= 8; }
  friend bool operator==(const PixelFormat&, const PixelFormat&) = default;

  static PixelFormat Indexed(int bits) { return {bits, 0, 0, 0}; }
  static PixelFormat Rgb555() { return {16, 0x7C00, 0x03E0, 0x001F}; }
  static PixelFormat Rgb565() { return {16, 0xF800, 0x07E0, 0x001F}; }
  static PixelFormat Rgb24() { return {24, 0xFF0000, 0x00FF00, 0x0000FF}; }
  static PixelFormat Rgb32() { return {32, 0xFF0000, 0x00FF00, 0x0000FF}; }
};

// Bytes in one row of `width` pixels, padded to 4 bytes as DIBs are.
inline int DibStride(int width, int bitCount) {
  return ((width * bitCount + 31) / 32) * 4;
}

// A rectangle of pixels. Row y (0 is the top row) starts at
// `origin + y * stride`; a bottom-up DIB has a negative stride, so that its
// memory looks exactly as a DIB's does while drawing code thinks top-down.
//
// `mutex` guards the pixels and the colour table: drawing code holds it for
// the duration of one operation, so that a blit from another thread never
// sees a half-written rectangle. Operations that touch two buffers lock both
// with std::scoped_lock (or one when both are the same buffer).
struct PixelBuffer {
  int width = 0;
  int height = 0;
  PixelFormat format;
  std::ptrdiff_t stride = 0;
  std::uint8_t* origin = nullptr;      // first byte of row 0
  std::vector<RGBQUAD> colorTable;     // 2^bitCount entries for indexed formats
  std::vector<std::uint8_t, PixelAllocator<std::uint8_t>> storage;  // owned memory, empty when `origin` is foreign
  mutable std::mutex mutex;

  std::uint8_t* Row(int y) { return origin + y * stride; }
  const std::uint8_t* Row(int y) const { return origin + y * stride; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  // A buffer with its own zeroed memory, rows top-down unless `bottomUp`.
  // Indexed formats get a zeroed colour table of 2^bitCount entries.
  static std::shared_ptr<PixelBuffer> Create(int width, int height, PixelFormat format,
                                             bool bottomUp = false) {
    auto buffer = std::make_shared<PixelBuffer>();
    buffer->width = width;
    buffer->height = height;
    buffer->format = format;
    const std::ptrdiff_t rowBytes = DibStride(width, format.bitCount);
    buffer->storage.assign(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height), 0);
    buffer->origin = buffer->storage.data();
    buffer->stride = rowBytes;
    if (bottomUp && height > 0) {
      buffer->origin += rowBytes * (height - 1);
      buffer->stride = -rowBytes;
    }
    if (format.IsIndexed()) buffer->colorTable.assign(std::size_t{1} << format.bitCount, RGBQUAD{});
    return buffer;
  }
};

using PixelBufferPtr = std::shared_ptr<PixelBuffer>;

}  // namespace win32
