// The desktop's cursor as an FLTK window can show it.
//
// The desktop keeps one cursor shape (GetCursor) and a show count; the host
// widget shows that shape while the real pointer is over it. Shapes that X
// has a cursor for use it (they look native and follow the user's theme);
// every other cursor becomes an RGBA image built from its AND and XOR masks.
// No cursor, or a hidden one, shows none at all: that is how the pointer
// disappears while a control draws its own stereo cursor.
#pragma once

#include <FL/Enumerations.H>
#include <FL/Fl_RGB_Image.H>
#include <win32/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Fl_Window;

namespace host {

// A cursor's pixels, 4 bytes each (red, green, blue, alpha), rows top-down.
struct CursorPixels {
  int width = 0;
  int height = 0;
  POINT hotSpot{0, 0};
  std::vector<std::uint8_t> rgba;
};

// The pixels of any icon or cursor handle. Where the AND mask is 0 the XOR
// colour shows opaque, where it is 1 a black XOR pixel is transparent and any
// other would invert the screen, which an X cursor cannot do: those pixels
// show opaque black, so that an I-beam-like shape stays visible on any
// background. Nothing for a handle that is not an icon or cursor.
std::optional<CursorPixels> PixelsOfCursor(HCURSOR cursor);

// An image FLTK can take as a window cursor; it owns a copy of the pixels.
class CursorImage {
 public:
  explicit CursorImage(CursorPixels pixels);
  CursorImage(const CursorImage&) = delete;  // the image points into rgba_
  CursorImage& operator=(const CursorImage&) = delete;
  const Fl_RGB_Image& Image() const { return image_; }
  POINT HotSpot() const { return hot_spot_; }

 private:
  std::vector<std::uint8_t> rgba_;
  POINT hot_spot_;
  Fl_RGB_Image image_;
};

struct CursorLook {
  enum class Kind { Hidden, Standard, Image };
  Kind kind = Kind::Hidden;
  Fl_Cursor standard = FL_CURSOR_NONE;  // Kind::Standard
  std::shared_ptr<CursorImage> image;   // Kind::Image
};

// How to show `cursor` (null shows none).
CursorLook LookOfCursor(HCURSOR cursor);

// The desktop's current cursor: its shape while the show count lets it show.
CursorLook CurrentCursorLook();

// Sets `window`'s cursor to `look`.
void ApplyCursorLook(Fl_Window& window, const CursorLook& look);

}  // namespace host
