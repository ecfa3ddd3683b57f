// What a BITMAPINFO describes, checked, and views of DIB memory as pixel
// buffers.
#pragma once

#include <win32/pixel_buffer.h>
#include <win32/types.h>

#include <cstddef>
#include <vector>

namespace win32 {

class DcObject;

struct DibLayout {
  int width = 0;
  int height = 0;  // rows, always positive
  bool bottomUp = true;
  PixelFormat format;
  std::vector<RGBQUAD> colors;  // indexed formats: 2^bitCount entries
  std::ptrdiff_t stride = 0;    // bytes per row, positive
  std::size_t imageSize = 0;
};

// Reads and checks a BITMAPINFO (40-byte or longer header; 1, 4, 8, 16, 24,
// 32 bits; BI_RGB, or BI_BITFIELDS with contiguous non-overlapping masks for
// 16 and 32 bits). DIB_PAL_COLORS tables are looked up in `dc`'s palette.
// False for anything else.
bool ReadBitmapInfo(const BITMAPINFO* info, UINT usage, const DcObject* dc, DibLayout* layout);

// Makes `view` a buffer over `rows` rows of DIB memory at `bits` (the memory
// of those rows, in DIB order), top row first whatever the DIB's order.
void ViewDib(PixelBuffer& view, const DibLayout& layout, const void* bits, int rows);

// The colour table GetDIBits gives a format the bitmap does not have:
// black and white; the 16 VGA colours; the 20 static colours around a
// 6 x 6 x 6 colour cube and 20 greys.
std::vector<RGBQUAD> StandardColorTable(int bitCount);

// Where a DIB's masks sit: right after a 40-byte header, inside a longer one.
inline const DWORD* DibMasks(const BITMAPINFO* info) {
  return reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(info) + sizeof(BITMAPINFOHEADER));
}

// Where a DIB's colour table starts.
inline std::size_t ColorTableOffset(const BITMAPINFOHEADER& h) {
  std::size_t offset = h.biSize;
  if (h.biSize == sizeof(BITMAPINFOHEADER) && h.biCompression == BI_BITFIELDS) offset += 3 * sizeof(DWORD);
  return offset;
}

}  // namespace win32
