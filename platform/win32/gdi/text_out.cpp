// TextOutA and the measuring calls.
#include <win32/gdi_dc.h>
#include <win32/gdi_device.h>
#include <win32/gdi_text.h>

#include "text_fonts.h"
#include "text_paint.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace win32 {
namespace {

// Alignments are compared as whole fields, not bit by bit: TA_CENTER (6) contains the bit of
// TA_RIGHT (2), and TA_BASELINE (24) contains that of TA_BOTTOM (8).
constexpr UINT kHorizontalAlign = TA_LEFT | TA_RIGHT | TA_CENTER;
constexpr UINT kVerticalAlign = TA_TOP | TA_BOTTOM | TA_BASELINE;

// What one call needs from its DC: a snapshot of the state, and a share in the font that keeps it
// alive until the call ends.
struct DcText {
  DcState state;
  std::shared_ptr<const FontObject> font;
};

// Also fails when not even the default font could be opened, so callers may use `font` without a
// check once this returns true.
bool ReadDc(HDC hdc, DcText* out) {
  if (!GetDcState(hdc, &out->state)) return false;
  out->font = ResolveFont(out->state.font);
  return out->font != nullptr;
}

// A negative count is refused here, whereas DrawTextA() takes it to mean a terminated string.
bool ValidText(LPCSTR text, int count) { return count >= 0 && (text || count == 0); }

std::string_view View(LPCSTR text, int count) {
  return count > 0 ? std::string_view(text, static_cast<std::size_t>(count)) : std::string_view();
}

// Where the pen starts on the baseline for a reference point and alignment.
POINT PenStart(POINT reference, UINT align, int width, const FontMetrics& metrics) {
  // From reference (100, 50) with width 41 and ascent 12, TA_CENTER with TA_TOP gives (80, 62):
  // half of 41 is cut to 20. TA_BOTTOM with a descent of 4 gives y 46 instead.
  POINT pen = reference;
  switch (align & kHorizontalAlign) {
    case TA_RIGHT: pen.x -= width; break;
    case TA_CENTER: pen.x -= width / 2; break;
    default: break;
  }
  switch (align & kVerticalAlign) {
    case TA_BASELINE: break;
    case TA_BOTTOM: pen.y -= metrics.descent; break;
    default: pen.y += metrics.ascent; break;
  }
  return pen;
}

// The current position after drawing with TA_UPDATECP: past the text's end
// in its writing direction; centred text leaves it where it was.
POINT PositionAfter(POINT reference, UINT align, int width) {
  // From x 100 with width 40, left-aligned text moves the position to 140 and right-aligned text
  // to 60, so the next call continues where this one ended.
  switch (align & kHorizontalAlign) {
    case TA_RIGHT: return {reference.x - width, reference.y};
    case TA_CENTER: return reference;
    default: return {reference.x + width, reference.y};
  }
}

BYTE PitchAndFamily(const FontMetrics& metrics) {
  BYTE bits = TMPF_VECTOR | TMPF_TRUETYPE;
  if (!metrics.fixedPitch) bits |= TMPF_FIXED_PITCH;  // set means variable pitch
  switch (metrics.family) {
    case FontFamily::Sans: return bits | FF_SWISS;
    case FontFamily::Mono: return bits | FF_MODERN;
    case FontFamily::Serif: return bits | FF_ROMAN;
  }
  return bits;
}

}  // namespace
}  // namespace win32

using namespace win32;

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) {
  DcText dc;
  if (!ValidText(text, count) || !ReadDc(hdc, &dc)) return FALSE;
  const DcState& state = dc.state;
  const Font& font = *dc.font->font;
  const FontMetrics& metrics = font.Metrics();
  const LOGFONTA& description = dc.font->description;

  const bool updateCp = (state.textAlign & TA_UPDATECP) != 0;
  // With TA_UPDATECP the caller's x and y are ignored.
  const POINT reference = updateCp ? state.currentPosition : POINT{x, y};
  // Rendered before the pen is placed, because right and centre alignment need the advance.
  const TextMask mask = font.Render(
      View(text, count), TextDecorations{description.lfUnderline != 0, description.lfStrikeOut != 0});
  const POINT pen = PenStart(reference, state.textAlign, mask.advance, metrics);

  const TextPainter painter(hdc, state);
  // The cell spans ascent above to descent below the baseline, and is filled first so that the
  // glyphs land on top.
  if (state.bkMode == OPAQUE)
    painter.Fill(RECT{pen.x, pen.y - metrics.ascent, pen.x + mask.advance, pen.y + metrics.descent},
                 state.bkColor);
  painter.Blend(mask, POINT{pen.x + mask.left, pen.y + mask.top}, state.textColor, dc.font->Antialiased());

  // Starts from the reference point, not the pen, which has already been shifted for alignment.
  if (updateCp) SetDcCurrentPosition(hdc, PositionAfter(reference, state.textAlign, mask.advance));
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size) {
  DcText dc;
  if (!size || !ValidText(text, count) || !ReadDc(hdc, &dc)) return FALSE;
  // Empty text is valid: the height still comes from the font's metrics.
  size->cx = dc.font->font->MeasureWidth(View(text, count));
  size->cy = dc.font->font->Metrics().height;
  return TRUE;
}

BOOL GetTextExtentPointA(HDC hdc, LPCSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32A(hdc, text, count, size);
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA out) {
  DcText dc;
  if (!out || !ReadDc(hdc, &dc)) return FALSE;
  const FontMetrics& m = dc.font->font->Metrics();
  const LOGFONTA& description = dc.font->description;
  TEXTMETRICA tm{};
  tm.tmHeight = m.height;
  tm.tmAscent = m.ascent;
  tm.tmDescent = m.descent;
  tm.tmInternalLeading = m.internalLeading;
  tm.tmExternalLeading = m.externalLeading;
  tm.tmAveCharWidth = m.averageCharWidth;
  tm.tmMaxCharWidth = m.maxCharWidth;
  // Only two weights are reported, whatever number the logical font asked for.
  tm.tmWeight = m.bold ? FW_BOLD : FW_NORMAL;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = static_cast<BYTE>(m.firstChar);
  tm.tmLastChar = static_cast<BYTE>(m.lastChar);
  tm.tmDefaultChar = static_cast<BYTE>(m.defaultChar);
  tm.tmBreakChar = static_cast<BYTE>(m.breakChar);
  tm.tmItalic = static_cast<BYTE>(m.italic);
  // Underline and strikeout come from the logical font, as they are drawn as decorations; most
  // other fields describe the opened face.
  tm.tmUnderlined = static_cast<BYTE>(description.lfUnderline != 0);
  tm.tmStruckOut = static_cast<BYTE>(description.lfStrikeOut != 0);
  tm.tmPitchAndFamily = PitchAndFamily(m);
  tm.tmCharSet = ANSI_CHARSET;
  *out = tm;
  return TRUE;
}

int GetTextFaceA(HDC hdc, int count, LPSTR faceName) {
  DcText dc;
  if (!ReadDc(hdc, &dc)) return 0;
  // The name of the face actually opened, which may differ from the one the logical font asked
  // for.
  const std::string& name = dc.font->font->Metrics().familyName;
  // The size query counts the terminator, the copy below does not. For "Arial" a null buffer
  // returns 6, and a count of 4 stores "Ari" and returns 3.
  if (!faceName) return static_cast<int>(name.size()) + 1;
  if (count <= 0) return 0;
  const std::size_t copied = std::min(name.size(), static_cast<std::size_t>(count - 1));
  std::memcpy(faceName, name.data(), copied);
  faceName[copied] = '\0';
  return static_cast<int>(copied);
}
