/*
 * Turns a desktop cursor handle into something an FLTK window can show, and sets it there.
 * LookOfCursor first compares the handle with the desktop's standard cursors and uses the matching
 * X shape if there is one. Otherwise PixelsOfCursor reads the cursor's bitmaps into RGBA, which a
 * shared CursorImage then owns. ApplyCursorLook hands the result to the window.
 */
#include "host/cursor_look.h"

#include <FL/Fl_Window.H>
#include <win32/cursor_position.h>
#include <win32/gdi.h>
#include <win32/icons.h>

#include <utility>

namespace host {
namespace {

using win32::CursorShape;

// The standard shapes X has a cursor for.
std::optional<Fl_Cursor> FltkCursorOfShape(CursorShape shape) {
  switch (shape) {
    case CursorShape::Arrow: return FL_CURSOR_ARROW;
    case CursorShape::Cross: return FL_CURSOR_CROSS;
    case CursorShape::IBeam: return FL_CURSOR_INSERT;
    case CursorShape::SizeNWSE: return FL_CURSOR_NWSE;
    case CursorShape::SizeNESW: return FL_CURSOR_NESW;
    case CursorShape::SizeNS: return FL_CURSOR_NS;
    case CursorShape::SizeWE: return FL_CURSOR_WE;
    case CursorShape::SizeAll: return FL_CURSOR_MOVE;
    case CursorShape::Wait: return FL_CURSOR_WAIT;
    case CursorShape::Hand: return FL_CURSOR_HAND;
    case CursorShape::Help: return FL_CURSOR_HELP;
    // A standard shape without an entry here is not lost: LookOfCursor goes on to draw it from its
    // pixels.
    default: return std::nullopt;
  }
}

std::optional<CursorShape> StandardShapeOf(HCURSOR cursor) {
  // Shapes are recognised by handle alone, so a copy of a standard cursor under another handle is
  // treated as an image.
  for (CursorShape shape : win32::AllCursorShapes()) {
    if (win32::StandardCursorHandle(shape) == cursor) return shape;
  }
  return std::nullopt;
}

struct BitmapSize {
  int width = 0;
  int height = 0;
};

BitmapSize SizeOf(HBITMAP bitmap) {
  BITMAP description{};
  // A null or unreadable bitmap gives 0 x 0, which callers reject as too small.
  if (!bitmap || !GetObjectA(bitmap, sizeof description, &description)) return {};
  return {description.bmWidth, description.bmHeight};
}

// The bitmap's pixels as 0x00RRGGBB, rows top-down.
std::vector<std::uint32_t> PixelsOf(HBITMAP bitmap, BitmapSize size) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * size.height);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size.width;
  // A negative height asks GetDIBits for top-down rows; a positive one would turn the cursor
  // upside down.
  info.bmiHeader.biHeight = -size.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = CreateCompatibleDC(nullptr);
  const int lines =
      GetDIBits(dc, bitmap, 0, static_cast<UINT>(size.height), pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  // An incomplete read gives an empty vector, which is how the caller learns of the failure.
  if (lines != size.height) pixels.clear();
  return pixels;
}

// The bitmaps GetIconInfo hands out, freed when done.
struct IconBitmaps {
  // Zeroed at the start, so the destructor frees nothing if GetIconInfo fails, and every later
  // early return still releases the bitmaps.
  ICONINFO info{};
  ~IconBitmaps() {
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
  }
};

// Applies the mask rules to one pixel. With the AND bit clear, 0xFF8000 is stored as 255, 128, 0,
// 255; with it set, the same colour becomes 0, 0, 0, 255.
void PutPixel(CursorPixels& out, std::size_t index, bool andBit, std::uint32_t xorColor) {
  std::uint8_t* p = &out.rgba[index * 4];
  const std::uint32_t rgb = xorColor & 0xFFFFFF;
  if (!andBit) {
    p[0] = static_cast<std::uint8_t>(rgb >> 16);
    p[1] = static_cast<std::uint8_t>(rgb >> 8);
    p[2] = static_cast<std::uint8_t>(rgb);
    p[3] = 255;
  } else if (rgb == 0) {
    p[0] = p[1] = p[2] = p[3] = 0;  // the screen shows through
  } else {
    p[0] = p[1] = p[2] = 0;  // would invert the screen: shown black
    p[3] = 255;
  }
}

}  // namespace

std::optional<CursorPixels> PixelsOfCursor(HCURSOR cursor) {
  IconBitmaps bitmaps;
  if (!cursor || !GetIconInfo(cursor, &bitmaps.info)) return std::nullopt;
  const BitmapSize maskSize = SizeOf(bitmaps.info.hbmMask);
  const bool monochrome = bitmaps.info.hbmColor == nullptr;
  // A monochrome cursor keeps its XOR mask below the AND mask.
  const int height = monochrome ? maskSize.height / 2 : maskSize.height;
  if (maskSize.width <= 0 || height <= 0) return std::nullopt;

  const std::vector<std::uint32_t> mask = PixelsOf(bitmaps.info.hbmMask, maskSize);
  std::vector<std::uint32_t> color;
  if (!monochrome) color = PixelsOf(bitmaps.info.hbmColor, SizeOf(bitmaps.info.hbmColor));
  // Pixels in the visible cursor. A monochrome 32 x 64 mask has a height of 32 and a count of
  // 1024, so the XOR value of pixel 0 is mask[1024].
  const std::size_t count = static_cast<std::size_t>(maskSize.width) * height;
  // The loop below indexes the colour bitmap by the mask's count, so a smaller one must be refused
  // here.
  if (mask.empty() || (!monochrome && color.size() < count)) return std::nullopt;

  CursorPixels out;
  out.width = maskSize.width;
  out.height = height;
  out.hotSpot = POINT{static_cast<LONG>(bitmaps.info.xHotspot), static_cast<LONG>(bitmaps.info.yHotspot)};
  out.rgba.assign(count * 4, 0);
  for (std::size_t i = 0; i < count; ++i) {
    // The mask was converted to 32 bits, so a set bit arrives as a non-black colour.
    const bool andBit = (mask[i] & 0xFFFFFF) != 0;
    const std::uint32_t xorColor = monochrome ? mask[count + i] : color[i];
    PutPixel(out, i, andBit, xorColor);
  }
  return out;
}

// image_ does not copy the pixels but points into rgba_, so rgba_ must be declared, and thereby
// initialised, before it. Moving the vector out leaves the width and height in `pixels` readable.
CursorImage::CursorImage(CursorPixels pixels)
    : rgba_(std::move(pixels.rgba)),
      hot_spot_(pixels.hotSpot),
      image_(rgba_.data(), pixels.width, pixels.height, 4) {}

CursorLook LookOfCursor(HCURSOR cursor) {
  CursorLook look;
  if (!cursor) return look;
  if (const auto shape = StandardShapeOf(cursor)) {
    if (const auto standard = FltkCursorOfShape(*shape)) {
      look.kind = CursorLook::Kind::Standard;
      look.standard = *standard;
      return look;
    }
  }
  if (auto pixels = PixelsOfCursor(cursor)) {
    look.kind = CursorLook::Kind::Image;
    look.image = std::make_shared<CursorImage>(std::move(*pixels));
    return look;
  }
  // A handle that is no cursor at all: show the ordinary arrow rather than
  // lose the pointer.
  look.kind = CursorLook::Kind::Standard;
  look.standard = FL_CURSOR_DEFAULT;
  return look;
}

CursorLook CurrentCursorLook() {
  CURSORINFO info{};
  info.cbSize = sizeof info;
  // A failed query counts as a hidden cursor.
  if (!GetCursorInfo(&info) || !(info.flags & CURSOR_SHOWING)) return CursorLook{};
  return LookOfCursor(info.hCursor);
}

void ApplyCursorLook(Fl_Window& window, const CursorLook& look) {
  switch (look.kind) {
    case CursorLook::Kind::Hidden: window.cursor(FL_CURSOR_NONE); break;
    case CursorLook::Kind::Standard: window.cursor(look.standard); break;
    case CursorLook::Kind::Image:
      // The window gets a reference to the look's image, and the hot spot is in image pixels from
      // the top left.
      window.cursor(&look.image->Image(), look.image->HotSpot().x, look.image->HotSpot().y);
      break;
  }
}

}  // namespace host
