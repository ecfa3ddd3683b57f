#include <win32/font.h>

#include "face.h"

#include <algorithm>

namespace win32 {
namespace {

// Where the glyphs of a string go: each glyph's pen position and the
// bounding box of the cell and all ink, relative to the pen start on the
// baseline.
struct Layout {
  std::vector<int> penX;
  int advance = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
};

Layout Arrange(const std::vector<const Glyph*>& glyphs, const FontMetrics& metrics) {
  Layout layout;
  layout.top = -metrics.ascent;
  layout.bottom = metrics.descent;
  int pen = 0;
  for (const Glyph* glyph : glyphs) {
    layout.penX.push_back(pen);
    if (glyph->width > 0 && glyph->rows > 0) {
      layout.left = std::min(layout.left, pen + glyph->left);
      layout.right = std::max(layout.right, pen + glyph->left + glyph->width);
      layout.top = std::min(layout.top, -glyph->top);
      layout.bottom = std::max(layout.bottom, -glyph->top + glyph->rows);
    }
    pen += glyph->advance;
  }
  layout.advance = pen;
  layout.right = std::max(layout.right, pen);
  return layout;
}

// Full coverage across the cell for `thickness` rows from `firstRow`
// (relative to the baseline).
void FillBand(TextMask& mask, int firstRow, int thickness) {
  for (int y = firstRow; y < firstRow + thickness; ++y) {
    const int row = y - mask.top;
    if (row < 0 || row >= mask.height) continue;
    for (int x = 0; x < mask.advance; ++x)
      mask.coverage[static_cast<std::size_t>(row) * mask.width + (x - mask.left)] = 255;
  }
}

}  // namespace

Font::Font(std::unique_ptr<Face> face, FontMetrics metrics)
    : face_(std::move(face)), metrics_(std::move(metrics)) {}

Font::~Font() = default;

int Font::Advance(unsigned char character) const {
  const char text = static_cast<char>(character);
  return face_->Glyphs(std::string_view(&text, 1)).front()->advance;
}

int Font::MeasureWidth(std::string_view text) const {
  int width = 0;
  for (const Glyph* glyph : face_->Glyphs(text)) width += glyph->advance;
  return width;
}

TextMask Font::Render(std::string_view text, TextDecorations decorations) const {
  const std::vector<const Glyph*> glyphs = face_->Glyphs(text);
  const Layout layout = Arrange(glyphs, metrics_);

  TextMask mask;
  mask.left = layout.left;
  mask.top = layout.top;
  mask.width = layout.right - layout.left;
  mask.height = layout.bottom - layout.top;
  mask.advance = layout.advance;
  mask.coverage.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
  mask.advances.reserve(glyphs.size());

  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& glyph = *glyphs[i];
    mask.advances.push_back(glyph.advance);
    const int originX = layout.penX[i] + glyph.left - mask.left;
    const int originY = -glyph.top - mask.top;
    for (int row = 0; row < glyph.rows; ++row) {
      const std::uint8_t* source = glyph.coverage.data() + static_cast<std::size_t>(row) * glyph.width;
      std::uint8_t* target =
          mask.coverage.data() + static_cast<std::size_t>(originY + row) * mask.width + originX;
      // Neighbouring glyphs may share a pixel (a tight pair, an italic
      // overhang); the darker coverage wins rather than adding up past full.
      for (int column = 0; column < glyph.width; ++column)
        target[column] = std::max(target[column], source[column]);
    }
  }
  if (decorations.underline) FillBand(mask, metrics_.underlineOffset, metrics_.underlineThickness);
  if (decorations.strikeOut)
    FillBand(mask, -metrics_.strikeoutOffset, metrics_.strikeoutThickness);
  return mask;
}

}  // namespace win32
