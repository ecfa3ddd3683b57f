// A device context: the target it draws into, its device, and the drawing
// state that SaveDC / RestoreDC move as a whole.
#pragma once

#include <win32/gdi_dc.h>
#include <win32/gdi_device.h>

#include <memory>
#include <optional>
#include <vector>

#include "objects.h"

namespace win32 {

struct DrawState {
  HBITMAP bitmap = nullptr;  // memory DCs only
  std::shared_ptr<BitmapObject> bitmapObject;
  HBRUSH brush = nullptr;
  std::shared_ptr<BrushObject> brushObject;
  HPEN pen = nullptr;
  std::shared_ptr<PenObject> penObject;
  HFONT font = nullptr;
  std::shared_ptr<GdiObject> fontObject;
  HPALETTE palette = nullptr;
  std::shared_ptr<PaletteObject> paletteObject;

  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  int stretchMode = BLACKONWHITE;
  int rop2 = R2_COPYPEN;
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
  POINT currentPosition{0, 0};
  std::optional<RectList> clipRegion;  // device coordinates, relative to the device origin
};

class DcObject : public GdiObject {
 public:
  DcObject(bool isMemory, const DeviceDescription& description, PixelBufferPtr target)
      : memory(isMemory), device(description), deviceTarget(std::move(target)) {}
  ~DcObject() override;
  DWORD Type() const override { return memory ? OBJ_MEMDC : OBJ_DC; }

  // The pixels it draws into: the selected bitmap's, or the device's.
  PixelBufferPtr Target() const;
  // Whether the target is a monochrome bitmap.
  bool Monochrome() const { return memory && state.bitmapObject && state.bitmapObject->monochrome; }
  // buffer = logical + this.
  POINT LogicalToBuffer() const;
  // device = logical + this (device coordinates are what clip regions use).
  POINT LogicalToDevice() const;
  // Where the DC may draw, in buffer coordinates, within the target.
  RectList EffectiveClip() const;
  // A plain RGB COLORREF for any colour form (PALETTEINDEX, PALETTERGB go
  // through the selected palette). Takes the palette's lock, so call it
  // before locking a pixel buffer: the palette code locks in the other order.
  COLORREF ResolveColor(COLORREF color) const;

  // Selecting and releasing a bitmap keeps BitmapObject::selectedIn right.
  void SwapBitmap(HBITMAP handle, std::shared_ptr<BitmapObject> object);

  const bool memory;
  const DeviceDescription device;
  PixelBufferPtr deviceTarget;  // devices other than memory DCs
  POINT deviceOrigin{0, 0};
  std::optional<RectList> deviceClip;  // buffer coordinates
  DrawState state;
  std::vector<DrawState> saved;
  bool paletteInBackground = false;  // SelectPalette's forceBackground
};

std::shared_ptr<DcObject> FindDc(HDC hdc);
// A DC with the stock objects selected.
HDC NewDc(bool memory, const DeviceDescription& device, PixelBufferPtr target);

}  // namespace win32
