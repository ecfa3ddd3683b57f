// The DC calls of gdi_dc.h: creation, selection, saved states, modes and
// origins, device capabilities.
#include <win32/gdi_dc.h>
#include <win32/gdi_region.h>
#include <win32/palette.h>

#include <utility>

#include "dc_object.h"

using namespace win32;

namespace {

// Applies `change` to a live DC and returns its result, or `failure`.
template <class T, class F>
T WithDc(HDC hdc, T failure, F&& change) {
  // The shared pointer keeps the DC alive until `change` returns, even if its handle is deleted
  // meanwhile.
  auto dc = FindDc(hdc);
  if (!dc) return failure;
  return change(*dc);
}

// Makes `bitmap` the target of a memory DC and returns the handle it replaces, or null when
// refused. Other DCs draw into a device buffer and take no bitmap.
HGDIOBJ SelectBitmap(DcObject& dc, HGDIOBJ handle, std::shared_ptr<BitmapObject> bitmap) {
  if (!dc.memory) return nullptr;
  // This has to come before the selectedIn test: a bitmap this DC already holds counts at least 1
  // there and would be refused as if another DC had it.
  if (bitmap.get() == dc.state.bitmapObject.get()) return handle;
  // A bitmap lives in one DC at a time (the shared 1 x 1 default excepted).
  if (bitmap->selectedIn.load() > 0 && !IsStockObject(handle)) return nullptr;
  HGDIOBJ previous = dc.state.bitmap;
  dc.SwapBitmap(static_cast<HBITMAP>(handle), std::move(bitmap));
  return previous;
}

}  // namespace

// A null handle means the screen. Only the device description is taken from the reference DC; its
// bitmap, colours and origins are not, so the new DC starts with the stock objects and the default
// bitmap.
HDC CreateCompatibleDC(HDC hdc) {
  if (!hdc) return NewDc(true, DescribeScreen(), nullptr);
  auto reference = FindDc(hdc);
  if (!reference) return nullptr;
  return NewDc(true, reference->device, nullptr);
}

BOOL DeleteDC(HDC hdc) {
  // Looking the handle up as a DC first keeps handles of other GDI objects from being unregistered
  // through this call.
  if (!FindDc(hdc)) return FALSE;
  return UnregisterGdiObject(hdc) ? TRUE : FALSE;
}

// The object's type decides which slot changes. The caller gets the replaced handle and normally
// selects it back when done; null means nothing changed.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
  auto dc = FindDc(hdc);
  auto object = FindGdiObject(handle);
  if (!dc || !object) return nullptr;
  DrawState& s = dc->state;
  switch (object->Type()) {
    case OBJ_BITMAP:
      return SelectBitmap(*dc, handle, std::static_pointer_cast<BitmapObject>(object));
    case OBJ_BRUSH: {
      HGDIOBJ previous = s.brush;
      s.brush = static_cast<HBRUSH>(handle);
      // Handle and object have to change together: the handle is what callers get back, the object
      // is what drawing reads. The shared pointer also keeps the brush alive while it is selected.
      s.brushObject = std::static_pointer_cast<BrushObject>(object);
      return previous;
    }
    case OBJ_PEN: {
      HGDIOBJ previous = s.pen;
      s.pen = static_cast<HPEN>(handle);
      s.penObject = std::static_pointer_cast<PenObject>(object);
      return previous;
    }
    case OBJ_FONT: {
      HGDIOBJ previous = s.font;
      s.font = static_cast<HFONT>(handle);
      s.fontObject = object;
      return previous;
    }
    case OBJ_REGION: {
      // A region goes to the clip instead of a slot, so the result is the kind of region as a
      // small integer, not a handle that can be selected back.
      const int kind = SelectClipRgn(hdc, static_cast<HRGN>(handle));
      return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(kind));
    }
    default:
      return nullptr;  // palettes go through SelectPalette
  }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  return WithDc(hdc, HGDIOBJ{nullptr}, [type](DcObject& dc) -> HGDIOBJ {
    switch (type) {
      case OBJ_BITMAP: return dc.state.bitmap;
      case OBJ_BRUSH: return dc.state.brush;
      case OBJ_PEN: return dc.state.pen;
      case OBJ_FONT: return dc.state.font;
      case OBJ_PAL: return dc.state.palette;
      default: return nullptr;
    }
  });
}

// Pushes a copy of the whole state and returns the new depth, so levels count from 1 and 0 is free
// to mean failure. The current state stays in effect.
int SaveDC(HDC hdc) {
  return WithDc(hdc, 0, [](DcObject& dc) {
    dc.saved.push_back(dc.state);
    return static_cast<int>(dc.saved.size());
  });
}

BOOL RestoreDC(HDC hdc, int savedDC) {
  return WithDc(hdc, FALSE, [savedDC](DcObject& dc) -> BOOL {
    const int depth = static_cast<int>(dc.saved.size());
    // A negative value counts back from the newest level. With three saved, -1 gives 3 + 1 - 1 = 3
    // and -3 gives 1, while 0 and -4 fall outside 1 to 3 and fail.
    const int level = savedDC < 0 ? depth + 1 + savedDC : savedDC;
    if (level < 1 || level > depth) return FALSE;
    DrawState restored = std::move(dc.saved[static_cast<std::size_t>(level - 1)]);
    // Drops the restored level and those above it: restoring level 2 of 3 leaves one.
    dc.saved.resize(static_cast<std::size_t>(level - 1));
    // Moves the selectedIn count from the current bitmap to the restored one. It must run before
    // the assignment below, which would replace the current bitmap's pointer without lowering its
    // count. If both are the same bitmap, the count ends unchanged.
    dc.SwapBitmap(restored.bitmap, restored.bitmapObject);
    dc.state = std::move(restored);
    return TRUE;
  });
}

// Stores the colour as given, palette forms included, and returns the previous one.
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  return WithDc(hdc, COLORREF{CLR_INVALID}, [color](DcObject& dc) {
    return std::exchange(dc.state.bkColor, color);
  });
}
COLORREF GetBkColor(HDC hdc) {
  return WithDc(hdc, COLORREF{CLR_INVALID}, [](DcObject& dc) { return dc.state.bkColor; });
}
COLORREF SetTextColor(HDC hdc, COLORREF color) {
  return WithDc(hdc, COLORREF{CLR_INVALID}, [color](DcObject& dc) {
    return std::exchange(dc.state.textColor, color);
  });
}
COLORREF GetTextColor(HDC hdc) {
  return WithDc(hdc, COLORREF{CLR_INVALID}, [](DcObject& dc) { return dc.state.textColor; });
}

int SetBkMode(HDC hdc, int mode) {
  // An unknown mode is refused before the DC is touched. Valid modes are nonzero, so 0 can signal
  // failure.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return WithDc(hdc, 0, [mode](DcObject& dc) { return std::exchange(dc.state.bkMode, mode); });
}
int GetBkMode(HDC hdc) {
  return WithDc(hdc, 0, [](DcObject& dc) { return dc.state.bkMode; });
}

UINT SetTextAlign(HDC hdc, UINT align) {
  // Failure is GDI_ERROR because 0 is a valid alignment: left, top, position not updated.
  return WithDc(hdc, UINT{GDI_ERROR}, [align](DcObject& dc) { return std::exchange(dc.state.textAlign, align); });
}
UINT GetTextAlign(HDC hdc) {
  return WithDc(hdc, UINT{GDI_ERROR}, [](DcObject& dc) { return dc.state.textAlign; });
}

int SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return WithDc(hdc, 0, [mode](DcObject& dc) { return std::exchange(dc.state.stretchMode, mode); });
}
int GetStretchBltMode(HDC hdc) {
  return WithDc(hdc, 0, [](DcObject& dc) { return dc.state.stretchMode; });
}

int SetROP2(HDC hdc, int mode) {
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return WithDc(hdc, 0, [mode](DcObject& dc) { return std::exchange(dc.state.rop2, mode); });
}
int GetROP2(HDC hdc) {
  return WithDc(hdc, 0, [](DcObject& dc) { return dc.state.rop2; });
}

namespace {
// Shared by both origins; `field` picks the one to change. `previous` may be null, and is filled
// before the new value overwrites the old.
BOOL SetOrigin(HDC hdc, POINT DrawState::*field, POINT value, LPPOINT previous) {
  return WithDc(hdc, FALSE, [&](DcObject& dc) {
    if (previous) *previous = dc.state.*field;
    dc.state.*field = value;
    return TRUE;
  });
}
BOOL GetOrigin(HDC hdc, POINT DrawState::*field, LPPOINT out) {
  if (!out) return FALSE;
  return WithDc(hdc, FALSE, [&](DcObject& dc) {
    *out = dc.state.*field;
    return TRUE;
  });
}
}  // namespace

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
  return SetOrigin(hdc, &DrawState::viewportOrg, POINT{x, y}, previous);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) { return GetOrigin(hdc, &DrawState::viewportOrg, origin); }
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
  // Reads and writes the origin in one step. From (10, 5), an offset of (-3, 2) gives (7, 7) and
  // reports (10, 5) as previous.
  return WithDc(hdc, FALSE, [&](DcObject& dc) {
    if (previous) *previous = dc.state.viewportOrg;
    dc.state.viewportOrg.x += dx;
    dc.state.viewportOrg.y += dy;
    return TRUE;
  });
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
  return SetOrigin(hdc, &DrawState::windowOrg, POINT{x, y}, previous);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT origin) { return GetOrigin(hdc, &DrawState::windowOrg, origin); }

// Answers from the description fixed when the DC was made, so a later change of screen mode does
// not alter an existing DC. An unknown index gives 0, as a bad handle does.
int GetDeviceCaps(HDC hdc, int index) {
  return WithDc(hdc, 0, [index](DcObject& dc) -> int {
    const DeviceDescription& d = dc.device;
    switch (index) {
      case DRIVERVERSION: return 0x4000;
      case TECHNOLOGY: return d.technology;
      case HORZSIZE: return d.widthMm;
      case VERTSIZE: return d.heightMm;
      case HORZRES: return d.horzRes;
      case VERTRES: return d.vertRes;
      case BITSPIXEL: return d.bitsPerPixel;
      case PLANES: return 1;
      case NUMBRUSHES:
      case NUMPENS: return -1;
      case NUMFONTS: return 0;
      case NUMCOLORS:
        // Tested before the depth, since an 8-bit palette display would otherwise report 256.
        // Without a palette, 4 bits give 16 and anything above 8 bits gives -1.
        if (d.palette) return 20;
        return d.bitsPerPixel <= 8 ? 1 << d.bitsPerPixel : -1;
      case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
               RC_STRETCHDIB | (d.palette ? RC_PALETTE : 0);
      case LOGPIXELSX:
      case LOGPIXELSY: return d.logPixels;
      case SIZEPALETTE: return d.palette ? 256 : 0;
      case NUMRESERVED: return d.palette ? 20 : 0;
      // The padding byte of a 32-bit pixel adds no colour, so depths above 24 report 24; 16 stays
      // 16.
      case COLORRES: return d.palette ? 18 : (d.bitsPerPixel >= 24 ? 24 : d.bitsPerPixel);
      default: return 0;
    }
  });
}
