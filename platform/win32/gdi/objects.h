// The object kinds of the GDI engine, as they live behind their handles.
#pragma once

#include <win32/gdi_device.h>
#include <win32/gdi_objects.h>
#include <win32/rect_list.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace win32 {

class BitmapObject : public GdiObject {
 public:
  enum class Kind { DibSection, DeviceDependent };

  BitmapObject(PixelBufferPtr pixels, Kind kind, bool monochrome)
      : buffer(std::move(pixels)), kind(kind), monochrome(monochrome) {}
  DWORD Type() const override { return OBJ_BITMAP; }
  int Describe(int size, void* out) const override;

  PixelBufferPtr buffer;
  Kind kind;
  bool monochrome;                  // a 1-bit DDB: follows the text/background colour rules
  std::atomic<int> selectedIn{0};   // memory DCs holding it
  std::atomic<LONG> dimensionX{0};  // SetBitmapDimensionEx, 0.1 mm
  std::atomic<LONG> dimensionY{0};
};

class BrushObject : public GdiObject {
 public:
  BrushObject(UINT style, COLORREF color) : style(style), color(color) {}
  DWORD Type() const override { return OBJ_BRUSH; }
  int Describe(int size, void* out) const override;
  bool IsNull() const { return style == BS_NULL; }

  UINT style;
  COLORREF color;
};

class PenObject : public GdiObject {
 public:
  PenObject(UINT style, int width, COLORREF color) : style(style), width(width), color(color) {}
  DWORD Type() const override { return OBJ_PEN; }
  int Describe(int size, void* out) const override;
  bool IsNull() const { return style == PS_NULL; }

  UINT style;
  int width;
  COLORREF color;
};

class RegionObject : public GdiObject {
 public:
  explicit RegionObject(RectList r) : rects(std::move(r)) {}
  DWORD Type() const override { return OBJ_REGION; }

  RectList rects;  // normalized
};

class PaletteObject : public GdiObject {
 public:
  explicit PaletteObject(std::vector<PALETTEENTRY> e) : entries(std::move(e)) {}
  DWORD Type() const override { return OBJ_PAL; }
  int Describe(int size, void* out) const override;

  mutable std::mutex mutex;  // guards everything below
  std::vector<PALETTEENTRY> entries;
  std::vector<BYTE> systemIndex;  // entry -> system palette index, once realized
  bool realized = false;
};

// Handles of the stock objects, created on first use.
struct StockHandles {
  HBRUSH whiteBrush, ltGrayBrush, grayBrush, dkGrayBrush, blackBrush, nullBrush;
  HPEN whitePen, blackPen, nullPen;
  HPALETTE defaultPalette;
  HBITMAP defaultBitmap;  // the 1 x 1 monochrome bitmap of fresh memory DCs
};
const StockHandles& Stock();
bool IsStockObject(HGDIOBJ handle);
// The brush of system colour `index`; null when unknown.
HBRUSH SysColorBrush(int index);

// A brush handle as FillRect takes it: a real brush or a system colour index
// plus one.
std::shared_ptr<BrushObject> ResolveBrush(HBRUSH brush);

// Removes a handle from the table; false when unknown.
bool UnregisterGdiObject(HGDIOBJ handle);

}  // namespace win32
