// Making, copying, inspecting and destroying icons and cursors.
#include <win32/error.h>
#include <win32/gdi_bitmap.h>
#include <win32/gdi_device.h>
#include <win32/gdi_objects.h>
#include <win32/icons.h>

#include "icon_object.h"

#include <mutex>

namespace win32 {
namespace {

// Reads a bitmap's pixels as colours, rows top-down.
bool ReadColors(HBITMAP bitmap, int* width, int* height, std::vector<COLORREF>* colors) {
  const PixelBufferPtr buffer = GetBitmapBuffer(bitmap);
  // A null or empty buffer returns before the outputs are written, so callers may use the sizes
  // only after true.
  if (!buffer || buffer->width <= 0 || buffer->height <= 0) return false;
  // Held for this one copy only. BuildFromBitmaps reads the mask and the colour bitmap one after
  // the other, so it never holds two buffer locks, even if both handles name the same bitmap.
  std::lock_guard lock(buffer->mutex);
  *width = buffer->width;
  *height = buffer->height;
  colors->resize(static_cast<std::size_t>(buffer->width) * static_cast<std::size_t>(buffer->height));
  for (int y = 0; y < buffer->height; ++y)
    for (int x = 0; x < buffer->width; ++x)
      (*colors)[static_cast<std::size_t>(y) * buffer->width + x] = PixelToColor(ReadPixel(*buffer, x, y), *buffer);
  return true;
}

// Copies the pixels out, so the icon keeps no tie to the caller's bitmaps. Null means an
// unreadable bitmap or sizes that do not fit.
std::shared_ptr<IconObject> BuildFromBitmaps(const ICONINFO& info) {
  int maskWidth = 0, maskHeight = 0;
  std::vector<COLORREF> mask;
  if (!ReadColors(info.hbmMask, &maskWidth, &maskHeight, &mask)) return nullptr;

  auto icon = std::make_shared<IconObject>();
  icon->isIcon = info.fIcon != 0;
  icon->width = maskWidth;
  if (info.hbmColor) {
    int colorWidth = 0, colorHeight = 0;
    if (!ReadColors(info.hbmColor, &colorWidth, &colorHeight, &icon->image)) return nullptr;
    // Index() serves both andBits and image, so the two must have the same dimensions.
    if (colorWidth != maskWidth || colorHeight != maskHeight) return nullptr;
    icon->height = maskHeight;
  } else {
    // A monochrome image: the AND mask on top, the XOR mask below it.
    if (maskHeight < 2 || maskHeight % 2 != 0) return nullptr;
    // A 32 x 64 mask makes a 32 x 32 icon: entries 0 to 1023 are AND bits, and image[0] comes from
    // mask[1024].
    icon->height = maskHeight / 2;
    icon->monochrome = true;
    icon->image.resize(static_cast<std::size_t>(icon->width) * icon->height);
    for (std::size_t i = 0; i < icon->image.size(); ++i)
      icon->image[i] = mask[i + icon->image.size()] != 0 ? RGB(255, 255, 255) : RGB(0, 0, 0);
  }
  // Sized by the icon, not the mask, so a double-height mask gives only its top half here. Any
  // colour but black counts as 1.
  icon->andBits.resize(static_cast<std::size_t>(icon->width) * icon->height);
  for (std::size_t i = 0; i < icon->andBits.size(); ++i) icon->andBits[i] = mask[i] != 0;
  // Icons put the hot spot in their centre; cursors say where it is.
  icon->hotSpot = icon->isIcon ? POINT{icon->width / 2, icon->height / 2}
                               : POINT{static_cast<LONG>(info.xHotspot), static_cast<LONG>(info.yHotspot)};
  return icon;
}

// A monochrome bitmap of `rows` rows of bits from a per-pixel predicate.
template <class BitAt>
HBITMAP MonochromeBitmap(int width, int rows, BitAt bitAt) {
  // Width 16 gives 2 bytes a row, width 17 gives 4.
  const int stride = (width + 15) / 16 * 2;  // CreateBitmap rows are padded to 2 bytes
  std::vector<BYTE> bits(static_cast<std::size_t>(stride) * rows, 0);
  // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1 of the row.
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < width; ++x)
      if (bitAt(x, y)) bits[static_cast<std::size_t>(y * stride + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
  return CreateBitmap(width, rows, 1, 1, bits.data());
}

// COLORREF keeps red in the low byte while a 32-bit pixel keeps blue there, so the channels are
// swapped: RGB(1, 2, 3) becomes 0x010203.
HBITMAP ColorBitmap(const IconObject& icon) {
  std::vector<DWORD> pixels(icon.image.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const COLORREF c = icon.image[i];
    pixels[i] = (DWORD{GetRValue(c)} << 16) | (DWORD{GetGValue(c)} << 8) | GetBValue(c);
  }
  return CreateBitmap(icon.width, icon.height, 1, 32, pixels.data());
}

}  // namespace
}  // namespace win32

using namespace win32;

HICON CreateIconIndirect(PICONINFO info) {
  if (!info || !info->hbmMask) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::shared_ptr<IconObject> icon = BuildFromBitmaps(*info);
  if (!icon) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return RegisterIcon(std::move(icon), /*shared=*/false);
}

// Each successful call makes new bitmaps, which the caller must delete. A bad handle is reported
// ahead of a null `info`.
BOOL GetIconInfo(HICON handle, PICONINFO info) {
  const std::shared_ptr<const IconObject> icon = FindIcon(handle);
  if (!icon || !info) {
    SetLastError(icon ? ERROR_INVALID_PARAMETER : ERROR_INVALID_ICON_HANDLE);
    return FALSE;
  }
  // Filled locally, so the caller's structure is untouched on failure.
  ICONINFO result{};
  result.fIcon = icon->isIcon ? TRUE : FALSE;
  result.xHotspot = static_cast<DWORD>(icon->hotSpot.x);
  result.yHotspot = static_cast<DWORD>(icon->hotSpot.y);
  // Stacks the two masks again and leaves hbmColor null, the form BuildFromBitmaps takes as
  // monochrome.
  if (icon->monochrome) {
    result.hbmMask = MonochromeBitmap(icon->width, 2 * icon->height, [&](int x, int y) {
      return y < icon->height ? icon->andBits[icon->Index(x, y)] != 0
                              : icon->image[icon->Index(x, y - icon->height)] != 0;
    });
  } else {
    result.hbmMask = MonochromeBitmap(icon->width, icon->height,
                                      [&](int x, int y) { return icon->andBits[icon->Index(x, y)] != 0; });
    result.hbmColor = ColorBitmap(*icon);
  }
  // A missing colour bitmap is a failure only for colour icons. Whichever bitmap was made is
  // deleted, since the caller never sees it.
  if (!result.hbmMask || (!icon->monochrome && !result.hbmColor)) {
    if (result.hbmMask) DeleteObject(result.hbmMask);
    if (result.hbmColor) DeleteObject(result.hbmColor);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  *info = result;
  return TRUE;
}

// The copy is a second handle to the same immutable object; no pixels are duplicated. It is
// registered as not shared, so even a copy of a system icon can be destroyed.
HICON CopyIcon(HICON handle) {
  std::shared_ptr<const IconObject> icon = FindIcon(handle);
  if (!icon) {
    SetLastError(ERROR_INVALID_ICON_HANDLE);
    return nullptr;
  }
  return RegisterIcon(std::move(icon), /*shared=*/false);
}

// A shared handle also gives TRUE but stays valid. Otherwise the handle goes at once, and the
// pixels last until other copies and running draws release them.
BOOL DestroyIcon(HICON icon) {
  if (DestroyIconHandle(icon)) return TRUE;
  SetLastError(ERROR_INVALID_ICON_HANDLE);
  return FALSE;
}

// Cursors live in the same table as icons, so only the error code differs from DestroyIcon.
BOOL DestroyCursor(HCURSOR cursor) {
  if (DestroyIconHandle(cursor)) return TRUE;
  SetLastError(ERROR_INVALID_CURSOR_HANDLE);
  return FALSE;
}
