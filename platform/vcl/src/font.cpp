/*
 * Describes a font and builds its GDI handle when Handle is called without one. Setters that
 * affect the handle call Changed, which discards it. The height in pixels is what is stored,
 * negative for a positive point size, and Size derives the points from it.
 */
#include "vcl/font.h"

#include <cmath>
#include <cstring>

#include "win32/gdi_text.h"

namespace {

// Working in double keeps the product from overflowing an int. For 8 points at 96 pixels per inch,
// 8 * 96 / 72 is 10.67, which rounds to 11.
int MulDivRounded(int value, int numerator, int denominator) {
  return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

}  // namespace

TFont::TFont() { SetSize(8); }

void TFont::SetName(const AnsiString& name) {
  if (name.empty() || name == name_) return;
  name_ = name;
  Changed();
}

int TFont::Size() const { return -MulDivRounded(height_, 72, pixels_per_inch_); }

void TFont::SetSize(int points) { SetHeight(-MulDivRounded(points, pixels_per_inch_, 72)); }

void TFont::SetHeight(int pixels) {
  if (pixels == height_) return;
  height_ = pixels;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  if (OnChange) OnChange(this);  // the handle does not carry the colour
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == pitch_) return;
  pitch_ = pitch;
  Changed();
}

void TFont::SetPixelsPerInch(int ppi) {
  if (ppi <= 0 || ppi == pixels_per_inch_) return;
  // The size in points stays; the pixels follow.
  const int points = Size();
  // Size has to be read before this line. A height of -11 at 96 is 8 points, which becomes -16 at
  // 144.
  pixels_per_inch_ = ppi;
  SetSize(points);
}

HFONT TFont::Handle() {
  if (!handle_) {
    LOGFONTA font{};
    font.lfHeight = height_;
    font.lfWeight = style_.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = style_.Contains(fsItalic);
    font.lfUnderline = style_.Contains(fsUnderline);
    font.lfStrikeOut = style_.Contains(fsStrikeOut);
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = pitch_ == fpFixed      ? FIXED_PITCH
                            : pitch_ == fpVariable ? VARIABLE_PITCH
                                                   : DEFAULT_PITCH;
    // The structure was zeroed, so a name cut to LF_FACESIZE - 1 characters still ends in NUL.
    std::strncpy(font.lfFaceName, name_.c_str(), LF_FACESIZE - 1);
    handle_ = CreateFontIndirectA(&font);
  }
  return static_cast<HFONT>(handle_);
}

void TFont::Assign(TPersistent* source) {
  if (auto* font = dynamic_cast<TFont*>(source)) {
    name_ = font->name_;
    // Scaled to keep the point size: -11 at 96 becomes -22 in a font at 192.
    height_ = MulDivRounded(font->height_, pixels_per_inch_, font->pixels_per_inch_);
    color_ = font->color_;
    style_ = font->style_;
    pitch_ = font->pitch_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}
