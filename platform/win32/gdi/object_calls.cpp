// The calls every object kind shares, and brushes and pens.
#include <win32/gdi_bitmap.h>
#include <win32/gdi_objects.h>

#include <cstring>

#include "color_codec.h"
#include "objects.h"

namespace win32 {
namespace {

// The answer to every Describe here: a null `out` asks for the size needed, a buffer too small
// gets 0 and no partial write, and a larger one is filled only up to the record's size.
template <class Record>
int WriteRecord(const Record& record, int size, void* out) {
  if (!out) return static_cast<int>(sizeof(Record));
  if (size < static_cast<int>(sizeof(Record))) return 0;
  std::memcpy(out, &record, sizeof(Record));
  return static_cast<int>(sizeof(Record));
}

// The lowest address of the buffer's rows, where a DIB's memory starts.
void* LowestAddress(const PixelBuffer& buffer) {
  // `origin` is the top row. With stride -8 and 3 rows the lowest row starts at origin - 16.
  // Without the height test, an empty bottom-up buffer would step forward, past its origin.
  if (buffer.stride >= 0 || buffer.height == 0) return buffer.origin;
  return buffer.origin + buffer.stride * (buffer.height - 1);
}

}  // namespace

int BitmapObject::Describe(int size, void* out) const {
  const PixelBuffer& b = *buffer;
  const bool dib = kind == Kind::DibSection;
  BITMAP bm{};
  bm.bmType = 0;
  bm.bmWidth = b.width;
  bm.bmHeight = b.height;
  // Device-dependent bitmaps describe their rows padded to 2 bytes, as their
  // bits are exchanged (CreateBitmap); DIBs to 4.
  const LONG rowBytes = static_cast<LONG>(b.stride < 0 ? -b.stride : b.stride);  // a surface's pitch may exceed the DIB's
  // A device-dependent row of 3 pixels at 24 bits is 72 bits, hence 10 bytes.
  bm.bmWidthBytes = dib ? rowBytes : ((b.width * b.format.bitCount + 15) / 16) * 2;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(b.format.bitCount);
  bm.bmBits = dib ? LowestAddress(b) : nullptr;
  // A DIB section asked with room for only a BITMAP still gets one. Asked with a null buffer, it
  // reports the size of the larger DIBSECTION.
  if (!dib || (out && size < static_cast<int>(sizeof(DIBSECTION)))) return WriteRecord(bm, size, out);

  DIBSECTION ds{};
  ds.dsBm = bm;
  BITMAPINFOHEADER& h = ds.dsBmih;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = b.width;
  // A positive height means bottom-up rows in a DIB header, which is what a negative stride stands
  // for here.
  h.biHeight = b.stride < 0 ? b.height : -b.height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(b.format.bitCount);
  const PixelFormat f = NormalizedFormat(b.format);
  const bool defaultMasks = (f.bitCount == 16 && f == PixelFormat::Rgb555()) ||
                            (f.bitCount == 32 && f == PixelFormat::Rgb32()) || f.bitCount == 24;
  // BI_RGB implies 5-5-5 masks at 16 bits and 8-8-8 at 24 and 32. Other layouts, such as 5-6-5,
  // need BI_BITFIELDS for a reader to find the channels.
  h.biCompression = (f.IsIndexed() || defaultMasks) ? BI_RGB : BI_BITFIELDS;
  h.biSizeImage = static_cast<DWORD>(rowBytes) * static_cast<DWORD>(b.height);
  h.biClrUsed = f.IsIndexed() ? static_cast<DWORD>(b.colorTable.size()) : 0;
  if (!f.IsIndexed()) {
    ds.dsBitfields[0] = f.redMask;
    ds.dsBitfields[1] = f.greenMask;
    ds.dsBitfields[2] = f.blueMask;
  }
  return WriteRecord(ds, size, out);
}

int BrushObject::Describe(int size, void* out) const {
  return WriteRecord(LOGBRUSH{style, color, 0}, size, out);
}

// LOGPEN carries the width in the x of a POINT; CreatePenIndirect reads it back from there.
int PenObject::Describe(int size, void* out) const {
  return WriteRecord(LOGPEN{style, POINT{width, 0}, color}, size, out);
}

}  // namespace win32

using namespace win32;

// The order matters: stock objects report success but stay registered, so that test comes before
// the ones that refuse. `found` keeps the object alive until the return, even once its handle is
// gone.
BOOL DeleteObject(HGDIOBJ object) {
  auto found = FindGdiObject(object);
  if (!found) return FALSE;
  if (IsStockObject(object)) return TRUE;
  const DWORD type = found->Type();
  if (type == OBJ_DC || type == OBJ_MEMDC) return FALSE;  // DeleteDC frees those
  // The type test makes the downcast valid. A bitmap still selected into a memory DC is refused.
  if (type == OBJ_BITMAP && static_cast<BitmapObject&>(*found).selectedIn.load() > 0) return FALSE;
  return UnregisterGdiObject(object) ? TRUE : FALSE;
}

// Returns 0 for an unknown handle or a negative size; otherwise the object's own Describe decides
// what is written.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
  auto found = FindGdiObject(object);
  if (!found || size < 0) return 0;
  return found->Describe(size, buffer);
}

DWORD GetObjectType(HGDIOBJ object) {
  auto found = FindGdiObject(object);
  return found ? found->Type() : 0;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  return static_cast<HBRUSH>(RegisterGdiObject(std::make_shared<BrushObject>(BS_SOLID, color)));
}

// Styles other than solid and null are refused, and lbHatch is not read.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) return nullptr;
  return static_cast<HBRUSH>(RegisterGdiObject(std::make_shared<BrushObject>(brush->lbStyle, brush->lbColor)));
}

// The styles form one continuous range from PS_SOLID to PS_INSIDEFRAME, PS_NULL included. Width 0
// is accepted.
HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME || width < 0) return nullptr;
  return static_cast<HPEN>(
      RegisterGdiObject(std::make_shared<PenObject>(static_cast<UINT>(style), width, color)));
}

// Goes through CreatePen so that the same style and width limits apply.
HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}
