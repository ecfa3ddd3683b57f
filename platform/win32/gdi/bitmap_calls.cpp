// Creating bitmaps, and converting them to and from DIB descriptions.
#include <win32/gdi_bitmap.h>
#include <win32/gdi_blit.h>
#include <win32/screen.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "blit_engine.h"
#include "color_codec.h"
#include "dc_blit.h"
#include "dib_layout.h"
#include "objects.h"

namespace win32 {
namespace {

constexpr int kMaxSide = 65536;
constexpr long long kMaxBytes = 1LL << 30;

// Checks the sides before computing the stride, and multiplies in 64 bits. A bitmap of 65536 by
// 65536 takes 512 MiB at 1 bit and passes; at 4 bits it would take 2 GiB and is refused.
bool IsReasonableSize(int width, int height, int bits) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         static_cast<long long>(DibStride(width, bits)) * height <= kMaxBytes;
}

// Wraps the buffer in a bitmap object and enters it in the handle table. The object shares the
// buffer, so pixels written through another reference show up in the bitmap.
HBITMAP Register(PixelBufferPtr buffer, BitmapObject::Kind kind, bool monochrome) {
  return static_cast<HBITMAP>(RegisterGdiObject(std::make_shared<BitmapObject>(std::move(buffer), kind, monochrome)));
}

HBITMAP NewMonochrome(int width, int height) {
  auto buffer = PixelBuffer::Create(width, height, PixelFormat::Indexed(1));
  buffer->colorTable = StandardColorTable(1);
  return Register(std::move(buffer), BitmapObject::Kind::DeviceDependent, true);
}

// A device-dependent bitmap in `format`, colour table from `table` when indexed.
HBITMAP NewDeviceBitmap(int width, int height, const PixelFormat& format, const std::vector<RGBQUAD>& table) {
  auto buffer = PixelBuffer::Create(width, height, format);
  if (format.IsIndexed()) {
    buffer->colorTable = table;
    // Gives every possible pixel value an entry, 16 at 4 bits: a shorter table is filled up with
    // zeroed entries, a longer one is cut.
    buffer->colorTable.resize(std::size_t{1} << format.bitCount);
  }
  return Register(std::move(buffer), BitmapObject::Kind::DeviceDependent, false);
}

std::shared_ptr<BitmapObject> FindBitmap(HBITMAP bitmap) { return FindGdiObjectAs<BitmapObject>(bitmap); }

// The bitmap a memory DC holds, for the colour-table calls.
std::shared_ptr<BitmapObject> SelectedDib(HDC hdc) {
  auto dc = FindDc(hdc);
  // Null for a window DC, a device-dependent bitmap or one without a palette; the colour-table
  // calls then return 0.
  if (!dc || !dc->memory) return nullptr;
  auto bitmap = dc->state.bitmapObject;
  if (!bitmap || bitmap->kind != BitmapObject::Kind::DibSection || !bitmap->buffer->format.IsIndexed())
    return nullptr;
  return bitmap;
}

// Copies `rows` rows of `width` pixels from row `fromRow` of one buffer to
// row `toRow` of the other (a bitmap and a view of DIB memory), converting
// formats by the colour tables.
void CopyRows(PixelBuffer& to, const PixelBuffer& from, int toRow, int fromRow, int rows, int width) {
  BlitTarget target;
  target.buffer = &to;
  target.clip = {RECT{0, 0, to.width, to.height}};
  BlitSource source;
  source.buffer = &from;
  // Source and destination have the same size, so the blit converts formats without scaling.
  const BlitGeometry g{0, toRow, width, rows, 0, fromRow, width, rows};
  ExecuteBlit(target, &source, g, DescribeRop(SRCCOPY), 0);
}

// The first bitmap row (top-down) of DIB scan lines [start, start + count).
int FirstBitmapRow(const DibLayout& layout, int bitmapHeight, UINT start, int count) {
  // DIB scan lines of a bottom-up image count from the lowest row. For a bitmap 100 rows high,
  // start 10 and count 20 give 100 - 10 - 20 = 70, so rows 70 to 89; top-down they are rows 10 to
  // 29.
  return layout.bottomUp ? bitmapHeight - static_cast<int>(start) - count : static_cast<int>(start);
}

void FillHeader(const PixelBuffer& b, BITMAPINFO* info) {
  BITMAPINFOHEADER& h = info->bmiHeader;
  const PixelFormat f = NormalizedFormat(b.format);
  h.biWidth = b.width;
  h.biHeight = b.height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(f.bitCount);
  // BI_RGB implies 5-5-5 at 16 bits and the plain 8-8-8 layout at 32, so any other layout of these
  // depths, such as 5-6-5, has to be reported as BI_BITFIELDS.
  const bool bitfields = (f.bitCount == 16 && !(f == PixelFormat::Rgb555())) ||
                         (f.bitCount == 32 && !(f == PixelFormat::Rgb32()));
  h.biCompression = bitfields ? BI_BITFIELDS : BI_RGB;
  h.biSizeImage = static_cast<DWORD>(DibStride(b.width, f.bitCount) * b.height);
  h.biXPelsPerMeter = 0;
  h.biYPelsPerMeter = 0;
  h.biClrUsed = 0;
  h.biClrImportant = 0;
  // Nothing after the header: the caller's BITMAPINFO may hold no more.
}

}  // namespace

// Hands out the bitmap's own buffer, not a copy, and null for an unknown handle.
PixelBufferPtr GetBitmapBuffer(HBITMAP bitmap) {
  auto b = FindBitmap(bitmap);
  return b ? b->buffer : nullptr;
}

HBITMAP CreateBitmapOnBuffer(PixelBufferPtr buffer, bool monochrome) {
  if (!buffer) return nullptr;
  // The monochrome request counts only for a 1-bit buffer; anything else is registered as a DIB
  // section.
  monochrome = monochrome && buffer->format.bitCount == 1;
  return Register(std::move(buffer),
                  monochrome ? BitmapObject::Kind::DeviceDependent : BitmapObject::Kind::DibSection, monochrome);
}

}  // namespace win32

using namespace win32;

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
  (void)offset;
  // Cleared first, so the caller sees null bits on every failure below.
  if (bits) *bits = nullptr;
  if (section) return nullptr;
  DibLayout layout;
  auto dc = FindDc(hdc);
  if (!ReadBitmapInfo(info, usage, dc.get(), &layout)) return nullptr;
  auto buffer = PixelBuffer::Create(layout.width, layout.height, layout.format, layout.bottomUp);
  if (layout.format.IsIndexed()) buffer->colorTable = layout.colors;
  // The caller draws straight into this storage, which lives as long as the buffer does. Taken
  // before the buffer is moved away on the next line.
  if (bits) *bits = buffer->storage.data();
  return Register(std::move(buffer), BitmapObject::Kind::DibSection, false);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  if (planes != 1) return nullptr;
  // An empty size is not an error: it yields a 1 by 1 monochrome bitmap. Negative sizes fail in
  // IsReasonableSize.
  if (width == 0 || height == 0) return NewMonochrome(1, 1);
  const int b = static_cast<int>(bitCount);
  if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return nullptr;
  if (!IsReasonableSize(width, height, b)) return nullptr;
  HBITMAP handle;
  if (b == 1) {
    handle = NewMonochrome(width, height);
  } else {
    const PixelFormat format = b == 16 ? PixelFormat::Rgb565()
                               : b == 24 ? PixelFormat::Rgb24()
                               : b == 32 ? PixelFormat::Rgb32()
                                         : PixelFormat::Indexed(b);
    handle = NewDeviceBitmap(width, height, format, StandardColorTable(b));
  }
  if (bits && handle) {
    const PixelBufferPtr buffer = GetBitmapBuffer(handle);
    // Rows passed to CreateBitmap are padded to 2 bytes, where DIB rows are padded to 4. Five
    // pixels at 8 bits use 5 bytes and advance by 6; a DIB row would take 8. Only the used bytes
    // are copied, so padding is not read past the end of the last row.
    const std::size_t rowBytes = static_cast<std::size_t>((width * b + 15) / 16 * 2);
    const std::size_t usedBytes = static_cast<std::size_t>((width * b + 7) / 8);
    for (int y = 0; y < height; ++y)
      std::memcpy(buffer->Row(y), static_cast<const BYTE*>(bits) + rowBytes * static_cast<std::size_t>(y), usedBytes);
  }
  return handle;
}

// Takes depth and palette from the surface the DC draws on. A missing DC fails even for an empty
// size, because it is checked first.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  auto dc = FindDc(hdc);
  if (!dc) return nullptr;
  if (width == 0 || height == 0) return NewMonochrome(1, 1);
  const PixelBufferPtr like = dc->Target();
  if (!like || !IsReasonableSize(width, height, like->format.bitCount)) return nullptr;
  if (dc->Monochrome()) return NewMonochrome(width, height);
  std::vector<RGBQUAD> table;
  {
    // Copied under the buffer's lock, since SetDIBColorTable may be changing the entries on
    // another thread.
    std::lock_guard lock(like->mutex);
    table = like->colorTable;
  }
  return NewDeviceBitmap(width, height, like->format, table);
}

// Serves three requests: with no bits and a depth of 0 it describes the bitmap in the header; with
// no bits but a depth it fills in the colour table and image size; with bits it also converts the
// rows and returns how many were written.
int GetDIBits(HDC /*hdc: only DIB_PAL_COLORS would read it*/, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits,
              BITMAPINFO* info, UINT usage) {
  auto b = FindBitmap(bitmap);
  if (!b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  const PixelBuffer& pixels = *b->buffer;
  if (!bits && info->bmiHeader.biBitCount == 0) {
    FillHeader(pixels, info);
    return 1;
  }
  if (usage != DIB_RGB_COLORS) return 0;  // colour tables are handed out as RGB only
  const int wanted = info->bmiHeader.biBitCount;
  // A depth of 0 together with a bits pointer ends here as well, because 0 is not a depth to
  // convert to.
  if (wanted <= 8 && wanted != 1 && wanted != 4 && wanted != 8) return 0;
  if (wanted <= 8) {
    // The table the bits will refer to: the bitmap's own when it has this
    // depth, a standard one otherwise.
    std::vector<RGBQUAD> table;
    {
      std::lock_guard lock(b->buffer->mutex);
      table = pixels.format.bitCount == wanted ? pixels.colorTable : StandardColorTable(wanted);
    }
    // Zero means a full table for the depth. Set before the table offset and the layout are worked
    // out, as both are derived from this header. At 8 bits a full table is 256 entries of 4 bytes,
    // so the caller's structure needs 1024 bytes after the header.
    info->bmiHeader.biClrUsed = 0;
    info->bmiHeader.biCompression = BI_RGB;
    std::memcpy(reinterpret_cast<BYTE*>(info) + ColorTableOffset(info->bmiHeader), table.data(),
                table.size() * sizeof(RGBQUAD));
  }
  DibLayout layout;
  // Read back only now, so that the layout picks up the colour table just written and the rows are
  // matched against it.
  if (!ReadBitmapInfo(info, DIB_RGB_COLORS, nullptr, &layout)) return 0;
  info->bmiHeader.biSizeImage = static_cast<DWORD>(layout.imageSize);
  if (!bits) return 1;
  if (start >= static_cast<UINT>(pixels.height)) return 0;
  // The check above keeps the subtraction from wrapping. With 100 rows, start 90 and 20 lines
  // asked for, 10 are copied.
  const int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(pixels.height) - start));
  PixelBuffer view;
  ViewDib(view, layout, bits, count);
  CopyRows(view, pixels, 0, FirstBitmapRow(layout, pixels.height, start, count), count,
           std::min(layout.width, pixels.width));
  return count;
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
  auto b = FindBitmap(bitmap);
  DibLayout layout;
  if (!b || !bits || !ReadBitmapInfo(info, usage, FindDc(hdc).get(), &layout)) return 0;
  PixelBuffer& pixels = *b->buffer;
  if (start >= static_cast<UINT>(pixels.height)) return 0;
  // Limited by the shorter of the two images, and 0 instead of a wrapped value when start lies
  // beyond it. A DIB of 50 rows on a bitmap of 100, with start 40 and 20 lines, leaves 10.
  const UINT available = static_cast<UINT>(std::min(layout.height, pixels.height)) > start
                             ? static_cast<UINT>(std::min(layout.height, pixels.height)) - start
                             : 0;
  const int count = static_cast<int>(std::min(lines, available));
  if (count == 0) return 0;
  PixelBuffer view;
  ViewDib(view, layout, bits, count);
  CopyRows(pixels, view, FirstBitmapRow(layout, pixels.height, start, count), 0, count,
           std::min(layout.width, pixels.width));
  return count;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  DibLayout layout;
  auto dc = FindDc(hdc);
  if (!dc || !ReadBitmapInfo(info, usage, dc.get(), &layout)) return 0;
  // A raster operation that ignores the source may come without bits.
  if (DescribeRop(rop).usesSource && !bits) return 0;
  PixelBuffer view;
  ViewDib(view, layout, bits, layout.height);
  BlitSource source;
  source.buffer = &view;
  // A bottom-up DIB counts its source rows from the bottom.
  const long long top = layout.bottomUp ? layout.height - (ySrc + 0LL) - srcHeight : ySrc;
  // For a DIB 100 rows high, ySrc 10 and srcHeight 20 give top 70. The value is computed in 64
  // bits and held to this range so that the narrowing to int below keeps it intact.
  if (top < -(1 << 28) || top > (1 << 28)) return 0;
  if (!BlitToDc(hdc, xDest, yDest, destWidth, destHeight, &source, xSrc, static_cast<int>(top), srcWidth, srcHeight,
                rop))
    return 0;
  // Reports source rows, not destination rows; a negative height, which mirrors the image, counts
  // by its size.
  return srcHeight < 0 ? -srcHeight : srcHeight;
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
  auto b = SelectedDib(hdc);
  if (!b || !colors) return 0;
  std::lock_guard lock(b->buffer->mutex);
  const auto& table = b->buffer->colorTable;
  if (start >= table.size()) return 0;
  // Entries past the end are dropped: a table of 16 with start 10 and count 20 returns 6.
  const UINT n = std::min<UINT>(count, static_cast<UINT>(table.size()) - start);
  std::copy_n(table.begin() + start, n, colors);
  return n;
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
  auto b = SelectedDib(hdc);
  if (!b || !colors) return 0;
  std::lock_guard lock(b->buffer->mutex);
  auto& table = b->buffer->colorTable;
  if (start >= table.size()) return 0;
  const UINT n = std::min<UINT>(count, static_cast<UINT>(table.size()) - start);
  // Pixels keep their indices, so those that use a replaced entry change colour without being
  // redrawn. The table does not grow; entries past its end are ignored.
  std::copy_n(colors, n, table.begin() + start);
  return n;
}

// Returns the pair last stored by SetBitmapDimensionEx, which is independent of the size in
// pixels.
BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size) {
  auto b = FindBitmap(bitmap);
  if (!b || !size) return FALSE;
  *size = SIZE{b->dimensionX.load(), b->dimensionY.load()};
  return TRUE;
}

BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, LPSIZE previous) {
  auto b = FindBitmap(bitmap);
  if (!b) return FALSE;
  // Read before the stores below, so the caller gets the old values.
  if (previous) *previous = SIZE{b->dimensionX.load(), b->dimensionY.load()};
  b->dimensionX.store(width);
  b->dimensionY.store(height);
  return TRUE;
}
