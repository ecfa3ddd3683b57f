/*
 * Checks DrawTextA's measuring, line breaking, prefix handling, alignment, clipping and return
 * value on an in-memory canvas. The fixture selects one font into the canvas DC and reads its
 * metrics, and the tests build most expected rectangles from those metrics and from measured
 * string widths, not from fixed glyph sizes. Measuring tests go through DT_CALCRECT, while drawing
 * tests compare pixels after the call. The font must be selected before anything is measured, and
 * the canvas must be white before its changed area is read.
 */
#include <win32/gdi.h>
#include <win32/gdi_text.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text_canvas.h"

namespace win32 {
namespace {

using testing::Edges;
using testing::TextCanvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

class DrawTextTest : public ::testing::Test {
 protected:
  DrawTextTest() : canvas_(200, 100) {
    LOGFONTA description{};
    // A negative height asks for the character height without internal leading, so the line cell
    // can be taller than 16. That is why the tests use tmHeight.
    description.lfHeight = -16;
    std::strcpy(description.lfFaceName, "Tahoma");
    font_ = CreateFontIndirectA(&description);
    previous_ = SelectObject(canvas_.dc(), font_);
    canvas_.Clear(kWhite);
    SetBkMode(canvas_.dc(), TRANSPARENT);
    GetTextMetricsA(canvas_.dc(), &tm_);
  }
  // The font is taken out of the DC before it is deleted. The canvas is a member and is destroyed
  // after this body, so its DC is still valid here.
  ~DrawTextTest() override {
    SelectObject(canvas_.dc(), previous_);
    DeleteObject(font_);
  }

  // Measures the string exactly as given, with no prefix or line-break handling, which makes it an
  // independent yardstick for DrawTextA.
  LONG Width(const std::string& text) const {
    SIZE size{};
    GetTextExtentPoint32A(canvas_.dc(), text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
  }
  // `rect` is a copy that DT_CALCRECT resizes to fit the text. The returned height must agree with
  // it, so that rule is checked on each use.
  RECT Calc(const std::string& text, UINT format, RECT rect = {10, 10, 190, 90}) const {
    const int height = DrawTextA(canvas_.dc(), text.c_str(), -1, &rect, format | DT_CALCRECT);
    EXPECT_EQ(height, rect.bottom - rect.top);
    return rect;
  }
  // Draws with an opaque red background, so that each line's cell shows.
  void DrawOpaque(const std::string& text, RECT rect, UINT format) {
    SetBkMode(canvas_.dc(), OPAQUE);
    SetBkColor(canvas_.dc(), kRed);
    DrawTextA(canvas_.dc(), text.c_str(), static_cast<int>(text.size()), &rect, format);
  }

  TextCanvas canvas_;
  HFONT font_;
  HGDIOBJ previous_;
  TEXTMETRICA tm_{};
};

TEST_F(DrawTextTest, CalcRectFitsOneLine) {
  EXPECT_EQ(Edges(Calc("Stereo", DT_SINGLELINE)),
            Edges(RECT{10, 10, 10 + Width("Stereo"), 10 + tm_.tmHeight}));
  // Drawing nothing while measuring.
  EXPECT_LE(canvas_.Changed(kWhite).right, canvas_.Changed(kWhite).left);
}

TEST_F(DrawTextTest, CalcRectStacksLinesAndTakesTheWidest) {
  // "\n" and "\r\n" each count as one break, giving three lines, and the widest line alone sets
  // the right edge.
  EXPECT_EQ(Edges(Calc("ab\ncdef\r\ng", 0)),
            Edges(RECT{10, 10, 10 + Width("cdef"), 10 + 3 * tm_.tmHeight}));
  // A single-line format keeps the breaks on one line.
  EXPECT_EQ(Calc("ab\ncd", DT_SINGLELINE).bottom, 10 + tm_.tmHeight);
}

TEST_F(DrawTextTest, WordBreakWrapsAtSpaces) {
  // The rectangle is exactly as wide as "one two", so those words fit and "three" wraps. The space
  // at the break must not add to the width.
  const LONG width = Width("one two");
  const RECT rect = Calc("one two three", DT_WORDBREAK, RECT{0, 0, width, 100});
  EXPECT_EQ(Edges(rect), Edges(RECT{0, 0, width, 2 * tm_.tmHeight}));
  // A word wider than the rectangle keeps its own line, whole.
  const RECT narrow = Calc("a enormous b", DT_WORDBREAK, RECT{0, 0, 5, 100});
  EXPECT_EQ(narrow.bottom, 3 * tm_.tmHeight);
  EXPECT_EQ(narrow.right, Width("enormous"));
}

TEST_F(DrawTextTest, PrefixesMarkAMnemonicAndDoubleAmpersandsAreLiteral) {
  EXPECT_EQ(Calc("a&&b", DT_SINGLELINE).right - 10, Width("a&b"));
  EXPECT_EQ(Calc("&File", DT_SINGLELINE).right - 10, Width("File"));
  EXPECT_EQ(Calc("&File", DT_SINGLELINE | DT_NOPREFIX).right - 10, Width("&File"));

  RECT rect{10, 10, 190, 90};
  DrawTextA(canvas_.dc(), "&File", -1, &rect, DT_SINGLELINE);
  TextCanvas plain(200, 100);
  plain.Clear(kWhite);
  // The second canvas borrows the fixture's font. Its DC is deleted when the test body ends,
  // before the fixture deletes the font.
  SelectObject(plain.dc(), font_);
  SetBkMode(plain.dc(), TRANSPARENT);
  DrawTextA(plain.dc(), "File", -1, &rect, DT_SINGLELINE);
  // The only difference is a rule under the 'F', below the baseline.
  RECT differs{1000, 1000, -1, -1};
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      if (canvas_.Color(x, y) != plain.Color(x, y)) {
        differs = {std::min<LONG>(differs.left, x), std::min<LONG>(differs.top, y),
                   std::max<LONG>(differs.right, x + 1), std::max<LONG>(differs.bottom, y + 1)};
      }
  EXPECT_GE(differs.left, 10);
  EXPECT_LE(differs.right, 10 + Width("F"));
  EXPECT_GT(differs.top, 10 + tm_.tmAscent - 1);
  EXPECT_LE(differs.bottom, 10 + tm_.tmHeight);
}

// Functions stand in for fixed coordinates because the text's width and height are known only once
// the font has been measured.
struct PlaceCase {
  const char* name;
  UINT format;
  int (*left)(const RECT& r, int width);
  int (*top)(const RECT& r, int height);
};

// DrawTextTest already derives from `::testing::Test`, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class DrawTextPlacement : public DrawTextTest, public ::testing::WithParamInterface<PlaceCase> {};

// The opaque background fills the whole line cell, so the changed area is the full text box and
// not just the ink. With a height of 20, for example, the centred top is 10 + (80 - 20) / 2 = 40.
TEST_P(DrawTextPlacement, PutsTheLineWhereTheFlagsSay) {
  const RECT rect{20, 10, 180, 90};
  DrawOpaque("Panel", rect, GetParam().format | DT_SINGLELINE);
  const int left = GetParam().left(rect, Width("Panel"));
  const int top = GetParam().top(rect, tm_.tmHeight);
  EXPECT_EQ(Edges(canvas_.Changed(kWhite)),
            Edges(RECT{left, top, left + Width("Panel"), top + tm_.tmHeight}));
}

INSTANTIATE_TEST_SUITE_P(
    Flags, DrawTextPlacement,
    ::testing::Values(
        PlaceCase{"TopLeft", DT_LEFT | DT_TOP, [](const RECT& r, int) { return int(r.left); },
                  [](const RECT& r, int) { return int(r.top); }},
        PlaceCase{"Centred", DT_CENTER | DT_VCENTER,
                  [](const RECT& r, int w) { return int(r.left + (r.right - r.left - w) / 2); },
                  [](const RECT& r, int h) { return int(r.top + (r.bottom - r.top - h) / 2); }},
        PlaceCase{"BottomRight", DT_RIGHT | DT_BOTTOM, [](const RECT& r, int w) { return int(r.right - w); },
                  [](const RECT& r, int h) { return int(r.bottom - h); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(DrawTextTest, ClipsToTheRectangleUnlessNoClip) {
  // The rectangle is 30 pixels wide and 20 high. The text is cut at the right, but the expected
  // bottom holds only while the font's line height is at most 20.
  const RECT rect{50, 20, 80, 40};
  DrawOpaque("Wide text that does not fit", rect, DT_SINGLELINE);
  EXPECT_EQ(Edges(canvas_.Changed(kWhite)), Edges(RECT{50, 20, 80, 20 + tm_.tmHeight}));

  // Red pixels from the clipped drawing would otherwise still be counted as changed.
  canvas_.Clear(kWhite);
  DrawOpaque("Wide text that does not fit", rect, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(canvas_.Changed(kWhite).right, 80);
}

TEST_F(DrawTextTest, ReturnsTheTextHeight) {
  RECT rect{0, 0, 200, 100};
  EXPECT_EQ(DrawTextA(canvas_.dc(), "a\nb", -1, &rect, 0), 2 * tm_.tmHeight);
  // Bottom-aligned: the distance from the top to the text's bottom.
  EXPECT_EQ(DrawTextA(canvas_.dc(), "a", -1, &rect, DT_SINGLELINE | DT_BOTTOM), 100);
  // Without a rectangle or a DC nothing can be laid out, and the height returned is 0.
  EXPECT_EQ(DrawTextA(canvas_.dc(), "a", -1, nullptr, 0), 0);
  EXPECT_EQ(DrawTextA(nullptr, "a", -1, &rect, 0), 0);
}

}  // namespace
}  // namespace win32
