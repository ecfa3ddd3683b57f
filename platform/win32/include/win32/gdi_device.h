// The GDI engine as the other platform modules see it: device contexts on any
// pixel buffer, the state a DC draws with, bitmaps around buffers, the colour
// conversions, and the handle table that other object kinds (fonts, icons)
// register in.
//
// The desktop makes window DCs on the screen buffer (origin = the window's
// client corner, device clip = its visible part); DirectDraw makes DCs on a
// surface's memory; the text and icon code read a DC's state and draw into its
// buffer with the same colour rules as the blits.
#pragma once

#include <win32/pixel_buffer.h>
#include <win32/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace win32 {

// ---- Devices ---------------------------------------------------------------------

// What GetDeviceCaps reports for a DC (HORZRES, VERTRES and BITSPIXEL come
// from here too, not from the buffer, so that a memory DC reports its
// device).
struct DeviceDescription {
  int technology = 1;  // DT_RASDISPLAY
  int horzRes = 0;     // pixels
  int vertRes = 0;
  int bitsPerPixel = 32;
  int widthMm = 0;  // HORZSIZE / VERTSIZE
  int heightMm = 0;
  int logPixels = 96;  // LOGPIXELSX / LOGPIXELSY
  bool palette = false;  // RC_PALETTE: colours go through the system palette
};

// The screen as a device, in its current mode.
DeviceDescription DescribeScreen();
// A device that is exactly `buffer` (a surface): its size and depth, `mm`
// physical size, no system palette.
DeviceDescription DescribeBuffer(const PixelBuffer& buffer, int widthMm, int heightMm);

// A DC that draws into `target` (origin 0,0, no device clip: the whole
// buffer). Delete it with DeleteDC. Null for a null target.
HDC CreateDeviceDC(PixelBufferPtr target, const DeviceDescription& device);
// A DC on the whole screen buffer (what GetDC(NULL) gives).
HDC CreateScreenDC();

// Where logical (0, 0) lands in the buffer, before viewport and window
// origins. Clip regions that the caller selects are relative to it.
BOOL SetDeviceOrigin(HDC hdc, POINT origin);
// The part of the buffer the DC may draw into, as rectangles in buffer
// coordinates (a window's visible part). An empty list draws nothing;
// ClearDeviceClip allows the whole buffer again.
BOOL SetDeviceClip(HDC hdc, std::vector<RECT> rects);
BOOL ClearDeviceClip(HDC hdc);
// Points the DC at another buffer (a surface restored with new memory).
BOOL SetDeviceTarget(HDC hdc, PixelBufferPtr target);

// Everything a drawing routine needs from a DC, as one snapshot.
struct DcState {
  PixelBufferPtr target;            // may be null (a DC without a buffer)
  bool monochrome = false;          // target is a monochrome bitmap
  POINT logicalToBuffer{0, 0};      // buffer = logical + this
  std::vector<RECT> clip;           // effective clip in buffer coordinates, within the buffer
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = 2;                   // OPAQUE
  UINT textAlign = 0;
  HFONT font = nullptr;
  HBRUSH brush = nullptr;
  COLORREF brushColor = 0xFFFFFF;
  bool brushIsNull = false;
  HPEN pen = nullptr;
  COLORREF penColor = 0;
  int penWidth = 1;
  bool penIsNull = false;
  HPALETTE palette = nullptr;
  int rop2 = 13;                    // R2_COPYPEN
  POINT currentPosition{0, 0};      // logical
};
// Fills `state`; false for a bad DC.
bool GetDcState(HDC hdc, DcState* state);
// Moves the DC's current position (text drawn with TA_UPDATECP).
BOOL SetDcCurrentPosition(HDC hdc, POINT logical);

// ---- Bitmaps ---------------------------------------------------------------------

// The pixels of a bitmap; null for a bad handle.
PixelBufferPtr GetBitmapBuffer(HBITMAP bitmap);
// An HBITMAP sharing `buffer` (not copying it). `monochrome` makes it follow
// the monochrome blit rules (1-bit buffers only). Null for a null buffer.
HBITMAP CreateBitmapOnBuffer(PixelBufferPtr buffer, bool monochrome = false);

// ---- Regions -------------------------------------------------------------------

// The rectangles of a region, disjoint and banded from top to bottom (the
// normalized form of win32/rect_list.h): how another module reads a region it
// was handed. False, with `out` unchanged, for a bad handle.
bool GetRegionRects(HRGN region, std::vector<RECT>* out);

// ---- Blits between buffers ----------------------------------------------------------

// A range of raw pixel values, low to high inclusive: a colour key.
struct ColorKey {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
};

// One block transfer between two buffers, as StretchBlt does it (same raster
// ops, stretch rule, mirroring by negative extents, colour conversion through
// colour tables) plus DirectDraw's colour keys. Rectangles are in buffer
// coordinates.
struct BufferBlit {
  int x = 0, y = 0, width = 0, height = 0;
  int srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0;
  DWORD rop = 0x00CC0020;             // SRCCOPY
  COLORREF pattern = 0;               // the brush colour of pattern ops
  std::optional<ColorKey> sourceKey;  // source pixels in the range are not copied
  std::optional<ColorKey> destKey;    // only target pixels in the range are written
  std::optional<std::vector<RECT>> clip;  // target coordinates; none: the whole target
  // Between indexed buffers of one format: copy the index values whatever the
  // two colour tables hold (DirectDraw's rule), rather than keep each pixel's
  // colour by finding it in the target's table (GDI's rule).
  bool indexValues = false;
};

// Runs the blit, locking both buffers (one lock when they are the same; an
// overlapping blit within one buffer reads the source as it was). `source` may
// be null for ops that read none. False when a needed buffer is missing.
bool BlitBuffer(PixelBuffer& target, const PixelBuffer* source, const BufferBlit& blit);

// ---- Colours ---------------------------------------------------------------------

// The packed pixel for a colour in `buffer`'s format: for indexed formats the
// nearest colour-table entry, for 16 bits each channel truncated to its mask.
// PALETTEINDEX(i) values give index i on indexed formats.
std::uint32_t ColorToPixel(COLORREF color, const PixelBuffer& buffer);
// The colour of a packed pixel (16 bits expanded by bit replication).
COLORREF PixelToColor(std::uint32_t pixel, const PixelBuffer& buffer);
// The same for a format without a buffer (a surface description, a palette
// that is not a colour table yet). `table` is read for indexed formats only.
std::uint32_t ColorToPixel(COLORREF color, const PixelFormat& format, const std::vector<RGBQUAD>& table);
COLORREF PixelToColor(std::uint32_t pixel, const PixelFormat& format, const std::vector<RGBQUAD>& table);
// The packed pixel a DC draws for a colour: as ColorToPixel, plus the DC's
// palette for PALETTEINDEX / PALETTERGB colours on palette devices and the
// black/white rule of monochrome bitmaps. CLR_INVALID for a bad DC.
// It locks the DC's palette and then its buffer: call it before taking the
// buffer's lock yourself (that is the order every GDI call keeps).
std::uint32_t ColorToDcPixel(HDC hdc, COLORREF color);

// Raw pixel access (no bounds check, no locking: the caller holds the
// buffer's mutex and has clipped).
std::uint32_t ReadPixel(const PixelBuffer& buffer, int x, int y);
void WritePixel(PixelBuffer& buffer, int x, int y, std::uint32_t pixel);

// ---- The handle table --------------------------------------------------------------

// An object behind a GDI handle. Other modules derive their kinds (fonts)
// from it and register them; DeleteObject and GetObjectA then work on them.
class GdiObject {
 public:
  virtual ~GdiObject() = default;
  virtual DWORD Type() const = 0;  // OBJ_*
  // GetObjectA: writes at most `size` bytes of the description to `buffer`
  // (null: only report the size) and returns the bytes it wrote or needs.
  virtual int Describe(int size, void* buffer) const {
    (void)size;
    (void)buffer;
    return 0;
  }
};

// Enters the object and returns its new handle (never reused).
HGDIOBJ RegisterGdiObject(std::shared_ptr<GdiObject> object);
// The object behind a handle (null when unknown or deleted).
std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> FindGdiObjectAs(HGDIOBJ handle) {
  return std::dynamic_pointer_cast<T>(FindGdiObject(handle));
}
// Makes `handle` the stock object `index` (the text module installs the
// stock fonts this way). A stock object survives DeleteObject.
bool InstallStockObject(int index, HGDIOBJ handle);
// Number of live handles (stock objects included): a test's leak check.
std::size_t GdiObjectCount();

}  // namespace win32
