/*
 * Checks a BITMAPINFO and turns it into a DibLayout, then lets DIB memory be used as a PixelBuffer
 * without copying it. ReadBitmapInfo validates the header, picks the format, computes the sizes
 * and last reads the colour table, whose length depends on the format. ViewDib expects a layout
 * that passed those checks and hides the row order behind the sign of the stride.
 * StandardColorTable stands apart and builds fixed tables by bit depth.
 */
#include "dib_layout.h"

#include <win32/gdi_bitmap.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

#include "dc_object.h"

namespace win32 {
namespace {

constexpr LONG kMaxSide = 65536;
// One GiB is still accepted: 16384 x 16384 at 32 bits is exactly 2^30 bytes.
constexpr std::size_t kMaxImageBytes = std::size_t{1} << 30;

// True for a single unbroken run of ones. 0x07E0 shifts down to 0x3F, and 0x3F & 0x40 is 0; 0x5 &
// 0x6 is 4, so a mask with a gap fails. Zero is rejected first because shifting by its 32 trailing
// zeros would be undefined.
bool IsContiguous(DWORD mask) {
  if (mask == 0) return false;
  const DWORD shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

bool ReadMasks(const BITMAPINFO* info, int bits, PixelFormat* format) {
  const DWORD* masks = DibMasks(info);
  DWORD m[3];
  // Copied bytewise because the caller's header need not be aligned for DWORD access.
  std::memcpy(m, masks, sizeof m);
  if (!IsContiguous(m[0]) || !IsContiguous(m[1]) || !IsContiguous(m[2])) return false;
  if ((m[0] & m[1]) || (m[0] & m[2]) || (m[1] & m[2])) return false;
  // A 16-bit pixel has no bits above 15 for a mask to select.
  if (bits == 16 && ((m[0] | m[1] | m[2]) >> 16)) return false;
  *format = PixelFormat{bits, m[0], m[1], m[2]};
  return true;
}

bool ReadColors(const BITMAPINFO* info, UINT usage, const DcObject* dc, DibLayout* layout) {
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const std::size_t full = std::size_t{1} << layout->format.bitCount;
  // A count of 0 means a full table, and a larger one is capped. For 4 bits, biClrUsed 3 reads
  // three entries and leaves the other thirteen black, so every possible pixel value has an entry.
  std::size_t used = h.biClrUsed == 0 ? full : std::min<std::size_t>(h.biClrUsed, full);
  layout->colors.assign(full, RGBQUAD{0, 0, 0, 0});
  const BYTE* table = reinterpret_cast<const BYTE*>(info) + ColorTableOffset(h);
  if (usage == DIB_RGB_COLORS) {
    std::memcpy(layout->colors.data(), table, used * sizeof(RGBQUAD));
    for (RGBQUAD& q : layout->colors) q.rgbReserved = 0;
    return true;
  }
  // Here the table holds 16-bit indices into the DC's palette, so a DC with a palette is required.
  if (usage != DIB_PAL_COLORS || !dc || !dc->state.paletteObject) return false;
  const PaletteObject& palette = *dc->state.paletteObject;
  std::lock_guard lock(palette.mutex);
  for (std::size_t i = 0; i < used; ++i) {
    WORD index;
    std::memcpy(&index, table + i * sizeof(WORD), sizeof index);
    // An index beyond the palette leaves its entry black.
    if (index >= palette.entries.size()) continue;
    const PALETTEENTRY& e = palette.entries[index];
    layout->colors[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
  }
  return true;
}

}  // namespace

bool ReadBitmapInfo(const BITMAPINFO* info, UINT usage, const DcObject* dc, DibLayout* layout) {
  if (!info || !layout) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1) return false;
  // Bounding the height also makes the negation below valid, as the lowest LONG has no positive
  // counterpart.
  if (h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 || h.biHeight < -kMaxSide ||
      h.biHeight > kMaxSide)
    return false;
  const int bits = h.biBitCount;
  // Built aside, so `layout` keeps its old contents on any failure.
  DibLayout out;
  out.width = h.biWidth;
  out.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  out.bottomUp = h.biHeight > 0;
  switch (bits) {
    case 1:
    case 4:
    case 8:
      if (h.biCompression != BI_RGB) return false;
      out.format = PixelFormat::Indexed(bits);
      break;
    case 16:
    case 32:
      if (h.biCompression == BI_BITFIELDS) {
        if (!ReadMasks(info, bits, &out.format)) return false;
      } else if (h.biCompression == BI_RGB) {
        out.format = bits == 16 ? PixelFormat::Rgb555() : PixelFormat::Rgb32();
      } else {
        return false;
      }
      break;
    case 24:
      if (h.biCompression != BI_RGB) return false;
      out.format = PixelFormat::Rgb24();
      break;
    default:
      return false;
  }
  out.stride = DibStride(out.width, bits);
  out.imageSize = static_cast<std::size_t>(out.stride) * static_cast<std::size_t>(out.height);
  if (out.imageSize > kMaxImageBytes) return false;
  if (out.format.IsIndexed() && !ReadColors(info, usage, dc, &out)) return false;
  *layout = std::move(out);
  return true;
}

// The view points into the caller's memory, which must outlive it; only the colour table is
// copied. A view made over constant memory must not be written through.
void ViewDib(PixelBuffer& view, const DibLayout& layout, const void* bits, int rows) {
  view.width = layout.width;
  view.height = rows;
  view.format = layout.format;
  view.colorTable = layout.colors;
  auto* memory = static_cast<std::uint8_t*>(const_cast<void*>(bits));
  if (layout.bottomUp) {
    // The top row is stored last, so the view starts there and steps backwards. Three rows of 8
    // bytes start at offset 16, then 8, then 0. With no rows the origin stays at `bits`.
    view.origin = memory + layout.stride * (rows > 0 ? rows - 1 : 0);
    view.stride = -layout.stride;
  } else {
    view.origin = memory;
    view.stride = layout.stride;
  }
}

std::vector<RGBQUAD> StandardColorTable(int bitCount) {
  auto q = [](int r, int g, int b) {
    return RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), 0};
  };
  if (bitCount == 1) return {q(0, 0, 0), q(255, 255, 255)};
  if (bitCount == 4) {
    return {q(0, 0, 0),       q(128, 0, 0),   q(0, 128, 0),   q(128, 128, 0), q(0, 0, 128),   q(128, 0, 128),
            q(0, 128, 128),   q(192, 192, 192), q(128, 128, 128), q(255, 0, 0), q(0, 255, 0),   q(255, 255, 0),
            q(0, 0, 255),     q(255, 0, 255), q(0, 255, 255), q(255, 255, 255)};
  }
  if (bitCount != 8) return {};
  std::vector<RGBQUAD> table;
  const int statics[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                              {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
                              {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
                              {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  // The static colours take the first and last ten places around 216 cube colours and 20 greys: 10
  // + 216 + 20 + 10 = 256.
  for (int i = 0; i < 10; ++i) table.push_back(q(statics[i][0], statics[i][1], statics[i][2]));
  // Channels step by 51 from 0 to 255, blue fastest, so a cube colour sits at 10 + 36r + 6g + b;
  // full red is entry 190.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) table.push_back(q(r * 51, g * 51, b * 51));
  for (int i = 1; i <= 20; ++i) {
    // Runs from 12 to 242, leaving out black and white, which the static colours supply.
    const int v = i * 255 / 21;
    table.push_back(q(v, v, v));
  }
  for (int i = 10; i < 20; ++i) table.push_back(q(statics[i][0], statics[i][1], statics[i][2]));
  return table;
}

}  // namespace win32
