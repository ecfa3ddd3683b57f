// One font at one pixel size: its metrics, the advance of each character, and
// strings rendered to an 8-bit coverage mask.
//
// A Font is immutable from the outside and safe to use from several threads
// at once; glyphs are rasterised on first use and kept. Fonts come from
// FontEngine (font_engine.h), which shares them between callers.
//
// Strings are bytes of the Windows Western code page (1252), as the
// platform's "A" text functions take them. Character positions are whole
// pixels and no kerning is applied, so the width of a string is exactly the
// sum of its characters' advances.
#pragma once

#include <win32/font_families.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// Sizes in whole pixels. Vertical positions are measured from the baseline:
// ascent upward, descent downward; ascent + descent is the cell height.
struct FontMetrics {
  std::string familyName;  // "DejaVu Sans", ...
  FontFamily family = FontFamily::Sans;
  bool bold = false;
  bool italic = false;
  bool fixedPitch = false;
  int emPixels = 0;         // the character height: the size the glyphs were scaled to
  int ascent = 0;
  int descent = 0;
  int height = 0;           // ascent + descent
  int internalLeading = 0;  // height - emPixels: room for accents inside the cell
  int externalLeading = 0;  // extra space the design asks for between lines
  int averageCharWidth = 0;
  int maxCharWidth = 0;
  int underlineOffset = 0;  // top of the underline, rows below the baseline
  int underlineThickness = 1;
  int strikeoutOffset = 0;  // top of the strike-out line, rows above the baseline
  int strikeoutThickness = 1;
  int firstChar = 0x20;     // code page range that has glyphs of its own
  int lastChar = 0xFF;
  int defaultChar = 0x1F;   // drawn for characters without a glyph
  int breakChar = 0x20;
};

struct TextDecorations {
  bool underline = false;
  bool strikeOut = false;
};

// Coverage of a rendered string, 0 (none) to 255 (full ink), one byte a
// pixel, rows top-down. The mask covers the text cell (from the pen start
// across `advance`, from ascent above to descent below the baseline) and all
// ink outside it (a negative left bearing, an italic overhang, a tall accent).
struct TextMask {
  int left = 0;    // x of column 0, relative to the pen start
  int top = 0;     // y of row 0, relative to the baseline (negative: above it)
  int width = 0;
  int height = 0;
  int advance = 0;           // where the pen ends: the sum of `advances`
  std::vector<int> advances;  // one per character of the string
  std::vector<std::uint8_t> coverage;

  std::uint8_t At(int column, int row) const {
    return coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(column)];
  }
};

class Face;  // the FreeType face behind a font; private to the text module

class Font {
 public:
  // Made by FontEngine from a sized face and the metrics it reports.
  Font(std::unique_ptr<Face> face, FontMetrics metrics);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const FontMetrics& Metrics() const { return metrics_; }

  // The advance of one code page character in pixels.
  int Advance(unsigned char character) const;

  // The sum of the advances of the string's characters.
  int MeasureWidth(std::string_view text) const;

  TextMask Render(std::string_view text, TextDecorations decorations = {}) const;

 private:
  std::unique_ptr<Face> face_;
  FontMetrics metrics_;
};

using FontPtr = std::shared_ptr<const Font>;

}  // namespace win32
