// DrawIcon and DrawIconEx: the AND mask, then the XOR image.
#include <win32/error.h>
#include <win32/gdi_device.h>
#include <win32/gdi_draw.h>
#include <win32/icons.h>
#include <win32/rect_list.h>

#include "icon_object.h"

#include <mutex>

namespace win32 {
namespace {

constexpr int kDefaultIconSize = 32;

// One destination pixel from the icon pixel over it. Direct-colour targets
// combine packed values bit by bit, exactly as the display hardware would;
// indexed targets combine the colours and take the nearest entry, since
// bitwise operations on palette indices mean nothing.
class IconCompositor {
 public:
  IconCompositor(const PixelBuffer& target, UINT flags)
      : target_(target),
        useMask_((flags & DI_MASK) != 0),
        useImage_((flags & DI_IMAGE) != 0),
        direct_(!target.format.IsIndexed()),
        black_(ColorToPixel(RGB(0, 0, 0), target)),
        white_(ColorToPixel(RGB(255, 255, 255), target)) {}

  std::uint32_t Combine(std::uint32_t under, bool andBit, COLORREF image) const {
    if (useMask_ && !useImage_) return andBit ? white_ : black_;
    if (useImage_ && !useMask_) return ColorToPixel(image, target_);
    if (direct_) return (andBit ? under : 0u) ^ ColorToPixel(image, target_);
    const COLORREF kept = andBit ? PixelToColor(under, target_) : RGB(0, 0, 0);
    return ColorToPixel((kept ^ image) & 0xFFFFFFu, target_);
  }

 private:
  const PixelBuffer& target_;
  bool useMask_;
  bool useImage_;
  bool direct_;
  std::uint32_t black_;
  std::uint32_t white_;
};

}  // namespace
}  // namespace win32

using namespace win32;

BOOL DrawIconEx(HDC hdc, int x, int y, HICON handle, int width, int height, UINT step,
                HBRUSH flickerFreeBrush, UINT flags) {
  (void)step;
  const std::shared_ptr<const IconObject> icon = FindIcon(handle);
  DcState state;
  if (!icon) {
    SetLastError(ERROR_INVALID_ICON_HANDLE);
    return FALSE;
  }
  if (!GetDcState(hdc, &state) || width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((flags & DI_NORMAL) == 0) return TRUE;  // neither part asked for
  if (width == 0) width = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : icon->width;
  if (height == 0) height = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : icon->height;
  if (flickerFreeBrush) {
    const RECT area{x, y, x + width, y + height};
    FillRect(hdc, &area, flickerFreeBrush);
  }
  if (!state.target) return TRUE;

  PixelBuffer& target = *state.target;
  std::lock_guard lock(target.mutex);
  const IconCompositor compositor(target, flags);
  const RECT area{x + state.logicalToBuffer.x, y + state.logicalToBuffer.y,
                  x + state.logicalToBuffer.x + width, y + state.logicalToBuffer.y + height};
  for (const RECT& clip : state.clip) {
    const RECT part = Intersection(area, clip);  // (0,0,0,0) when they miss: no rows
    for (int py = part.top; py < part.bottom; ++py) {
      // Nearest icon pixel under each destination pixel's centre.
      const int iy = static_cast<int>((2LL * (py - area.top) + 1) * icon->height / (2LL * height));
      for (int px = part.left; px < part.right; ++px) {
        const int ix = static_cast<int>((2LL * (px - area.left) + 1) * icon->width / (2LL * width));
        const std::size_t i = icon->Index(ix, iy);
        WritePixel(target, px, py, compositor.Combine(ReadPixel(target, px, py), icon->andBits[i] != 0, icon->image[i]));
      }
    }
  }
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}
