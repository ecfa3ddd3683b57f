// Putting text pixels into a DC's target: the background cell and the
// coverage of the glyphs, clipped to the DC's clip.
#pragma once

#include <win32/font.h>
#include <win32/gdi_device.h>

namespace win32 {

class TextPainter {
 public:
  // `state` is the DC's snapshot; both must outlive the painter.
  TextPainter(HDC hdc, const DcState& state) : hdc_(hdc), state_(state) {}

  // Fills a logical rectangle with a colour (an OPAQUE text background).
  void Fill(const RECT& logical, COLORREF color) const;

  // Blends `color` over the target by the mask's coverage, the mask's top
  // left pixel at the logical point `at`. Direct-colour targets mix each
  // channel by the coverage; indexed and monochrome targets, and any target
  // when `antialiased` is false, take the colour where the coverage reaches
  // half.
  void Blend(const TextMask& mask, POINT at, COLORREF color, bool antialiased = true) const;

 private:
  // The part of a logical rectangle each clip rectangle lets through, in
  // buffer coordinates, one call each.
  template <class F>
  void ForEachClipped(const RECT& logical, F&& visit) const;

  HDC hdc_;
  const DcState& state_;
};

}  // namespace win32
