/*
 * Holds a pen's attributes and creates its GDI handle on demand. Changing the colour, width or
 * style discards the handle, while the mode is reported by Rop2 and leaves it alone.
 */
#include "vcl/pen.h"

#include "vcl/graphics.h"
#include "win32/gdi_dc.h"
#include "win32/gdi_objects.h"

void TPen::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TPen::SetWidth(int width) {
  // A negative width is ignored; zero is accepted, which GDI draws one pixel wide.
  if (width < 0 || width == width_) return;
  width_ = width;
  Changed();
}

void TPen::SetStyle(TPenStyle style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TPen::SetMode(TPenMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  // The handle does not depend on the mode; only listeners need to know.
  if (OnChange) OnChange(this);
}

HPEN TPen::Handle() {
  if (!handle_) {
    // Indexed by the TPenStyle value, so the order here must follow the enum.
    static constexpr int kStyles[] = {PS_SOLID, PS_DASH,  PS_DOT,        PS_DASHDOT,
                                      PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    handle_ = CreatePen(kStyles[style_], width_, ColorToRGB(color_));
  }
  return static_cast<HPEN>(handle_);
}

int TPen::Rop2() const {
  // Indexed by TPenMode in the same way; a new mode needs its entry at the matching place.
  static constexpr int kModes[] = {
      R2_BLACK,       R2_WHITE,       R2_NOP,        R2_NOT,         R2_COPYPEN,  R2_NOTCOPYPEN,
      R2_MERGEPENNOT, R2_MASKPENNOT,  R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN,
      R2_MASKPEN,     R2_NOTMASKPEN,  R2_XORPEN,     R2_NOTXORPEN};
  return kModes[mode_];
}

void TPen::Assign(TPersistent* source) {
  if (auto* pen = dynamic_cast<TPen*>(source)) {
    color_ = pen->color_;
    width_ = pen->width_;
    style_ = pen->style_;
    mode_ = pen->mode_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}
