/*
 * Loads a scalable font through FreeType at a Windows-style size and serves its metrics and its
 * glyphs as 8-bit coverage bitmaps. Opening works out the em size in pixels and hands the FreeType
 * face to an object that releases it at the end. Metrics are design units converted at that em
 * size, and a glyph is rendered when first asked for and then reused. The library's mutex guards
 * opening and closing faces, while the face's own mutex guards the glyph cache and the FreeType
 * slot that fills it.
 */
#include "face.h"

#include "code_page.h"

#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <system_error>

namespace win32 {
namespace {

// Windows sizes a TrueType cell by the OS/2 table's win ascent and descent;
// faces without that table fall back to the horizontal header.
struct VerticalExtent {
  long ascent;
  long descent;
};

VerticalExtent CellExtent(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks a missing OS/2 table with version 0xFFFF. The fallback negates the descender,
  // which is negative below the baseline, to match usWinDescent, which counts downwards.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
    return {os2->usWinAscent, os2->usWinDescent};
  return {face->ascender, -face->descender};
}

int EmPixelsFor(FT_Face face, FaceSize size) {
  if (!size.isCellHeight) return std::max(1, size.pixels);
  const VerticalExtent cell = CellExtent(face);
  // A cell height covers ascent plus descent, not the em. For 16 pixels, 2048 units per em and a
  // cell of 1854 + 434 units, the em is 16 * 2048 / 2288 = 14.3, so 14.
  const double em = static_cast<double>(size.pixels) * face->units_per_EM /
                    static_cast<double>(cell.ascent + cell.descent);
  return std::max(1, static_cast<int>(std::lround(em)));
}

// This fixed-point form has 64 steps to a pixel, and adding 32 rounds to the nearest: 95 gives 1,
// 100 gives 2.
int RoundedPixels(FT_Pos pos26dot6) { return static_cast<int>((pos26dot6 + 32) >> 6); }

}  // namespace

std::unique_ptr<Face> Face::Open(std::shared_ptr<FreeTypeLibrary> library,
                                 const std::filesystem::path& file, FaceSize size,
                                 std::string* error, SyntheticStyle style) {
  auto fail = [&](std::string reason) -> std::unique_ptr<Face> {
    if (error) *error = std::move(reason);
    return nullptr;
  };
  if (!library || !library->Handle()) return fail(library ? library->Error() : "no FreeType library");
  if (size.pixels <= 0) return fail("font size must be positive");

  std::error_code ignored;
  if (!std::filesystem::is_regular_file(file, ignored)) return fail("there is no font file " + file.string());

  FT_Face face = nullptr;
  {
    std::lock_guard lock(library->Mutex());
    if (const FT_Error status = FT_New_Face(library->Handle(), file.c_str(), 0, &face))
      return fail("cannot open font " + file.string() + ": " + FreeTypeErrorText(status));
  }
  // Scale divides by units_per_EM, so zero is refused here. No Face owns the handle yet, so a
  // failing exit from here on has to release it itself, under the library's lock.
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    std::lock_guard lock(library->Mutex());
    FT_Done_Face(face);
    return fail("font " + file.string() + " is not scalable");
  }
  const int emPixels = EmPixelsFor(face, size);
  if (const FT_Error status = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(emPixels))) {
    std::lock_guard lock(library->Mutex());
    FT_Done_Face(face);
    return fail("cannot scale font " + file.string() + ": " + FreeTypeErrorText(status));
  }
  return std::unique_ptr<Face>(new Face(std::move(library), face, emPixels, style));
}

Face::Face(std::shared_ptr<FreeTypeLibrary> library, FT_Face face, int emPixels, SyntheticStyle style)
    : library_(std::move(library)), face_(face), emPixels_(emPixels), style_(style) {}

Face::~Face() {
  // The member library_ is destroyed only after this body, so the library still exists while the
  // face is released.
  std::lock_guard lock(library_->Mutex());
  FT_Done_Face(face_);
}

int Face::Scale(long fontUnits) const {
  return static_cast<int>(
      std::lround(static_cast<double>(fontUnits) * emPixels_ / face_->units_per_EM));
}

FontMetrics Face::Metrics(FontFamily family, bool bold, bool italic) const {
  FontMetrics m;
  m.familyName = std::string(FamilyDisplayName(family));
  m.family = family;
  m.bold = bold;
  m.italic = italic;
  m.fixedPitch = FT_IS_FIXED_WIDTH(face_);
  m.emPixels = emPixels_;

  const VerticalExtent cell = CellExtent(face_);
  m.ascent = Scale(cell.ascent);
  m.descent = Scale(cell.descent);
  // Adding the rounded parts keeps height equal to ascent plus descent. With 1854 and 434 units at
  // an em of 14 pixels for 2048 units, that is 13 + 3 = 16, of which 2 are internal leading.
  m.height = m.ascent + m.descent;
  m.internalLeading = std::max(0, m.height - m.emPixels);

  // The line gap the design asks for beyond the cell.
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
  if (hhea) {
    // Descender is negative, so subtracting it adds the depth below the baseline.
    const long designLine = hhea->Ascender - hhea->Descender + hhea->Line_Gap;
    m.externalLeading = std::max(0, Scale(designLine - (cell.ascent + cell.descent)));
  }

  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
  m.averageCharWidth = os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0
                           ? Scale(os2->xAvgCharWidth)
                           : Scale(face_->max_advance_width) / 2;
  m.maxCharWidth = Scale(face_->max_advance_width);

  // FreeType gives the underline's centre; the mask wants its top row, and
  // the whole line inside the descent.
  m.underlineThickness = std::max(1, Scale(face_->underline_thickness));
  // The sign is turned because underlineOffset counts downwards. At 14 pixels for 2048 units,
  // position -217 gives a centre of 1.48, and a thickness of 1 puts the top row at 1.
  const double underlineCentre =
      -static_cast<double>(face_->underline_position) * emPixels_ / face_->units_per_EM;
  m.underlineOffset = std::max(1, static_cast<int>(std::lround(underlineCentre - m.underlineThickness / 2.0)));
  if (m.underlineOffset + m.underlineThickness > m.descent)
    m.underlineOffset = std::max(0, m.descent - m.underlineThickness);

  if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
    m.strikeoutThickness = std::max(1, Scale(os2->yStrikeoutSize));
    m.strikeoutOffset = Scale(os2->yStrikeoutPosition);
  } else {
    m.strikeoutThickness = m.underlineThickness;
    // With no strikeout data the line sits a little above a third of the ascent: 13 / 3 + 1 = 5.
    // Like yStrikeoutPosition, this counts upwards from the baseline.
    m.strikeoutOffset = m.ascent / 3 + m.strikeoutThickness;
  }
  return m;
}

std::vector<const Glyph*> Face::Glyphs(std::string_view text) {
  std::vector<const Glyph*> result;
  result.reserve(text.size());
  std::lock_guard lock(mutex_);
  for (const char c : text) result.push_back(&GlyphLocked(static_cast<unsigned char>(c)));
  return result;
}

// The caller holds mutex_. Each glyph has its own allocation and a filled slot is not rendered
// again, so pointers given out earlier stay valid as characters are added. The glyph of a failed
// load is kept too and not retried.
const Glyph& Face::GlyphLocked(unsigned char character) {
  std::unique_ptr<Glyph>& slot = glyphs_[character];
  if (!slot) slot = Rasterise(character);
  return *slot;
}

std::unique_ptr<Glyph> Face::Rasterise(unsigned char character) {
  auto glyph = std::make_unique<Glyph>();
  // A character the face lacks gets the face's own "missing" glyph (index 0),
  // which is what a reader expects to see in its place.
  const FT_UInt index = FT_Get_Char_Index(face_, CodePage1252ToUnicode(character));
  if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0) return glyph;

  FT_GlyphSlot slot = face_->glyph;
  // Both change the outline before it is rendered; thickening also widens
  // the advance, as a bold face's is wider.
  if (style_.slant) FT_GlyphSlot_Oblique(slot);
  if (style_.embolden) FT_GlyphSlot_Embolden(slot);
  glyph->advance = RoundedPixels(slot->advance.x);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;

  const FT_Bitmap& bitmap = slot->bitmap;
  // A negative pitch means rows stored bottom up, which the copy below does not handle. The
  // advance is already set, so a character without pixels, such as a space, still takes up its
  // width.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch < 0 || !bitmap.buffer) return glyph;
  glyph->left = slot->bitmap_left;
  glyph->top = slot->bitmap_top;
  glyph->width = static_cast<int>(bitmap.width);
  glyph->rows = static_cast<int>(bitmap.rows);
  glyph->coverage.resize(static_cast<std::size_t>(glyph->width) * glyph->rows);
  // FreeType's grey levels run 0..num_grays-1; stretch them to 0..255.
  const int maxLevel = std::max(1, bitmap.num_grays - 1);
  for (int row = 0; row < glyph->rows; ++row) {
    // Source rows lie `pitch` bytes apart, which may include padding; target rows are packed at
    // the glyph's width.
    const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    std::uint8_t* target = glyph->coverage.data() + static_cast<std::size_t>(row) * glyph->width;
    for (int column = 0; column < glyph->width; ++column)
      target[column] = static_cast<std::uint8_t>(source[column] * 255 / maxLevel);
  }
  return glyph;
}

}  // namespace win32
