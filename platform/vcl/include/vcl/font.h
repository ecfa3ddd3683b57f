// TFont: the typeface, size, style and colour of a canvas's text.
//
// Size is in points and Height in pixels; they are two views of one value
// (Height = -Size * PixelsPerInch / 72, negative because it is the character
// height without internal leading, as in LOGFONT). Color is not part of the
// handle: the canvas sets it as the DC's text colour.
#pragma once

#include "vcl/ansi_string.h"
#include "vcl/colors.h"
#include "vcl/graphics_object.h"
#include "vcl/set.h"

enum TFontStyleFlag { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyleFlag>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };

class TFont : public TGraphicsObject {
 public:
  TFont();

  const AnsiString& Name() const { return name_; }
  void SetName(const AnsiString& name);
  int Size() const;
  void SetSize(int points);
  int Height() const { return height_; }
  void SetHeight(int pixels);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch pitch);
  int PixelsPerInch() const { return pixels_per_inch_; }
  void SetPixelsPerInch(int ppi);

  // A font handle made with CreateFontIndirectA (on first use, owned).
  HFONT Handle();

  void Assign(TPersistent* source) override;

 private:
  AnsiString name_ = "MS Sans Serif";
  int height_ = 0;  // set from 8 points by the constructor
  int pixels_per_inch_ = 96;
  TColor color_ = clWindowText;
  TFontStyles style_;
  TFontPitch pitch_ = fpDefault;
};
