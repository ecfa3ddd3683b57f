// TBrush: the fill of a canvas (FillRect, the inside of Rectangle).
#pragma once

#include "vcl/colors.h"
#include "vcl/graphics_object.h"

enum TBrushStyle { bsSolid, bsClear };

class TBrush : public TGraphicsObject {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);

  // The brush handle for the settings (made on first use, owned).
  HBRUSH Handle();

  void Assign(TPersistent* source) override;

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};
