// DrawTextA: text laid out in a rectangle.
#include <win32/gdi_dc.h>
#include <win32/gdi_device.h>
#include <win32/gdi_text.h>
#include <win32/rect_list.h>

#include "text_fonts.h"
#include "text_paint.h"

#include <algorithm>
#include <numeric>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {
namespace {

// One line as drawn: its characters and the one a '&' marked (-1: none).
struct Line {
  std::string text;
  // Counts positions in `text` after the prefixes are gone, not in the caller's string.
  int mnemonic = -1;
};

// CR, LF and the pair CR LF each count as one break. There is at least one line even for empty
// text, and a break at the end adds an empty one: "a\r\nb\n" gives "a", "b" and "". The views
// point into the caller's text and must not outlive it.
std::vector<std::string_view> SplitAtBreaks(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// "&File" marks 'F'; "&&" is a plain '&'; a lone '&' at the end vanishes.
Line StripPrefixes(std::string_view text) {
  Line line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      // The position is taken before the character is appended, so it is the index the character
      // is about to get. The first mark wins. "A&&B&C" becomes "A&BC" with mnemonic 3.
      if (text[i] != '&' && line.mnemonic < 0) line.mnemonic = static_cast<int>(line.text.size());
    } else if (text[i] == '&') {
      continue;
    }
    line.text += text[i];
  }
  return line;
}

// Greedy word wrap at spaces. A word wider than the rectangle keeps a line
// of its own; the spaces where a line breaks are dropped.
std::vector<Line> Wrap(const Line& line, const Font& font, int width) {
  std::vector<Line> lines;
  const std::string& text = line.text;
  std::size_t start = 0;
  while (true) {
    // `end` is where the next word starts and `fitted` is where the last accepted word stopped;
    // npos means no word has been accepted yet.
    std::size_t end = start, fitted = std::string::npos;
    while (end < text.size()) {
      std::size_t wordEnd = text.find(' ', end);
      if (wordEnd == std::string::npos) wordEnd = text.size();
      // The first word is taken without measuring, which guarantees progress when it is too wide.
      // Later words are measured from the line's start, so the spaces between count. At 10 pixels
      // a character and width 50, "aa bb cc" breaks after "aa bb": 50 still fits, 80 does not.
      if (fitted != std::string::npos &&
          font.MeasureWidth(std::string_view(text).substr(start, wordEnd - start)) > width)
        break;
      fitted = end = wordEnd;
      while (end < text.size() && text[end] == ' ') ++end;
    }
    // Empty text never enters the inner loop, so it yields one empty piece and a blank line keeps
    // its height.
    const std::size_t stop = fitted == std::string::npos ? text.size() : fitted;
    Line piece{text.substr(start, stop - start), -1};
    // Rebases the mark to the piece that holds it: mark 6 in a piece starting at 6 becomes 0. A
    // mark on a dropped space ends up in no piece.
    if (line.mnemonic >= static_cast<int>(start) && line.mnemonic < static_cast<int>(stop))
      piece.mnemonic = line.mnemonic - static_cast<int>(start);
    lines.push_back(std::move(piece));
    start = end;
    if (start >= text.size()) break;
  }
  return lines;
}

// Breaks are split first, then prefixes are stripped, then lines are wrapped, so the wrap measures
// the text as it will be drawn. DT_SINGLELINE turns off both splitting and wrapping, and leaves CR
// and LF in the line as characters.
std::vector<Line> LayOut(std::string_view text, UINT format, const Font& font, int width) {
  std::vector<Line> lines;
  const std::vector<std::string_view> hard =
      (format & DT_SINGLELINE) ? std::vector<std::string_view>{text} : SplitAtBreaks(text);
  for (std::string_view each : hard) {
    Line line = (format & DT_NOPREFIX) ? Line{std::string(each), -1} : StripPrefixes(each);
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
      for (Line& piece : Wrap(line, font, width)) lines.push_back(std::move(piece));
    } else {
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

// The DC's clip narrowed to a logical rectangle.
std::vector<RECT> Narrowed(const DcState& state, const RECT& logical) {
  return ClipTo(state.clip, Offset(logical, state.logicalToBuffer.x, state.logicalToBuffer.y));
}

}  // namespace
}  // namespace win32

using namespace win32;

int DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
  DcState state;
  // Null text is accepted only with a count of 0; a negative count needs a string to measure.
  if (!rect || (!text && count != 0) || !GetDcState(hdc, &state)) return 0;
  const std::shared_ptr<const FontObject> fontObject = ResolveFont(state.font);
  if (!fontObject) return 0;
  const Font& font = *fontObject->font;
  const FontMetrics& metrics = font.Metrics();
  const std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
  const std::string_view whole = length ? std::string_view(text, length) : std::string_view();

  const std::vector<Line> lines = LayOut(whole, format, font, rect->right - rect->left);
  const int lineHeight =
      metrics.height + ((format & DT_EXTERNALLEADING) ? metrics.externalLeading : 0);
  const int textHeight = lineHeight * static_cast<int>(lines.size());

  // Only measures: the caller's right and bottom edges are overwritten and nothing is painted. The
  // wrap has already used the width that came in.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& line : lines) widest = std::max(widest, font.MeasureWidth(line.text));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + textHeight;
    return textHeight;
  }

  int top = rect->top;
  // Vertical alignment applies to single lines only, and DT_VCENTER wins over DT_BOTTOM. With top
  // 10, bottom 50 and a 16-pixel line, centring starts at 22 and bottom alignment at 34.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      top = rect->bottom - lineHeight;
  }
  // Changes only this call's copy of the state. It has to happen before the painter is built and
  // used, as the painter refers to this copy for its clip.
  if (!(format & DT_NOCLIP)) state.clip = Narrowed(state, *rect);

  const TextPainter painter(hdc, state);
  const TextDecorations decorations{fontObject->description.lfUnderline != 0,
                                    fontObject->description.lfStrikeOut != 0};
  int y = top;
  for (const Line& line : lines) {
    const TextMask mask = font.Render(line.text, decorations);
    int left = rect->left;
    if (format & DT_CENTER)
      left = rect->left + (rect->right - rect->left - mask.advance) / 2;
    else if (format & DT_RIGHT)
      left = rect->right - mask.advance;
    const POINT pen{left, y + metrics.ascent};
    // The background goes down before the glyphs, or it would cover them. It is as tall as the
    // font's cell, so external leading between lines stays unpainted.
    if (state.bkMode == OPAQUE)
      painter.Fill(RECT{left, y, left + mask.advance, y + metrics.height}, state.bkColor);
    painter.Blend(mask, POINT{pen.x + mask.left, pen.y + mask.top}, state.textColor,
                  fontObject->Antialiased());
    if (line.mnemonic >= 0) {
      // The advances before the marked character add up to its left edge: with advances 7, 3, 8
      // and mnemonic 2, the rule starts at 10 and is 8 wide.
      const int start = std::accumulate(mask.advances.begin(), mask.advances.begin() + line.mnemonic, 0);
      const int rule = pen.y + metrics.underlineOffset;
      painter.Fill(RECT{left + start, rule, left + start + mask.advances[static_cast<std::size_t>(line.mnemonic)],
                        rule + metrics.underlineThickness},
                   state.textColor);
    }
    y += lineHeight;
  }
  // For an aligned single line the result runs from the rectangle's top to the text's bottom, so
  // the centred example above gives 22 + 16 - 10 = 28 rather than 16.
  return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? y - rect->top : textHeight;
}
