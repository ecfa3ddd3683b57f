/*
 * Holds a fill colour and style and makes a GDI brush from them when Handle finds none.
 */
#include "vcl/brush.h"

#include "vcl/graphics.h"
#include "win32/gdi_objects.h"

void TBrush::SetColor(TColor color) {
  // The same colour still counts as a change on a clear brush, which has to turn solid.
  if (color == color_ && style_ != bsClear) return;
  color_ = color;
  // A colour is a wish to fill: a clear brush becomes solid, as in the
  // framework.
  if (style_ == bsClear) style_ = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

HBRUSH TBrush::Handle() {
  if (!handle_) {
    LOGBRUSH brush{};
    // BS_NULL paints nothing, whatever the colour.
    brush.lbStyle = style_ == bsClear ? BS_NULL : BS_SOLID;
    brush.lbColor = ColorToRGB(color_);
    handle_ = CreateBrushIndirect(&brush);
  }
  return static_cast<HBRUSH>(handle_);
}

void TBrush::Assign(TPersistent* source) {
  if (auto* brush = dynamic_cast<TBrush*>(source)) {
    color_ = brush->color_;
    style_ = brush->style_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}
