/*
 * Turns a DC's stored state into what drawing needs: a pixel buffer, an offset from logical to
 * buffer coordinates, a clip and plain colours. A memory DC draws into its selected bitmap and
 * other DCs into the device buffer, and callers reach either through Target. NewDc builds and
 * registers every DC here; the device functions then adjust its origin, clip or target, and
 * GetDcState gathers the derived values into one snapshot. Offset and clip are computed anew on
 * each call, so a changed origin or clip takes effect at the next drawing call.
 */
#include "dc_object.h"

#include <win32/gdi_region.h>
#include <win32/screen.h>

#include "color_codec.h"

namespace win32 {

// Gives back the one count held for the current bitmap, so another DC can select it.
DcObject::~DcObject() {
  if (state.bitmapObject) state.bitmapObject->selectedIn.fetch_sub(1);
}

PixelBufferPtr DcObject::Target() const {
  if (memory) return state.bitmapObject ? state.bitmapObject->buffer : nullptr;
  return deviceTarget;
}

// With viewport origin (10, 10) and window origin (4, 0), the offset is (6, 10), so logical (5, 5)
// becomes device (11, 15).
POINT DcObject::LogicalToDevice() const {
  return POINT{state.viewportOrg.x - state.windowOrg.x, state.viewportOrg.y - state.windowOrg.y};
}

// Adds the place of the device area inside the buffer: with a device origin of (100, 50), device
// (11, 15) lands on buffer pixel (111, 65).
POINT DcObject::LogicalToBuffer() const {
  const POINT d = LogicalToDevice();
  return POINT{d.x + deviceOrigin.x, d.y + deviceOrigin.y};
}

RectList DcObject::EffectiveClip() const {
  const PixelBufferPtr target = Target();
  if (!target) return {};
  const RECT bounds{0, 0, target->width, target->height};
  // A missing device clip means the whole buffer, while one that is present but empty allows no
  // drawing at all.
  RectList clip = deviceClip ? ClipTo(*deviceClip, bounds) : RectList{bounds};
  // The clip region is relative to the device origin and has to be shifted before it meets the
  // device clip, which is already in buffer coordinates.
  if (state.clipRegion)
    clip = Combine(clip, OffsetAll(*state.clipRegion, deviceOrigin.x, deviceOrigin.y), SetOp::And);
  return clip;
}

COLORREF DcObject::ResolveColor(COLORREF color) const {
  const DWORD kind = color >> 24;
  // The top byte tells the forms apart: 1 is a palette index, 2 an RGB to match in the palette.
  // Any other value is dropped and the low 24 bits are the colour.
  if (kind != 0x01 && kind != 0x02) return color & 0xFFFFFFu;
  const std::shared_ptr<PaletteObject> palette = state.paletteObject;
  if (!palette) return color & 0xFFFFFFu;
  std::lock_guard lock(palette->mutex);
  if (palette->entries.empty()) return 0;
  std::size_t index;
  if (kind == 0x01) {
    index = color & 0xFFFFu;
    // An index past the end falls back to entry 0.
    if (index >= palette->entries.size()) index = 0;
  } else {
    std::vector<RGBQUAD> table;
    table.reserve(palette->entries.size());
    for (const PALETTEENTRY& e : palette->entries) table.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
    index = static_cast<std::size_t>(NearestIndex(table, RgbFromColorRef(color & 0xFFFFFFu)));
  }
  const PALETTEENTRY& e = palette->entries[index];
  return RGB(e.peRed, e.peGreen, e.peBlue);
}

void DcObject::SwapBitmap(HBITMAP handle, std::shared_ptr<BitmapObject> object) {
  // Counting up before counting down keeps a bitmap that replaces itself from briefly reading as
  // unselected to another thread.
  if (object) object->selectedIn.fetch_add(1);
  if (state.bitmapObject) state.bitmapObject->selectedIn.fetch_sub(1);
  state.bitmap = handle;
  state.bitmapObject = std::move(object);
}

std::shared_ptr<DcObject> FindDc(HDC hdc) { return FindGdiObjectAs<DcObject>(hdc); }

// `target` is null for memory DCs, which get the default bitmap instead. Registration comes last,
// so the handle exists only once the state is complete.
HDC NewDc(bool memory, const DeviceDescription& device, PixelBufferPtr target) {
  const StockHandles& stock = Stock();
  auto dc = std::make_shared<DcObject>(memory, device, std::move(target));
  DrawState& s = dc->state;
  s.brush = stock.whiteBrush;
  s.brushObject = FindGdiObjectAs<BrushObject>(s.brush);
  s.pen = stock.blackPen;
  s.penObject = FindGdiObjectAs<PenObject>(s.pen);
  s.palette = stock.defaultPalette;
  s.paletteObject = FindGdiObjectAs<PaletteObject>(s.palette);
  s.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  s.fontObject = FindGdiObject(s.font);
  if (memory) dc->SwapBitmap(stock.defaultBitmap, FindGdiObjectAs<BitmapObject>(stock.defaultBitmap));
  return static_cast<HDC>(RegisterGdiObject(dc));
}

// ---- The device contract -----------------------------------------------------------

DeviceDescription DescribeScreen() {
  const ScreenMode mode = GetScreenMode();
  DeviceDescription d;
  d.technology = DT_RASDISPLAY;
  d.horzRes = mode.width;
  d.vertRes = mode.height;
  d.bitsPerPixel = mode.bitsPerPixel;
  d.widthMm = mode.widthMm;
  d.heightMm = mode.heightMm;
  d.palette = mode.IsPaletteDisplay();
  return d;
}

DeviceDescription DescribeBuffer(const PixelBuffer& buffer, int widthMm, int heightMm) {
  DeviceDescription d;
  d.technology = DT_RASDISPLAY;
  d.horzRes = buffer.width;
  d.vertRes = buffer.height;
  d.bitsPerPixel = buffer.format.bitCount;
  d.widthMm = widthMm;
  d.heightMm = heightMm;
  // Stays false even for 8-bit buffers, so such a DC reports 256 colours, not the 20 of a palette
  // display.
  d.palette = false;
  return d;
}

HDC CreateDeviceDC(PixelBufferPtr target, const DeviceDescription& device) {
  if (!target) return nullptr;
  return NewDc(false, device, std::move(target));
}

HDC CreateScreenDC() { return NewDc(false, DescribeScreen(), GetScreenBuffer()); }

// Moves both the drawing offset and the clip region. The device clip is in buffer coordinates and
// stays put.
BOOL SetDeviceOrigin(HDC hdc, POINT origin) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  dc->deviceOrigin = origin;
  return TRUE;
}

BOOL SetDeviceClip(HDC hdc, std::vector<RECT> rects) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  dc->deviceClip = Normalize(rects);
  return TRUE;
}

BOOL ClearDeviceClip(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  dc->deviceClip.reset();
  return TRUE;
}

BOOL SetDeviceTarget(HDC hdc, PixelBufferPtr target) {
  auto dc = FindDc(hdc);
  // A memory DC takes its pixels from its bitmap, so a device target is refused.
  if (!dc || dc->memory || !target) return FALSE;
  dc->deviceTarget = std::move(target);
  return TRUE;
}

bool GetDcState(HDC hdc, DcState* out) {
  auto dc = FindDc(hdc);
  if (!dc || !out) return false;
  const DrawState& s = dc->state;
  // Filled locally and moved out at the end, so `out` is untouched on failure. Brush and pen
  // colours are resolved through the palette; text and background colours are passed on as stored.
  DcState state;
  state.target = dc->Target();
  state.monochrome = dc->Monochrome();
  state.logicalToBuffer = dc->LogicalToBuffer();
  state.clip = dc->EffectiveClip();
  state.textColor = s.textColor;
  state.bkColor = s.bkColor;
  state.bkMode = s.bkMode;
  state.textAlign = s.textAlign;
  state.font = s.font;
  state.brush = s.brush;
  if (s.brushObject) {
    state.brushColor = dc->ResolveColor(s.brushObject->color);
    state.brushIsNull = s.brushObject->IsNull();
  }
  state.pen = s.pen;
  if (s.penObject) {
    state.penColor = dc->ResolveColor(s.penObject->color);
    // A width of 0 means the thinnest pen, one pixel.
    state.penWidth = s.penObject->width < 1 ? 1 : s.penObject->width;
    state.penIsNull = s.penObject->IsNull();
  }
  state.palette = s.palette;
  state.rop2 = s.rop2;
  state.currentPosition = s.currentPosition;
  *out = std::move(state);
  return true;
}

BOOL SetDcCurrentPosition(HDC hdc, POINT logical) {
  auto dc = FindDc(hdc);
  if (!dc) return FALSE;
  dc->state.currentPosition = logical;
  return TRUE;
}

std::uint32_t ColorToDcPixel(HDC hdc, COLORREF color) {
  auto dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  const PixelBufferPtr target = dc->Target();
  if (!target) return CLR_INVALID;
  // Resolved before the buffer is locked, because resolving may take the palette's lock.
  const COLORREF plain = dc->ResolveColor(color);
  std::lock_guard lock(target->mutex);
  return ColorToPixel(plain, *target);
}

}  // namespace win32
